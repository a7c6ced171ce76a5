# SPDX-FileCopyrightText: 2026 Contolesto developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Stopping what a bash script started in the background (tests/e2e/lib.sh,
# tests/windows/wine-lib.sh, bench/session.sh). Sourced, not run.
#
# stop_children [PID...]: sends TERM to each PID that is still a child this
# shell has not waited for, gives them 10 s to end, KILLs any that has not,
# and waits for them. A pid already reaped may be someone else's by now, so
# it is left alone; one not yet waited for cannot be reused meanwhile.
stop_children() {
    local pid running stat end=$((SECONDS + 10)) own=()
    running=" $(jobs -p | tr '\n' ' ') "
    for pid; do
        [[ $running == *" $pid "* ]] || continue
        own+=("$pid")
        kill "$pid" 2>/dev/null || true
    done
    for pid in "${own[@]}"; do
        # Ended once it is a zombie (state Z after the name in parentheses).
        while stat=$(cat "/proc/$pid/stat" 2>/dev/null) && [[ ${stat##*) } != Z* ]] && ((SECONDS < end)); do
            sleep 0.1
        done
        kill -KILL "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
}
