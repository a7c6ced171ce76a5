#!/bin/bash
# SPDX-FileCopyrightText: 2026 Contolesto developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the libFuzzer target for text -> integer with clang and runs it.
# usage: fuzz.sh [SECONDS] [WORK_DIR]   (60 seconds, build-fuzz/ by default)
# The kept corpus in tests/fuzz/corpus is replayed first: it holds the seeds
# and every input that ever broke something.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
work=${2:-$root/build-fuzz}
mkdir -p "$work/corpus"
clang++ -std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all \
    -I "$root" "$root/tests/fuzz/fuzz_strtoint.cpp" "$root/platform/SysUtils.cpp" -o "$work/fuzz_strtoint"
cp -n "$root"/tests/fuzz/corpus/* "$work/corpus/" 2>/dev/null || true
cd "$work"
./fuzz_strtoint -max_total_time="$seconds" -max_len=64 -timeout=5 -print_final_stats=1 \
    -artifact_prefix="$work/" corpus "$root/tests/fuzz/corpus" 2>&1 | tail -n 25
echo "corpus: $(ls corpus | wc -l) inputs"
