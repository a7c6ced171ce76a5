#!/bin/bash
# SPDX-FileCopyrightText: 2026 Contolesto developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Sets up a Debian 12 machine for Contolesto, builds it out of tree, then
#   run:  builds the program alone and opens the window (build-run/)
#   test: builds everything with warnings as errors and runs every test
#         (build-sanitize/, then build/; ctest's summary comes last)
#   windows: the installers for Windows (NSIS and MSI) and the zip,
#         cross-built and tested under Wine (build-windows/; scripts/windows.sh)
#   web:  the page for a web browser, built with Qt for WebAssembly and
#         tested in headless Chromium (build-web/site/; scripts/web.sh);
#         `web --serve` then serves it on 127.0.0.1
set -euo pipefail
cd "$(dirname "$0")/.."

mode=${1:-}
if [[ $mode != run && $mode != test && $mode != windows && $mode != web ]] \
    || [[ $# -gt 1 && ! ($mode == web && $# -eq 2 && $2 == --serve) ]]; then
    echo "usage: $0 run|test|windows|web [--serve]" >&2
    exit 2
fi

# Debian packages only; nothing is installed when all are there.
# Building and running the program: the compiler, CMake (which finds Qt
# through pkg-config), Qt Widgets and the window's font.
packages=(g++ cmake ninja-build pkg-config qt6-base-dev fonts-liberation)
if [[ $mode == test ]]; then
    # The end-to-end tests: X server, input, window manager, screenshots,
    # the accessibility bus, the screen reader and Wayland.
    packages+=(xvfb xauth xdotool x11-utils imagemagick openbox
               dbus-daemon at-spi2-core python3-pyatspi orca weston qt6-wayland)
    # Fuzzing, the benchmarks, the package and its checkers, and the
    # scripts' checker.
    packages+=(clang libclang-rt-14-dev libbenchmark-dev libx11-dev libxtst-dev valgrind
               dpkg-dev file binutils desktop-file-utils appstream lintian reuse clang-format shellcheck)
fi
if [[ $mode == windows ]]; then
    # The cross compilers, the host's Qt tools (moc, rcc, uic), the
    # installer compiler, the MSI's (wixl) and its reader (msitools), the
    # signing tool and the throwaway certificate's maker, Wine with its
    # "MS Sans Serif", and the X server, window manager, input, screenshots
    # and OCR of the tests under Wine.
    packages+=(g++-mingw-w64-x86-64-posix mingw-w64-tools qt6-base-dev-tools nsis zip unzip xz-utils python3
               wixl msitools osslsigncode openssl
               wine64 fonts-wine xvfb xauth xdotool x11-utils openbox imagemagick tesseract-ocr)
fi
if [[ $mode == web ]]; then
    # Debian's emscripten and the host's Qt tools (moc, rcc, uic), the fonts
    # the page embeds and the tool that cuts them (fonttools), the page's
    # compressors and the icons' drawer, xz for a ready Qt and patch for
    # Qt's source; the tests' Chromium, Node, OCR, and the loopback of their
    # network namespace; for the test with the Orca screen reader, an X
    # server, its input, the accessibility bus and Orca.
    packages+=(emscripten qt6-base-dev-tools fonts-dejavu-core fonttools brotli gzip librsvg2-bin xz-utils patch
               python3 chromium nodejs tesseract-ocr iproute2
               xvfb xdotool dbus-daemon at-spi2-core python3-pyatspi orca)
    # And npm, for the tests' pinned packages: Debian's nodejs has it apart,
    # other builds of Node (nodesource's) bring their own, which Debian's npm
    # would conflict with.
    command -v npm >/dev/null || packages+=(npm)
fi
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
    sudo=()
    [[ $EUID -ne 0 ]] && sudo=(sudo)
    echo "Installing: ${missing[*]}"
    "${sudo[@]}" apt-get update
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y "${missing[@]}"
fi

if [[ $mode == run ]]; then
    # The program alone: no tests, no benchmarks, no debug information, and
    # its sources compiled as a few large units (a unity build), which
    # parses the Qt headers a few times instead of once per file.
    cmake -S . -B build-run -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_UNITY_BUILD=ON \
        -DCONTOLESTO_TESTS=OFF -DCONTOLESTO_BENCH=OFF
    cmake --build build-run --target contolesto
    exec build-run/contolesto
fi

if [[ $mode == windows ]]; then
    exec bash scripts/windows.sh
fi

if [[ $mode == web ]]; then
    exec bash scripts/web.sh "${@:2}"
fi

configure() { # folder, extra options
    local dir=$1; shift
    cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCONTOLESTO_WERROR=ON "$@"
    cmake --build "$dir" --parallel
}

configure build
# The whole suite once more under AddressSanitizer (leaks included) and
# UndefinedBehaviorSanitizer: any report fails its test.
configure build-sanitize -DCONTOLESTO_SANITIZE=ON

# Every test has a time limit of its own (tests/CMakeLists.txt). Both trees
# run whatever the first shows, and the command fails if either failed. A
# test that does not run whole (skipped for a missing tool, or a Qt Test
# function that skipped) fails the run, named with its reason, unless
# CONTOLESTO_ALLOW_SKIPS=1 says that a tool is knowingly missing. Where
# anything failed or was listed, both trees' summaries are printed again at
# the end, build/'s last.
run_ctest() { # folder
    rm -f "$1/ctest-junit.xml" "$1/ctest.out"
    # The whole output of a passing test too (ctest keeps 1 kB), so that a Qt
    # Test function that skipped is seen wherever it stands.
    (cd "$1" && ctest --output-on-failure --no-tests=error --output-junit ctest-junit.xml \
        --test-output-size-passed 16777216) 2>&1 | tee "$1/ctest.out"
}
status=0
echo "== tests under the sanitizers"
run_ctest build-sanitize || status=1
echo "== tests"
# The package test needs root: asked for now, while someone is watching.
if [[ $EUID -ne 0 ]] && command -v sudo >/dev/null; then sudo -v || true; fi
run_ctest build || status=1
python3 scripts/all-ran.py --summary build-sanitize/ctest.out --summary build/ctest.out \
    build-sanitize/ctest-junit.xml build/ctest-junit.xml || status=1
exit "$status"
