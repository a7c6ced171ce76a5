#!/bin/bash
# SPDX-FileCopyrightText: 2026 Contolesto developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Contolesto for 64-bit Windows, made on Debian 12: `bash scripts/dev.sh
# windows` installs the packages and runs this. It
#   1. finds a Qt 6.4.2 for Windows: CONTOLESTO_QT_WINDOWS=DIR (a Qt folder,
#      or a folder holding qt-6.4.2-mingw-w64-x86_64.tar.xz, or that file),
#      else the one built here before, else builds it from Debian's qt6-base
#      source into ~/.cache/contolesto (once; about 35 minutes with two jobs,
#      longer beside other work);
#   2. cross-builds the program and its widget tests in build-windows/;
#   3. runs the widget tests under Wine, and the test that nothing run
#      under Wine can hang (ctest);
#   4. makes the installer and the zip (CPack: NSIS and ZIP) and the MSI
#      (wixl), signed when a certificate is given (CONTOLESTO_SIGN_PKCS12
#      and CONTOLESTO_SIGN_PASSWORD_FILE; see packaging/windows/sign.sh);
#   5. installs, runs and uninstalls the installer for one user under Wine
#      in Xvfb (tests/windows/e2e.sh);
#   6. builds the program once more with a higher version in
#      build-windows/next/, packed and signed with a throwaway certificate,
#      checks the signatures (tests/windows/signing.sh), and deploys both
#      versions for all users as a lab's administrator would, MSI and NSIS,
#      upgrade included (tests/windows/lab.sh).
# CONTOLESTO_QT_CONFIGURE_ONLY=1 stops a Qt build after its configure step.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

. scripts/qt-lib.sh
cache=$(qt_cache)
qt_name=qt-$qt_version-mingw-w64-x86_64
qt_sha256=20f8b6deb8f715628e9ebf4994bf0e09b0473d85710722f3f48b6b4977f8aa72 # of $qt_name.tar.xz
qt_files=(lib/cmake/Qt6/qt.toolchain.cmake bin/Qt6Widgets.dll) # what tells a Qt for Windows
jobs=${CONTOLESTO_JOBS:-2}
toolchain=$root/packaging/windows/mingw-w64-x86_64.cmake
build="build-windows"

# Qt 6.4.2 for Windows from Debian's own source, with the configure line
# that works with it (Debian's source lacks src/3rdparty/wintab, hence no
# tablet events; without Direct2D, DirectWrite 3 must be off too, or
# qwindows.dll does not link; the GDI font database is Qt 6.4's default on
# Windows anyway). Only Core, Gui, Widgets and Test, and the windows,
# offscreen and minimal plug-ins and the Windows styles, are built, and
# installed into PREFIX.
build_qt() { # prefix
    local prefix=$1
    local work=$cache/qt-work src
    say "no Qt for Windows given (CONTOLESTO_QT_WINDOWS) and none built here yet:"
    say "building Qt $qt_version for Windows from Debian's qt6-base source into $prefix."
    say "The first build takes about 35 minutes with two jobs, longer beside other work; later runs reuse it."
    src=$(fetch_qt_source "$work") || exit 1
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
    qt=$(qt_given "$CONTOLESTO_QT_WINDOWS" "$qt_name" "$qt_sha256" "${qt_files[@]}") \
        || die "CONTOLESTO_QT_WINDOWS=$CONTOLESTO_QT_WINDOWS gives no Qt for Windows (above)"
else
    qt=$cache/$qt_name
    [[ -f $qt/.complete ]] || build_qt "$qt"
fi
say "Qt for Windows: $qt"
qt_build_folder "$build" "$qt"

configure() { # folder, extra options
    local dir=$1; shift
    cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCONTOLESTO_WERROR=ON -DCONTOLESTO_BENCH=OFF \
        -DCMAKE_TOOLCHAIN_FILE="$qt/lib/cmake/Qt6/qt.toolchain.cmake" \
        -DQT_CHAINLOAD_TOOLCHAIN_FILE="$toolchain" \
        -DCMAKE_CROSSCOMPILING_EMULATOR="$root/tests/windows/wine-run.sh" "$@"
    cmake --build "$dir" --parallel "$jobs"
}
# The packages of a build folder: the installer and the zip, then the MSI.
# makensis leaves its scratch files in TMPDIR when it fails: in the build
# folder, not in /tmp.
package() { # folder
    rm -f "$1"/Contolesto-*-win64.*
    rm -rf "$1/cpack-tmp"
    mkdir -p "$1/cpack-tmp"
    (cd "$1" && TMPDIR=$PWD/cpack-tmp cpack)
    rm -rf "$1/cpack-tmp"
    cmake --build "$1" --target contolesto_msi
    ls -l "$1"/Contolesto-*-win64.*
}
say "cross-building in $build/"
configure "$build"

say "widget tests under Wine"
# A failed test, or one that did not run whole, fails the command once the
# installer and its test are done. Two at a time: the widget tests take
# their prefix one at a time (each run's end clears the prefix's processes),
# and the test of hangs, in prefixes of its own, runs beside them.
tests_status=0
rm -f "$build/ctest-junit.xml"
start=$SECONDS
(cd "$build" && ctest --parallel 2 --output-on-failure --no-tests=error --output-junit ctest-junit.xml \
    --test-output-size-passed 16777216) || tests_status=$?
say "tests under Wine done in $((SECONDS - start)) s"
python3 scripts/all-ran.py "$build/ctest-junit.xml" || tests_status=1

say "installer, zip and MSI"
if [[ -z ${CONTOLESTO_SIGN_PKCS12:-} ]]; then
    say "no certificate given (CONTOLESTO_SIGN_PKCS12, CONTOLESTO_SIGN_PASSWORD_FILE): the files are not signed"
fi
package "$build"
installer=$(ls "$build"/Contolesto-*-win64.exe)

say "the installer for one user under Wine in Xvfb"
start=$SECONDS
bash tests/windows/e2e.sh "$installer" "$build/screenshots"
say "the installer's test done in $((SECONDS - start)) s"

# The throwaway certificate lives as long as this script.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
trap 'exit 143' TERM INT HUP
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
next_version=${version%.*}.$((${version##*.} + 1))
next=$build/next
say "version $next_version in $next/, signed with a throwaway certificate, for the tests of upgrades and signing"
# A later version may leave out a file of an earlier one: this one has one
# of Qt's licence texts under another name, so the test of upgrades sees an
# old file go and a new one come.
licences=$next/qt-licenses
rm -rf "$licences"
mkdir -p "$licences"
cp -R "$build"/msi/root/licenses/Qt/. "$licences/"
first=$(cd "$licences" && find . -mindepth 1 -maxdepth 1 -printf "%f\n" | sort | head -n 1)
mv "$licences/$first" "$licences/renamed-$first"
configure "$next" -DCONTOLESTO_TESTS=OFF -DCONTOLESTO_VERSION="$next_version" -DCONTOLESTO_QT_LICENSES="$licences"
bash tests/windows/signing.sh make-certificate "$work"
(export CONTOLESTO_SIGN_PKCS12=$work/cert.p12 CONTOLESTO_SIGN_PASSWORD_FILE=$work/password \
        CONTOLESTO_SIGN_CAFILE=$work/cert.pem
 unset CONTOLESTO_SIGN_TIMESTAMP # no network in a test
 package "$next")

say "the signatures"
bash tests/windows/signing.sh check "$work" "$next"

say "deployed for all users as a lab's administrator would, and upgraded"
start=$SECONDS
bash tests/windows/lab.sh "$build" "$next" "$work/cert.pem"
say "the lab's deployment done in $((SECONDS - start)) s"

if ((tests_status != 0)); then
    die "the installers work, but widget tests failed or did not run whole under Wine (above)"
fi
say "done: $(echo "$build"/Contolesto-*-win64.*)"
