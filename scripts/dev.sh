#!/bin/bash
# SPDX-FileCopyrightText: 2026 Contolesto developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Sets up a Debian 12 machine for Contolesto, builds it out of tree, then
#   run:  builds the program alone and opens the window (build-run/)
#   test: builds everything with warnings as errors and runs every test
#         (build-sanitize/, then build/; ctest's summary comes last)
#   windows: the installer for Windows, cross-built and tested under Wine
#         (build-windows/; scripts/windows.sh)
set -euo pipefail
cd "$(dirname "$0")/.."

mode=${1:-}
if [[ $mode != run && $mode != test && $mode != windows ]]; then
    echo "usage: $0 run|test|windows" >&2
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
    # Fuzzing, the benchmarks, the package and its checkers.
    packages+=(clang libclang-rt-14-dev libbenchmark-dev libx11-dev libxtst-dev
               dpkg-dev file binutils desktop-file-utils appstream lintian reuse)
fi
if [[ $mode == windows ]]; then
    # The cross compilers, the host's Qt tools (moc, rcc, uic), the
    # installer compiler, Wine with its "MS Sans Serif", and the X server,
    # window manager, input, screenshots and OCR of the test under Wine.
    packages+=(g++-mingw-w64-x86-64-posix mingw-w64-tools qt6-base-dev-tools nsis zip xz-utils python3
               wine64 fonts-wine xvfb xauth xdotool x11-utils openbox imagemagick tesseract-ocr)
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

configure() { # folder, extra options
    local dir=$1; shift
    cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCONTOLESTO_WERROR=ON "$@"
    cmake --build "$dir" --parallel
}

configure build
# The whole suite once more under AddressSanitizer (leaks included) and
# UndefinedBehaviorSanitizer: any report fails its test.
configure build-sanitize -DCONTOLESTO_SANITIZE=ON
echo "== tests under the sanitizers"
(cd build-sanitize && ctest --output-on-failure --timeout 900)
echo "== tests"
cd build
ctest --output-on-failure --timeout 600
