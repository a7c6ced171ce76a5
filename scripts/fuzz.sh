#!/bin/bash
# SPDX-FileCopyrightText: 2026 Contolesto developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the libFuzzer target for text -> integer with clang and runs it.
# usage: fuzz.sh [SECONDS] [WORK_DIR]   a timed run (60 s, build-fuzz/ by default);
#                                       what it finds is kept in WORK_DIR/corpus
#        fuzz.sh --replay [WORK_DIR]    the kept corpus, then a fixed number of
#                                       inputs from a fixed seed: the same every run
# The kept corpus in tests/fuzz/corpus holds the seeds and every input that
# ever broke something.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
replay=false
if [[ ${1:-} == --replay ]]; then replay=true; shift; else seconds=${1:-60}; shift || true; fi
work=${1:-$root/build-fuzz}
command -v clang++ >/dev/null || { echo "SKIP: clang++ is not installed"; exit 77; }
mkdir -p "$work"
clang++ -std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all \
    -I "$root" "$root/tests/fuzz/fuzz_strtoint.cpp" "$root/runtime/SysUtils.cpp" -o "$work/fuzz_strtoint"
cd "$work"
if $replay; then
    # New inputs go to a folder that starts empty, so nothing carries over.
    rm -rf replay-corpus && mkdir replay-corpus
    ./fuzz_strtoint -runs=100000 -seed=20261216 -max_len=64 -timeout=5 -print_final_stats=1 \
        -artifact_prefix="$work/" replay-corpus "$root/tests/fuzz/corpus" 2>&1 | tail -n 25
    exit "${PIPESTATUS[0]}"
fi
mkdir -p corpus
cp -n "$root"/tests/fuzz/corpus/* corpus/ 2>/dev/null || true
./fuzz_strtoint -max_total_time="$seconds" -max_len=64 -timeout=5 -print_final_stats=1 \
    -artifact_prefix="$work/" corpus "$root/tests/fuzz/corpus" 2>&1 | tail -n 25
echo "corpus: $(find corpus -type f | wc -l) inputs"
