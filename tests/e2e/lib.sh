# SPDX-FileCopyrightText: 2026 Contolesto developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Helpers for the end-to-end tests: a private Xvfb that goes away with the
# test, the program started in it, and screenshots.

set -euo pipefail

E2E_PIDS=()
cleanup() {
    local pid
    for pid in "${E2E_PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${E2E_PIDS[@]}"; do wait "$pid" 2>/dev/null || true; done
}
trap cleanup EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

# Put before a command started in the background: the kernel kills it when
# this shell dies, even by SIGKILL, when no trap runs (what it starts in turn
# is the business of contained.py, which every end-to-end test runs under).
DIES_WITH_TEST=(setpriv --pdeathsig KILL --)
# For an X server: stopped, not killed, it removes its socket and lock file
# from /tmp.
STOPS_WITH_TEST=(setpriv --pdeathsig TERM --)

# A test that cannot run here says why and ends as skipped (ctest's
# SKIP_RETURN_CODE), not as passed.
skip() { echo "SKIP: $*"; exit 77; }
need() {
    local tool
    for tool; do command -v "$tool" >/dev/null || skip "$tool is not installed (bash scripts/dev.sh test installs it)"; done
}

# The program would join the session bus of whoever runs the tests (on a
# desktop, theirs: its screen reader would hear the test's window), and with
# none D-Bus might start one for the X display: it gets none at all.
export DBUS_SESSION_BUS_ADDRESS=disabled:
unset AT_SPI_BUS_ADDRESS

# Runs a command every 50 ms until it succeeds; fails after SECONDS, times
# CONTOLESTO_TIME_SCALE where the program runs slower (the sanitizers' 3).
wait_until() { # seconds what command...
    local seconds=$1 what=$2; shift 2
    local end=$((SECONDS + seconds * ${CONTOLESTO_TIME_SCALE:-1}))
    until "$@"; do
        ((SECONDS < end)) || fail "timed out waiting for $what"
        sleep 0.05
    done
}

# True once the window shows more than a blank: its first paint is done.
painted() { # window
    [[ $(import -window "$1" -format %k info: 2>/dev/null || echo 0) -gt 16 ]]
}

# The designed bounds of a control (or of the window, fmContolesto) from the
# layout that every test reads: "left top width height".
designed() {
    awk -v name="$1" '$1 == name { print $2, $3, $4, $5; found = 1 } END { exit !found }' \
        "$(dirname "${BASH_SOURCE[0]}")/../layout.txt" || fail "$1 is not in the layout"
}

# Starts Xvfb on a free display and exports DISPLAY. The server does not
# reset when its last client leaves: a client that connects just then (the
# window manager after the program has ended) would find no display.
start_xvfb() {
    need Xvfb xdotool
    local fifo; fifo=$(mktemp -u); mkfifo "$fifo"
    "${STOPS_WITH_TEST[@]}" Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$fifo" >/dev/null 2>&1 &
    E2E_PIDS+=($!)
    local display; read -r -t 20 display <"$fifo" || fail "Xvfb did not start"
    rm -f "$fifo"
    export DISPLAY=":$display"
}

# Starts the program; sets APP_PID and WINDOW (its top-level window).
start_program() {
    "${DIES_WITH_TEST[@]}" "$1" &
    APP_PID=$!
    E2E_PIDS+=("$APP_PID")
    WINDOW=$(timeout 20 xdotool search --sync --onlyvisible --name '^Contolesto$' | head -n 1) \
        || fail "no window named Contolesto"
    xdotool windowfocus --sync "$WINDOW"
}

screenshot() {
    if command -v import >/dev/null; then
        import -window root "$1" 2>/dev/null || true
    fi
}
