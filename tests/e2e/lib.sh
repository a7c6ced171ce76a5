# SPDX-FileCopyrightText: 2026 Contolesto developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Helpers for the end-to-end tests: a private Xvfb that goes away with the
# test, the program started in it, and screenshots.

set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../xvfb.sh"
source "$(dirname "${BASH_SOURCE[0]}")/../children.sh"

E2E_PIDS=()
cleanup() { stop_children "${E2E_PIDS[@]}"; }
trap cleanup EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

# Put before a command started in the background: the kernel kills it when
# this shell dies, even by SIGKILL, when no trap runs (what it starts in turn
# is the business of contained.py, which every end-to-end test runs under).
DIES_WITH_TEST=(setpriv --pdeathsig KILL --)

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

# Starts Xvfb (../xvfb.sh) with a screen of SCREEN (1024x768 unless given)
# on a free display, and exports DISPLAY.
start_xvfb() { # [screen]
    need Xvfb xdotool
    xvfb_start "$@" || fail "Xvfb did not start"
    E2E_PIDS+=("$XVFB_PID")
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
