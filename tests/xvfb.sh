# SPDX-FileCopyrightText: 2026 Contolesto developers
# SPDX-License-Identifier: GPL-3.0-or-later
# A private X server, for the bash scripts that need one (tests/e2e/lib.sh,
# tests/windows/wine-lib.sh, bench/). Sourced, not run.
#
# xvfb_start [SCREEN]: starts Xvfb with one screen of SCREEN (WIDTHxHEIGHT,
# 1024x768 unless given) on a display that is free, exports DISPLAY, and
# sets XVFB_PID, for the caller to stop with the rest of what it started.
# Answers 1, with a message, when Xvfb names no display within 20 s.
#
# The server is stopped (TERM, not KILL) when the shell that started it dies,
# even by SIGKILL, so that it removes its socket and lock file from /tmp. It
# does not reset when its last client leaves: a client that connects just
# then (a window manager after the program has ended) would find no display.
# Its display number comes through a FIFO in a folder of TMPDIR, removed
# once read.
xvfb_start() {
    local screen=${1:-1024x768} dir display
    dir=$(mktemp -d) && mkfifo "$dir/display" || { echo "xvfb_start: no FIFO in TMPDIR" >&2; return 1; }
    setpriv --pdeathsig TERM -- Xvfb -displayfd 3 -screen 0 "${screen}x24" -nolisten tcp -noreset \
        3>"$dir/display" >/dev/null 2>&1 &
    XVFB_PID=$!
    if ! read -r -t 20 display <"$dir/display"; then
        rm -rf "$dir"
        kill "$XVFB_PID" 2>/dev/null
        wait "$XVFB_PID" 2>/dev/null
        echo "Xvfb named no display within 20 s" >&2
        return 1
    fi
    rm -rf "$dir"
    export DISPLAY=:$display
}
