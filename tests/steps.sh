# shellcheck shell=bash
# SPDX-FileCopyrightText: 2026 Contolesto developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The steps that the bash scripts of the tests and benchmarks share, each
# written once. Sourced, not run: it defines the functions below and a few
# variables named steps_*, and changes no shell option, trap or variable of
# the caller's (session_begin sets the one trap, when called).
#
#   fail MESSAGE / pass MESSAGE / skip MESSAGE   "FAIL: ..." and exit 1;
#                         "ok: ..."; "SKIP: ..." and ctest's skip status, 77
#   need TOOL...          skips (or fails: steps_missing=fail) naming the
#                         first TOOL not installed
#   time_limit SECONDS    SECONDS times CONTOLESTO_TIME_SCALE (the sanitizers
#                         run the program 3 times slower), whole, rounded up
#   waited SECONDS COMMAND...   COMMAND tried every 50 ms until it succeeds,
#                         for time_limit SECONDS at most; false if it never did
#   wait_until SECONDS WHAT COMMAND...   the same, failing "timed out waiting
#                         for WHAT" if it never did
#   designed NAME         the designed bounds of a control (or of the
#                         window, fmContolesto) in tests/layout.txt: "left
#                         top width height" (read them with
#                         `read -r l t w h < <(designed NAME)`, which fails
#                         with it)
#   session_begin         $tmp, a folder of the script's own, and the trap
#                         that ends the session however the script ends:
#                         the functions in steps_at_end run, the children
#                         still running are stopped, $tmp is removed
#   spawn COMMAND...      COMMAND in the background as a child that dies
#                         with this shell, even by SIGKILL; sets CHILD_PID
#   child_add PID         a child started otherwise (`(...) &`), to be stopped
#   child_running PID     true while that child of this shell runs
#   stop_children [PID...]  TERM to those children (all by default) that still
#                         run, KILL to any that has not ended within
#                         time_limit $steps_grace (10 s), each then waited for
#   start_xvfb SCREEN     a private X server with a screen of SCREEN
#                         (WIDTHxHEIGHT), a child; exports DISPLAY
#   start_openbox OPTION...   the window manager openbox on it with OPTIONs
#                         (--sm-disable: there is no session manager), a
#                         child, once it manages the screen
#
# A child is known by its pid and by its start time, read when it started:
# bash reaps a child as soon as it ends, and the kernel may then give its pid
# to any new process, so a pid alone proves nothing. stop-children.py signals
# only through a pidfd that it has shown to be the child's.

steps_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
steps_missing=skip
steps_setup="bash scripts/dev.sh test"
steps_grace=10
steps_at_end=()
declare -gA steps_children=()

fail() { echo "FAIL: $*" >&2; exit 1; }
pass() { echo "ok: $*"; }
skip() { echo "SKIP: $*"; exit 77; }

need() { # tool...
    local tool
    for tool; do
        command -v "$tool" >/dev/null && continue
        "$steps_missing" "$tool is not installed ($steps_setup installs it)"
    done
}

time_limit() { # seconds
    local scale=${CONTOLESTO_TIME_SCALE:-1}
    [[ $scale =~ ^[0-9]+(\.[0-9]+)?$ && $scale =~ [1-9] ]] || fail "CONTOLESTO_TIME_SCALE=$scale is not a factor"
    awk -v s="$1" -v k="$scale" 'BEGIN { t = s * k; printf "%d\n", t == int(t) ? t : int(t) + 1 }'
}

waited() { # seconds command...
    local limit end
    limit=$(time_limit "$1") || exit 1
    shift
    end=$((${EPOCHREALTIME//[!0-9]/} + limit * 1000000))
    until "$@"; do
        ((${EPOCHREALTIME//[!0-9]/} < end)) || return 1
        sleep 0.05
    done
}
wait_until() { # seconds what command...
    local seconds=$1 what=$2
    shift 2
    waited "$seconds" "$@" || fail "timed out waiting for $what ($(time_limit "$seconds") s)"
}

designed() { # name
    awk -v name="$1" '$1 == name { print $2, $3, $4, $5; found = 1 } END { exit !found }' \
        "$steps_dir/layout.txt" || fail "$1 is not in the layout"
}

session_begin() {
    [[ -z ${steps_session:-} ]] || fail "session_begin: this script's session has begun already"
    tmp=$(mktemp -d) || fail "no folder of the script's own in ${TMPDIR:-/tmp}"
    steps_session=$BASHPID
    trap steps_session_end EXIT
    trap 'exit 129' HUP
    trap 'exit 130' INT
    trap 'exit 143' TERM
}
steps_session_end() {
    local step
    for step in "${steps_at_end[@]}"; do "$step" || true; done
    stop_children || true
    rm -rf "$tmp" || true
}

# The fields of /proc/PID/stat after the name: state, parent, ..., the start
# time at index 19.
steps_stat() { # pid array
    local line
    read -r line 2>/dev/null <"/proc/$1/stat" || return 1
    read -r -a "$2" <<<"${line##*) }"
}

child_add() { # pid
    local stat
    # One that has ended and been reaped already is no child to stop.
    if steps_stat "$1" stat && [[ ${stat[1]} == "$BASHPID" ]]; then steps_children[$1]=${stat[19]}; fi
}

spawn() { # command...
    setpriv --pdeathsig KILL -- "$@" &
    CHILD_PID=$!
    child_add "$CHILD_PID"
}

# Still this shell's child (running, or ended and not yet reaped).
steps_own() { # pid
    local stat
    [[ -n ${steps_children[$1]:-} ]] && steps_stat "$1" stat \
        && [[ ${stat[1]} == "$BASHPID" && ${stat[19]} == "${steps_children[$1]}" ]]
}

child_running() { # pid
    local stat
    steps_own "$1" && steps_stat "$1" stat && [[ ${stat[0]} != [ZX] ]]
}

stop_children() { # [pid...]
    local pid own=() running=() grace
    (($#)) || set -- "${!steps_children[@]}"
    for pid; do
        if steps_own "$pid"; then
            own+=("$pid")
            if child_running "$pid"; then running+=("$pid:${steps_children[$pid]}"); fi
        fi
        unset "steps_children[$pid]"
    done
    if ((${#running[@]})); then
        grace=$(time_limit "$steps_grace") || grace=$steps_grace
        python3 -I -S "$steps_dir/stop-children.py" "$BASHPID" "$grace" "${running[@]}" || true
    fi
    for pid in "${own[@]}"; do wait "$pid" 2>/dev/null || true; done
}

# Xvfb ends (by TERM, so that it removes its socket and lock file from /tmp)
# when this shell dies, even by SIGKILL. It does not reset when its last
# client leaves: a client that connects just then (a window manager after the
# program has ended) would find no display. Its display number comes through
# a FIFO in a folder of TMPDIR, removed once read.
start_xvfb() { # screen
    local screen=$1 fifo display
    need Xvfb
    { fifo=$(mktemp -d) && mkfifo "$fifo/display"; } || fail "start_xvfb: no FIFO in ${TMPDIR:-/tmp}"
    setpriv --pdeathsig TERM -- Xvfb -displayfd 3 -screen 0 "${screen}x24" -nolisten tcp -noreset \
        3>"$fifo/display" >/dev/null 2>&1 &
    XVFB_PID=$!
    child_add "$XVFB_PID"
    if ! read -r -t "$(time_limit 20)" display <"$fifo/display"; then
        rm -rf "$fifo"
        stop_children "$XVFB_PID"
        fail "Xvfb named no display within $(time_limit 20) s"
    fi
    rm -rf "$fifo"
    export DISPLAY=:$display
}

start_openbox() { # option...
    need openbox xprop
    spawn openbox "$@" >/dev/null 2>&1
    wait_until 20 "the window manager openbox" steps_managed
}
steps_managed() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
