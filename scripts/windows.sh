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

qt_version=6.4.2
qt_name=qt-$qt_version-mingw-w64-x86_64
tarball=$qt_name.tar.xz
tarball_sha256=20f8b6deb8f715628e9ebf4994bf0e09b0473d85710722f3f48b6b4977f8aa72
cache=${XDG_CACHE_HOME:-$HOME/.cache}/contolesto
jobs=${CONTOLESTO_JOBS:-2}
toolchain=$root/packaging/windows/mingw-w64-x86_64.cmake
build=build-windows

say() { printf '== %s\n' "$*"; }
die() { printf 'windows.sh: %s\n' "$*" >&2; exit 1; }

is_qt() { [[ -f $1/lib/cmake/Qt6/qt.toolchain.cmake && -f $1/bin/Qt6Widgets.dll ]]; }

# A ready Qt in an archive: checked, unpacked once into the cache.
unpack_tarball() {
    local archive=$1
    local sum
    sum=$(sha256sum "$archive" | cut -d' ' -f1)
    local dest=$cache/from-archive-${sum:0:16}
    if [[ ! -f $dest/.complete ]]; then
        if [[ $(basename "$archive") == "$tarball" && $sum != "$tarball_sha256" ]]; then
            die "$archive: SHA-256 $sum is not the one of the known archive ($tarball_sha256)"
        fi
        say "unpacking $archive into $dest"
        rm -rf "$dest"
        mkdir -p "$dest"
        tar -xJf "$archive" -C "$dest"
        touch "$dest/.complete"
    fi
    local inner
    inner=$(find "$dest" -mindepth 1 -maxdepth 1 -type d | head -n 1)
    is_qt "$inner" || die "$archive holds no Qt for Windows"
    qt=$inner
}

# The machine's Debian mirror (read only), for the source entry.
debian_mirror() {
    local uri
    uri=$(grep -hs -m1 -E '^URIs:.*/debian/?$' /etc/apt/sources.list.d/*.sources | awk '{print $2}' || true)
    [[ -n $uri ]] || uri=$(grep -hs -m1 -E '^deb +(\[[^]]*\] +)?https?://[^ ]*/debian/? ' /etc/apt/sources.list \
        | sed -E 's/^deb +(\[[^]]*\] +)?//' | awk '{print $1}' || true)
    echo "${uri:-http://deb.debian.org/debian}"
}

# Qt 6.4.2 for Windows from Debian's own source, with the configure line
# that works with it (Debian's source lacks src/3rdparty/wintab, hence no
# tablet events; without Direct2D, DirectWrite 3 must be off too, or
# qwindows.dll does not link; the GDI font database is Qt 6.4's default on
# Windows anyway). Only Core, Gui, Widgets and Test, and the windows,
# offscreen and minimal plug-ins and the Windows styles, are built.
build_qt() {
    local prefix=$cache/$qt_name
    local work=$cache/qt-work
    local apt=$work/apt
    say "no Qt for Windows given (CONTOLESTO_QT_WINDOWS) and none built here yet:"
    say "building Qt $qt_version for Windows from Debian's qt6-base source into $prefix."
    say "The first build takes 15 to 60 minutes on two cores; later runs reuse it."
    mkdir -p "$apt/sources.list.d" "$apt/lists/partial" "$apt/cache/archives/partial" "$work/source"
    local suite
    suite=$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")
    echo "deb-src $(debian_mirror) $suite main" >"$apt/sources.list.d/qt6-base-source.list"
    # The script's own apt folders: the machine's configuration is not touched.
    local aptopts=(-o Dir::Etc::sourcelist=/dev/null -o "Dir::Etc::sourceparts=$apt/sources.list.d"
                   -o "Dir::State::Lists=$apt/lists" -o "Dir::Cache=$apt/cache"
                   -o Debug::NoLocking=1)
    local orig
    orig=$(find "$work/source" -maxdepth 1 -name "qt6-base_$qt_version*.orig.tar.xz" | head -n 1)
    if [[ -z $orig ]]; then
        say "fetching the qt6-base source (deb-src $(debian_mirror) $suite)"
        apt-get "${aptopts[@]}" update
        (cd "$work/source" && apt-get "${aptopts[@]}" source --download-only "qt6-base")
        orig=$(find "$work/source" -maxdepth 1 -name "qt6-base_$qt_version*.orig.tar.xz" | head -n 1)
        [[ -n $orig ]] || die "the source fetched is not Qt $qt_version: $(ls "$work/source")"
    fi
    local src=$work/qtbase-everywhere-src-$qt_version
    if [[ ! -f $src/configure ]]; then
        say "unpacking $(basename "$orig")"
        rm -rf "$src"
        tar -xJf "$orig" -C "$work"
    fi
    [[ -f $src/configure ]] || die "$orig did not unpack to $src"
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
    say "building Qt with $jobs jobs (log: $work/build.log); progress:"
    # Ninja's [done/total] lines, shown at every whole 2 per cent.
    set +e
    (cd "$work/build" && cmake --build . --parallel "$jobs") 2>&1 | tee "$work/build.log" \
        | awk 'match($0, /^\[[0-9]+\/[0-9]+\]/) {
                   split(substr($0, 2, RLENGTH - 2), n, "/"); p = int(100 * n[1] / n[2]);
                   if (p >= last + 2 || n[1] == n[2]) { last = p; printf "   %3d%%  (%d of %d steps)\n", p, n[1], n[2]; fflush() } }'
    local status=${PIPESTATUS[0]}
    set -e
    ((status == 0)) || { grep -m 20 -E 'error|FAILED' "$work/build.log"; die "Qt's build failed"; }
    rm -rf "$prefix"
    cmake --install "$work/build" >/dev/null
    find "$prefix" -name '*.dll' -exec x86_64-w64-mingw32-strip --strip-unneeded {} +
    cp "$toolchain" "$prefix/"
    # Qt's licence texts and the notices of the third-party code it bundles.
    mkdir -p "$prefix/licenses"
    cp "$src"/LICENSES/*.txt "$prefix/licenses/"
    python3 - "$src" >"$prefix/licenses/third-party-notices.txt" <<'PY'
import json, pathlib, sys
src = pathlib.Path(sys.argv[1])
print("Third-party code in Qt", "(from the qt_attribution.json files of its source)\n")
for path in sorted(src.glob("src/**/qt_attribution.json")):
    data = json.loads(path.read_text(encoding="utf-8"), strict=False)  # some hold raw control characters
    for entry in data if isinstance(data, list) else [data]:
        print("==", entry.get("Name", path.parent.name), entry.get("Version", ""))
        for key in ("QtUsage", "License", "Copyright"):
            if entry.get(key):
                print(f"{key}: {entry[key]}")
        print()
PY
    rm -rf "$work/build"
    touch "$prefix/.complete"
}

if [[ -n ${CONTOLESTO_QT_WINDOWS:-} ]]; then
    given=$CONTOLESTO_QT_WINDOWS
    if is_qt "$given"; then
        qt=$(cd "$given" && pwd)
    elif [[ -f $given/$tarball ]]; then
        unpack_tarball "$given/$tarball"
    elif [[ -f $given && $given == *.tar.xz ]]; then
        unpack_tarball "$given"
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
