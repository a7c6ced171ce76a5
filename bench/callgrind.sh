#!/bin/bash
# SPDX-FileCopyrightText: 2026 Contolesto developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Start-up in instructions, which the machine's load does not change: each
# program runs under callgrind in a private Xvfb until its first call to
# xcb_map_window (the first map), where callgrind writes what it counted.
# usage: bench/callgrind.sh [BUILD_DIR] [OUT_DIR]   (build/ and a temporary folder)
# callgrind_annotate --inclusive=yes OUT_DIR/contolesto.*.1 shows where it went.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
out=${2:-$(mktemp -d)}
mkdir -p "$out"
command -v valgrind >/dev/null || { echo "valgrind is not installed (Debian: valgrind)" >&2; exit 1; }

# shellcheck source=bench/session.sh
. "$root/bench/session.sh"
bench_session

declare -A counted
dumped() { compgen -G "$out/$1.*.1" >/dev/null; }
for program in "$build/contolesto" "$build/bench/bench_baseline"; do
    name=$(basename "$program")
    rm -f "$out/$name".*
    spawn valgrind --tool=callgrind --dump-before=xcb_map_window --callgrind-out-file="$out/$name.%p" \
        "$program" >/dev/null 2>&1
    wait_until 60 "callgrind's count of $name up to its first map" dumped "$name"
    sleep 0.5 # until the dump is written whole
    stop_children "$CHILD_PID"
    counted[$name]=$(awk '/^(summary|totals):/ { print $2; exit }' "$out/$name".*.1)
done
printf '\n%-28s %16s\n' "launch to first map" "instructions"
printf '%-28s %16s\n' contolesto "${counted[contolesto]}" baseline "${counted[bench_baseline]}"
printf '%-28s %16.3f\n' "contolesto / baseline" \
    "$(awk "BEGIN { print ${counted[contolesto]} / ${counted[bench_baseline]} }")"
echo "(dumps in $out)"
