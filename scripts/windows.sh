#!/bin/bash
# SPDX-FileCopyrightText: 2026 Contolesto developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Contolesto for 64-bit Windows, made on Debian 12: `bash scripts/dev.sh
# windows` installs the packages and runs this. It
#   1. finds a Qt 6.4.2 for Windows: CONTOLESTO_QT_WINDOWS=DIR (a Qt folder,
#      or a folder holding qt-6.4.2-mingw-w64-x86_64.tar.xz, or that file),
#      else the one built here before, else builds it from Debian's qt6-base
#      source into ~/.cache/contolesto (once; half an hour to an hour);
#   2. cross-builds the program and its widget tests in build-windows/;
#   3. runs the widget tests under Wine (ctest);
#   4. makes the installer and the zip (CPack: NSIS and ZIP);
#   5. installs, runs and uninstalls the installer under Wine in Xvfb
#      (tests/windows/e2e.sh).
# CONTOLESTO_QT_CONFIGURE_ONLY=1 stops a Qt build after its configure step.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

script=windows.sh
cache=${XDG_CACHE_HOME:-$HOME/.cache}/contolesto
. scripts/qt-lib.sh
qt_name=qt-$qt_version-mingw-w64-x86_64
tarball=$qt_name.tar.xz
tarball_sha256=20f8b6deb8f715628e9ebf4994bf0e09b0473d85710722f3f48b6b4977f8aa72
jobs=${CONTOLESTO_JOBS:-2}
toolchain=$root/packaging/windows/mingw-w64-x86_64.cmake
build=build-windows

is_qt() { [[ -f $1/lib/cmake/Qt6/qt.toolchain.cmake && -f $1/bin/Qt6Widgets.dll ]]; }

# Qt 6.4.2 for Windows from Debian's own source, with the configure line
# that works with it (Debian's source lacks src/3rdparty/wintab, hence no
# tablet events; without Direct2D, DirectWrite 3 must be off too, or
# qwindows.dll does not link; the GDI font database is Qt 6.4's default on
# Windows anyway). Only Core, Gui, Widgets and Test, and the windows,
# offscreen and minimal plug-ins and the Windows styles, are built.
build_qt() {
    local prefix=$cache/$qt_name
    local work=$cache/qt-work
    say "no Qt for Windows given (CONTOLESTO_QT_WINDOWS) and none built here yet:"
    say "building Qt $qt_version for Windows from Debian's qt6-base source into $prefix."
    say "The first build takes 15 to 60 minutes on two cores; later runs reuse it."
    fetch_qt_source "$work"
    rm -rf "$work/build"
    mkdir -p "$work/build"
    say "configuring Qt (log: $work/configure.log)"
    (cd "$work/build" && "$src/configure" -prefix "$prefix" -release -shared \
        -opensource -confirm-license -xplatform win32-g++ -qt-host-path /usr \
        -nomake tests -nomake examples -no-opengl -no-dbus \
        -no-feature-sql -no-feature-network -no-feature-printsupport \
        -no-feature-concurrent -no-feature-xml \
        -- -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
           -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
           -DFEATURE_direct2d=OFF -DFEATURE_direct2d1_1=OFF -DFEATURE_jpeg=OFF \
           -DFEATURE_gif=OFF -DFEATURE_tabletevent=OFF -DFEATURE_directwrite3=OFF) \
        >"$work/configure.log" 2>&1 || { tail -n 40 "$work/configure.log"; die "Qt's configure failed"; }
    grep -E '^(Qt Gui|  Windows|    QPA|Building for)|Windows Vista|offscreen|minimal' "$work/configure.log" | head -n 20 || true
    if [[ ${CONTOLESTO_QT_CONFIGURE_ONLY:-} == 1 ]]; then
        say "configured in $work/build; stopping there (CONTOLESTO_QT_CONFIGURE_ONLY=1)"
        exit 0
    fi
    build_qt_tree "$work/build" "$jobs" "$work/build.log"
    rm -rf "$prefix"
    cmake --install "$work/build" >/dev/null
    find "$prefix" -name '*.dll' -exec x86_64-w64-mingw32-strip --strip-unneeded {} +
    cp "$toolchain" "$prefix/"
    qt_licenses "$src" "$prefix/licenses"
    rm -rf "$work/build"
    touch "$prefix/.complete"
}

if [[ -n ${CONTOLESTO_QT_WINDOWS:-} ]]; then
    given=$CONTOLESTO_QT_WINDOWS
    if is_qt "$given"; then
        qt=$(cd "$given" && pwd)
    elif [[ -f $given/$tarball ]]; then
        unpack_tarball "$given/$tarball" "$tarball" "$tarball_sha256" is_qt
    elif [[ -f $given && $given == *.tar.xz ]]; then
        unpack_tarball "$given" "$tarball" "$tarball_sha256" is_qt
    else
        die "CONTOLESTO_QT_WINDOWS=$given is neither a Qt for Windows nor holds $tarball"
    fi
elif [[ -f $cache/$qt_name/.complete ]]; then
    qt=$cache/$qt_name
else
    build_qt
    qt=$cache/$qt_name
fi
say "Qt for Windows: $qt"

# A build folder made with another Qt starts afresh.
if [[ -f $build/CMakeCache.txt && $(cat "$build/.qt-windows" 2>/dev/null) != "$qt" ]]; then
    rm -rf "$build"
fi
mkdir -p "$build"
echo "$qt" >"$build/.qt-windows"
say "cross-building in $build/"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCONTOLESTO_WERROR=ON -DCONTOLESTO_BENCH=OFF \
    -DCMAKE_TOOLCHAIN_FILE="$qt/lib/cmake/Qt6/qt.toolchain.cmake" \
    -DQT_CHAINLOAD_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_CROSSCOMPILING_EMULATOR="$root/tests/windows/wine-run.sh"
cmake --build "$build" --parallel "$jobs"

say "widget tests under Wine"
# A failed test, or one that did not run whole, fails the command once the
# installer and its test are done. One at a time: each run's end clears the
# prefix's processes.
tests_status=0
rm -f "$build/ctest-junit.xml"
(cd "$build" && ctest --output-on-failure --no-tests=error --output-junit ctest-junit.xml \
    --test-output-size-passed 16777216) || tests_status=$?
python3 scripts/all-ran.py "$build/ctest-junit.xml" || tests_status=1

say "installer and zip"
rm -f "$build"/Contolesto-*-win64.*
(cd "$build" && cpack)
installer=$(ls "$build"/Contolesto-*-win64.exe)
ls -l "$installer" "$build"/Contolesto-*-win64.zip

say "the installer under Wine in Xvfb"
bash tests/windows/e2e.sh "$installer" "$build/screenshots"
if ((tests_status != 0)); then
    die "the installer works, but widget tests failed or did not run whole under Wine (above)"
fi
say "done: $installer and $(ls "$build"/Contolesto-*-win64.zip)"
