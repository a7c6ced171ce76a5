#!/bin/bash
# SPDX-FileCopyrightText: 2026 Contolesto developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Sets up a Debian 12 machine for Contolesto, builds it out of tree, then
#   run:  opens the window
#   test: runs every test (ctest's summary comes last)
set -euo pipefail
cd "$(dirname "$0")/.."

mode=${1:-}
if [[ $mode != run && $mode != test ]]; then
    echo "usage: $0 run|test" >&2
    exit 2
fi

# Debian packages only; nothing is installed when all are there.
packages=(g++ cmake ninja-build pkg-config qt6-base-dev fonts-liberation
          xvfb xauth xdotool x11-utils imagemagick
          dbus-daemon at-spi2-core python3-pyatspi clang libclang-rt-14-dev
          dpkg-dev desktop-file-utils appstream
          libbenchmark-dev libx11-dev libxtst-dev openbox)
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

configure() { # folder, extra options
    local dir=$1; shift
    cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCONTOLESTO_WERROR=ON "$@"
    cmake --build "$dir" --parallel
}

configure build
if [[ $mode == run ]]; then
    exec build/contolesto
fi

# The whole suite once more under AddressSanitizer (leaks included) and
# UndefinedBehaviorSanitizer: any report fails its test.
configure build-sanitize -DCONTOLESTO_SANITIZE=ON
echo "== tests under the sanitizers"
(cd build-sanitize && ctest --output-on-failure --timeout 900)
echo "== tests"
cd build
ctest --output-on-failure --timeout 600
