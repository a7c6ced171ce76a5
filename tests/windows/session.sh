# SPDX-FileCopyrightText: 2026 Contolesto developers
# SPDX-License-Identifier: GPL-3.0-or-later
# What the tests under Wine share; sourced after `fail` is defined. A
# scratch folder that goes with the test, holding a home of its own and
# Wine's server folder (Wine puts it in TMPDIR); Wine quiet and kept out of
# the host's menus; every process in `pids`, and the prefix's, ended with
# the test however it ends.
tmp=$(mktemp -d)
export TMPDIR=$tmp
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
export HOME=$tmp/home XDG_CONFIG_HOME=$tmp/home/.config
mkdir -p "$HOME"
pids=()
cleanup() {
    if [[ -n ${WINEPREFIX:-} ]]; then wineserver -k 2>/dev/null || true; fi
    local pid
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
    rm -rf "$tmp"
}
trap cleanup EXIT
trap 'exit 143' TERM INT HUP

# A private X server, stopped rather than killed with the test so that it
# removes its socket and lock file; sets DISPLAY.
start_xvfb() {
    local fifo=$tmp/display display
    mkfifo "$fifo"
    setpriv --pdeathsig TERM Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$fifo" >/dev/null 2>&1 &
    pids+=($!)
    read -r -t 20 display <"$fifo" || fail "Xvfb did not start"
    export DISPLAY=:$display
}
