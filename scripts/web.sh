#!/bin/bash
# SPDX-FileCopyrightText: 2026 Contolesto developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Contolesto in a web browser (Qt for WebAssembly), made on Debian 12:
# `bash scripts/dev.sh web` installs the packages and runs this. It
#   1. finds a Qt 6.4.2 for WebAssembly: CONTOLESTO_QT_WASM=DIR (a Qt folder,
#      or a folder holding qt-6.4.2-wasm-ID.tar.xz, ID made of this page's
#      configuration, or that file), else the one built here before, else
#      builds it from Debian's qt6-base source with Debian's emscripten into
#      ~/.cache/contolesto (once; 13 to 19 minutes with two jobs, by the
#      machine's load), configured for this page (qt_configure below: a Qt
#      configured otherwise is left aside);
#   2. builds the program for the browser in build-web/ (the link takes a
#      minute or more);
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

. scripts/qt-lib.sh
cache=$(qt_cache)
# Qt's qtbase for WebAssembly configured for this page: static,
# single-threaded, OpenGL on (the 6.4 plug-in draws through it), optimised
# for size, without asyncify (nothing in the page waits in an event loop of
# its own; the program's link says so too), and without what the program
# never uses, whose code its link would keep: Qt's style sheets, item views,
# graphics view, the dialogs but the message box, the widgets it shows none
# of, calendars, the MIME database, settings, JPEG, GIF and the rest below.
# Kept, because Qt 6.4 does not build without them here: animations (the
# styles' headers), drag and drop and MIME types (the wasm plug-in), main
# windows and menu bars (Widgets' compatibility code), tab bars and tab
# widgets (the main window's docks), the file system model (the OpenGL
# widgets' headers). The configuration names the Qt
# (qt-6.4.2-wasm-<its hash>), so that a Qt configured otherwise, the ready
# one of an earlier configuration say, is never taken for it.
qt_configure=(-platform wasm-emscripten -qt-host-path /usr -release -static -opensource -confirm-license
    -nomake tests -nomake examples -optimize-size
    -no-feature-sql -no-feature-network -no-feature-printsupport -no-feature-concurrent -no-feature-xml
    -no-feature-testlib -no-dbus
    -no-feature-mimetype-database -no-feature-settings -no-feature-commandlineparser -no-feature-gestures
    -no-feature-jalalicalendar -no-feature-islamiccivilcalendar -no-feature-hijricalendar
    -no-feature-gif -no-feature-ico -no-feature-jpeg -no-feature-imageformat_bmp -no-feature-imageformat_ppm
    -no-feature-textodfwriter -no-feature-textmarkdownreader -no-feature-textmarkdownwriter -no-feature-cssparser
    -no-feature-standarditemmodel -no-feature-movie -no-feature-picture
    -no-feature-pdf -no-feature-systemtrayicon -no-feature-sessionmanager -no-feature-undocommand
    -no-feature-raster-64bit -no-feature-raster-fp
    -no-feature-style-stylesheet -no-feature-style-windows -no-feature-itemviews -no-feature-graphicsview
    -no-feature-mdiarea -no-feature-calendarwidget -no-feature-datetimeedit
    -no-feature-spinbox -no-feature-combobox -no-feature-completer -no-feature-filedialog -no-feature-fontdialog
    -no-feature-colordialog -no-feature-inputdialog -no-feature-errormessage -no-feature-wizard
    -no-feature-progressdialog -no-feature-progressbar -no-feature-splashscreen -no-feature-splitter
    -no-feature-lcdnumber -no-feature-dial -no-feature-toolbox -no-feature-textbrowser -no-feature-syntaxhighlighter
    -no-feature-keysequenceedit -no-feature-commandlinkbutton -no-feature-statusbar -no-feature-sizegrip
    -no-feature-rubberband -no-feature-scroller -no-feature-effects)
# Patches to Debian's source that this configuration needs
# (packaging/web/qt-patches/, each saying why), part of the configuration.
qt_patches=(packaging/web/qt-patches/*.patch)
qt_configuration="${qt_configure[*]} patches: $(cat "${qt_patches[@]}" | sha256sum | cut -c1-16)"
qt_id=$(printf '%s\n' "$qt_configuration" | sha256sum | cut -c1-8)
qt_name=qt-$qt_version-wasm-$qt_id
# No ready archive of this configuration is known by its checksum: one is
# checked by the configuration written inside it (qt_configured).
qt_sha256=
# What tells a Qt for WebAssembly built by this script.
qt_files=(bin/qt-cmake plugins/platforms/libqwasm.a lib/libQt6Widgets.a contolesto-configure.txt)
jobs=${CONTOLESTO_JOBS:-2}
build="build-web"
site=$build/site
emscripten_toolchain=/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake

serve=0
for arg in "$@"; do
    case $arg in
        --serve) serve=1 ;;
        *) die "unknown argument $arg (only --serve)" ;;
    esac
done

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

# qt_configured DIR: the Qt in DIR was built with this configuration.
qt_configured() { [[ $(cat "$1/contolesto-configure.txt" 2>/dev/null) == "$qt_configuration" ]]; }

# Qt 6.4.2's qtbase for WebAssembly from Debian's own source with Debian's
# emscripten, configured as above (qt_configure); installed into PREFIX.
build_qt() { # prefix
    local prefix=$1
    local work=$cache/qt-wasm-work-$qt_id src patch start=$SECONDS
    say "no Qt for WebAssembly of this page's configuration given (CONTOLESTO_QT_WASM) and none built here yet:"
    say "building Qt $qt_version for WebAssembly from Debian's qt6-base source into $prefix."
    say "The first build takes 13 to 19 minutes with two jobs, by the machine's load; later runs reuse it."
    src=$(fetch_qt_source "$work") || exit 1
    for patch in "${qt_patches[@]}"; do
        if ! patch -d "$src" -p1 -R -s -f --dry-run <"$patch" >/dev/null 2>&1; then
            say "patching Qt's source: $patch"
            patch -d "$src" -p1 -s -f <"$patch" || die "$patch does not apply to $src"
        fi
    done
    rm -rf "$work/build"
    mkdir -p "$work/build"
    say "configuring Qt (log: $work/configure.log)"
    (cd "$work/build" && "$src/configure" -prefix "$prefix" "${qt_configure[@]}" \
        -- -G Ninja -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
           -DCMAKE_TOOLCHAIN_FILE="$emscripten_toolchain") \
        >"$work/configure.log" 2>&1 || { tail -n 40 "$work/configure.log"; die "Qt's configure failed"; }
    say "configured in $((SECONDS - start)) s"
    if [[ ${CONTOLESTO_QT_CONFIGURE_ONLY:-} == 1 ]]; then
        say "configured in $work/build; stopping there (CONTOLESTO_QT_CONFIGURE_ONLY=1)"
        exit 0
    fi
    start=$SECONDS
    build_qt_tree "$work/build" "$jobs" "$work/build.log"
    say "Qt built in $((SECONDS - start)) s"
    rm -rf "$prefix"
    cmake --install "$work/build" >/dev/null
    qt_licenses "$src" "$prefix/licenses"
    printf '%s\n' "$qt_configuration" >"$prefix/contolesto-configure.txt"
    rm -rf "$work/build"
    touch "$prefix/.complete"
}

# A ready Qt given that is configured otherwise (an earlier configuration's,
# say) is left aside, not failed on: the page's own is used, built once.
given=${CONTOLESTO_QT_WASM:-}
if [[ -n $given ]] && ! qt_holds "$given" "${qt_files[@]}" && [[ ! -f $given/$qt_name.tar.xz ]] \
    && [[ ${given##*/} != "$qt_name.tar.xz" ]]; then
    say "CONTOLESTO_QT_WASM=$given holds no Qt of this page's configuration ($qt_name.tar.xz); leaving it aside"
    given=
fi
if [[ -n $given ]]; then
    qt=$(qt_given "$given" "$qt_name" "$qt_sha256" "${qt_files[@]}") \
        || die "CONTOLESTO_QT_WASM=$given gives no Qt for WebAssembly (above)"
    qt_configured "$qt" || die "CONTOLESTO_QT_WASM=$given: the Qt in $qt was configured otherwise ($qt/contolesto-configure.txt)"
else
    qt=$cache/$qt_name
    [[ -f $qt/.complete ]] || build_qt "$qt"
fi
say "Qt for WebAssembly: $qt"
qt_build_folder "$build" "$qt"
say "building for the browser in $build/ (the link takes a minute or more)"
"$qt/bin/qt-cmake" -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCONTOLESTO_WERROR=ON \
    -DCONTOLESTO_TESTS=ON -DCONTOLESTO_BENCH=OFF \
    -DQT_CHAINLOAD_TOOLCHAIN_FILE="$emscripten_toolchain"
start=$SECONDS
cmake --build "$build" --parallel "$jobs"
say "built in $((SECONDS - start)) s"

say "the page in $site/, ready to copy to a web server"
rm -rf "$site"
cmake --install "$build" --prefix "$root/$site" >/dev/null
(cd "$site" && find . -maxdepth 1 -type f -printf "%f\0" | sort -z | xargs -0 ls -l && find licenses -type f | sort)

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
