#!/bin/bash
# SPDX-FileCopyrightText: 2026 Contolesto developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Start-up, memory and click-to-verdict in Xvfb, then handler costs.
# usage: bench/run.sh [BUILD_DIR] [PAIRS]   (build/ and 15 pairs by default)
# Run after the README's set-up; it reports, it never fails on a timing.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
pairs=${2:-15}
b=$build/bench

# shellcheck source=bench/session.sh
. "$root/bench/session.sh"
bench_session

median() { sort -n | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else printf "%.2f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

declare -A ms kb median_ms median_kb
for name in contolesto baseline bare; do ms[$name]=""; kb[$name]=""; done
# One warm-up each, so that no program pays for the first disk reads alone.
"$b/bench_mapwatch" "$build/contolesto" >/dev/null
"$b/bench_mapwatch" "$b/bench_baseline" >/dev/null
for ((i = 0; i < pairs; i++)); do
    for name in contolesto baseline bare; do
        case $name in
            contolesto) program=$build/contolesto ;;
            baseline) program=$b/bench_baseline ;;
            bare) program=$b/bench_barex11 ;;
        esac
        read -r t m < <("$b/bench_mapwatch" "$program")
        ms[$name]+="$t"$'\n'; kb[$name]+="$m"$'\n'
    done
done

printf '\n%-28s %12s %12s\n' "launch to first map" "median ms" "peak MB"
for name in contolesto baseline bare; do
    t=$(printf '%s' "${ms[$name]}" | median)
    m=$(printf '%s' "${kb[$name]}" | median)
    printf '%-28s %12.1f %12.1f\n' "$name" "$t" "$(awk "BEGIN { print $m / 1024 }")"
    median_ms[$name]=$t median_kb[$name]=$m
done
printf '%-28s %12.2f %12.2f\n' "contolesto / baseline" \
    "$(awk "BEGIN { print ${median_ms[contolesto]} / ${median_ms[baseline]} }")" \
    "$(awk "BEGIN { print ${median_kb[contolesto]} / ${median_kb[baseline]} }")"
echo "($pairs runs each, alternating contolesto, baseline, bare)"

# Click to verdict: a real press on a choice until the verdict is drawn.
start_program "$build/contolesto"
sleep 0.3
read -r median_ms min_ms max_ms < <("$b/bench_clickverdict" 40)
printf '\n%-28s %8s ms (min %s, max %s, 40 presses)\n' "click to verdict drawn" "$median_ms" "$min_ms" "$max_ms"

echo
"$b/bench_handlers" --benchmark_min_time=0.2 2>/dev/null
