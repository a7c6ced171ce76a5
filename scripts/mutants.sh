#!/bin/bash
# SPDX-FileCopyrightText: 2026 Contolesto developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Mutation testing: deletes one statement at a time from the program's code,
# rebuilds only what the change touches, runs the fast tests (and those that
# tests/CMakeLists.txt labels "mutants:FILE", such as the end-to-end tests of
# the window's frame for kit/Form.cpp), and prints each mutant that
# survives or that takes longer than SLOW seconds to be killed.
# usage: mutants.sh [FILE...]   (the program's sources built here by default; SLOW=30)
# Builds in build-mutants/, with the core as a shared library so that one
# mutant relinks one library and no test. A deleted return that leaves a
# function without a value does not compile, rather than run undefined.
set -euo pipefail
cd "$(dirname "$0")/.."
files=("$@")
cmake -S . -B build-mutants -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCONTOLESTO_SHARED_CORE=ON \
    -DCONTOLESTO_BENCH=OFF -DCMAKE_LINK_DEPENDS_NO_SHARED=ON \
    -DCMAKE_CXX_FLAGS=-Werror=return-type >/dev/null
# By default every source of the program that this host builds, as CMake
# lists them; another target's own file is covered by that target's tests.
((${#files[@]})) || mapfile -t files <build-mutants/program-sources.txt
cmake --build build-mutants
exec python3 scripts/mutants.py build-mutants "${SLOW:-30}" "${files[@]}"
