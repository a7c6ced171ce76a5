# SPDX-FileCopyrightText: 2026 Contolesto developers
# SPDX-License-Identifier: GPL-3.0-or-later
# What a desktop benchmark starts beside what it measures (bench/run.sh,
# bench/callgrind.sh): a private X server and, where none is given, a
# runtime folder of its own, gone when the script exits with every process
# it added to BENCH_PIDS. Sourced, with root set, not run.

. "$root/tests/xvfb.sh"
. "$root/tests/children.sh"
BENCH_PIDS=()
bench_runtime=
bench_end() {
    stop_children "${BENCH_PIDS[@]}"
    [[ -z $bench_runtime ]] || rm -rf "$bench_runtime"
}
trap bench_end EXIT
xvfb_start
BENCH_PIDS+=("$XVFB_PID")
if [[ -z ${XDG_RUNTIME_DIR:-} ]]; then
    bench_runtime=$(mktemp -d)
    export XDG_RUNTIME_DIR=$bench_runtime
fi
