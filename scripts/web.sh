#!/bin/bash
# SPDX-FileCopyrightText: 2026 Contolesto developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Contolesto in a web browser (Qt for WebAssembly), made on Debian 12:
# `bash scripts/dev.sh web` installs the packages and runs this. It
#   1. finds a Qt 6.4.2 for WebAssembly: CONTOLESTO_QT_WASM=DIR (a Qt folder,
#      or a folder holding qt-6.4.2-wasm.tar.xz, or that file), else the one
#      built here before, else builds it from Debian's qt6-base source with
#      Debian's emscripten into ~/.cache/contolesto (once; up to an hour);
#   2. builds the program for the browser in build-web/ (the link, with
#      asyncify, takes minutes);
#   3. lays out the page in build-web/site/, ready to copy to a web server;
#   4. runs the page's tests in headless Chromium under ctest (each with a
#      time limit; packaging/web/web.cmake): the page, and the page offline,
#      updated and installed, driven by the pinned npm packages of
#      tests/web/package.json, installed first.
# --serve, after that, serves build-web/site/ on 127.0.0.1 until Ctrl+C.
# CONTOLESTO_QT_CONFIGURE_ONLY=1 stops a Qt build after its configure step.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

script=web.sh
cache=${XDG_CACHE_HOME:-$HOME/.cache}/contolesto
. scripts/qt-lib.sh
qt_name=qt-$qt_version-wasm
tarball=$qt_name.tar.xz
tarball_sha256=8576ad8b2e55e0f3aa471aacb8a28a4a287f9c9c461e3f6142268a2b62c79e5d
jobs=${CONTOLESTO_JOBS:-2}
build=build-web
site=$build/site
emscripten_toolchain=/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake

serve=0
for arg in "$@"; do
    case $arg in
        --serve) serve=1 ;;
        *) die "unknown argument $arg (only --serve)" ;;
    esac
done

is_qt() { [[ -f $1/bin/qt-cmake && -f $1/plugins/platforms/libqwasm.a && -f $1/lib/libQt6Widgets.a ]]; }

# Debian's emscripten: its tools find Debian's node modules (acorn) only
# through NODE_PATH, and Qt's check of the emscripten version, when Qt is
# configured and again when the program is, wants an emsdk folder. Two links
# and one line of configuration make one.
export NODE_PATH=/usr/share/nodejs
export EMSDK=$cache/emsdk
if [[ ! -x $EMSDK/emscripten/emcc || ! -f $EMSDK/.emscripten ]]; then
    mkdir -p "$EMSDK/emscripten"
    printf "EMSCRIPTEN_ROOT = 'emscripten'\n" >"$EMSDK/.emscripten"
    ln -sfn /usr/bin/emcc "$EMSDK/emscripten/emcc"
    ln -sfn /usr/bin/em++ "$EMSDK/emscripten/em++"
fi
# (Debian's emscripten brings its system libraries prebuilt, in a frozen
# cache of its own: EM_CACHE must not point elsewhere.)

# Qt 6.4.2's qtbase for WebAssembly from Debian's own source with Debian's
# emscripten, as the ready archive was made: static, single-threaded, with
# asyncify (a modal box's exec() returns), OpenGL on (the 6.4 plug-in draws
# through it), only what the program links.
build_qt() {
    local prefix=$cache/$qt_name
    local work=$cache/qt-wasm-work
    say "no Qt for WebAssembly given (CONTOLESTO_QT_WASM) and none built here yet:"
    say "building Qt $qt_version for WebAssembly from Debian's qt6-base source into $prefix."
    say "The first build takes 10 to 60 minutes on two cores, by the machine's load; later runs reuse it."
    fetch_qt_source "$work"
    rm -rf "$work/build"
    mkdir -p "$work/build"
    say "configuring Qt (log: $work/configure.log)"
    (cd "$work/build" && "$src/configure" -prefix "$prefix" -platform wasm-emscripten -qt-host-path /usr \
        -release -static -opensource -confirm-license -nomake tests -nomake examples \
        -no-feature-sql -no-feature-network -no-feature-printsupport -no-feature-concurrent \
        -no-feature-xml -no-feature-testlib -no-dbus -device-option QT_EMSCRIPTEN_ASYNCIFY=1 \
        -- -G Ninja -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
           -DCMAKE_TOOLCHAIN_FILE="$emscripten_toolchain") \
        >"$work/configure.log" 2>&1 || { tail -n 40 "$work/configure.log"; die "Qt's configure failed"; }
    if [[ ${CONTOLESTO_QT_CONFIGURE_ONLY:-} == 1 ]]; then
        say "configured in $work/build; stopping there (CONTOLESTO_QT_CONFIGURE_ONLY=1)"
        exit 0
    fi
    build_qt_tree "$work/build" "$jobs" "$work/build.log"
    rm -rf "$prefix"
    cmake --install "$work/build" >/dev/null
    qt_licenses "$src" "$prefix/licenses"
    rm -rf "$work/build"
    touch "$prefix/.complete"
}

find_qt CONTOLESTO_QT_WASM "Qt for WebAssembly"
say "building for the browser in $build/ (the link, with asyncify over all of Qt, takes a minute or more)"
"$qt/bin/qt-cmake" -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCONTOLESTO_WERROR=ON \
    -DCONTOLESTO_TESTS=ON -DCONTOLESTO_BENCH=OFF \
    -DQT_CHAINLOAD_TOOLCHAIN_FILE="$emscripten_toolchain"
start=$SECONDS
cmake --build "$build" --parallel "$jobs"
say "built in $((SECONDS - start)) s"

say "the page in $site/, ready to copy to a web server"
rm -rf "$site"
cmake --install "$build" --prefix "$root/$site" >/dev/null
(cd "$site" && ls -l $(find . -maxdepth 1 -type f -printf "%f\n" | sort) && find licenses -type f | sort)

# The tests' client, pinned, from the npm registry; installed again only
# when the lock changes. No install script runs: none fetches a browser.
web_tests=tests/web
if ! cmp -s "$web_tests/package-lock.json" "$web_tests/node_modules/.contolesto-lock" 2>/dev/null; then
    say "the browser tests' npm packages ($web_tests/package-lock.json)"
    (cd "$web_tests" && timeout 600 npm ci --ignore-scripts --no-audit --no-fund) || die "npm ci failed in $web_tests"
    cp "$web_tests/package-lock.json" "$web_tests/node_modules/.contolesto-lock"
fi

say "the page's tests in headless Chromium (screenshots in $build/screenshots/)"
rm -rf "$build/screenshots"
start=$SECONDS
status=0
(cd "$build" && ctest --output-on-failure --no-tests=error) || status=$?
say "browser tests done in $((SECONDS - start)) s"
((status == 0)) || exit "$status"
say "done: copy $site/ to a web server (see docs/web.md)"

if ((serve)); then
    exec node scripts/web-serve.mjs "$site"
fi
