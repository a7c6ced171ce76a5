#!/bin/bash
# SPDX-FileCopyrightText: 2026 Contolesto developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The scripts' shared steps (steps.sh), where they can go wrong:
#   test_steps.sh children   stop_children signals only its own children
#       that still run: not a process, ours or someone else's, that was
#       given the pid of a child already ended and reaped (the fixture puts
#       one at that pid, in a process namespace of the test's own, through
#       ns_last_pid); a child that ignores TERM is killed after the grace
#       time; a session ended by TERM leaves no child and no folder.
#   test_steps.sh sourced    sourcing the libraries changes no shell option
#       and sets no trap; the waits follow CONTOLESTO_TIME_SCALE.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

# A child that ignores TERM (inherited across exec) once FILE exists.
if [[ ${1:-} == --ignoring-term ]]; then
    trap '' TERM
    : >"$2"
    exec sleep 60
fi
# Someone else's process, that notes every TERM in LOG once READY exists.
if [[ ${1:-} == --other ]]; then
    trap 'echo TERM >>"$2"' TERM
    : >"$3"
    while :; do sleep 0.1; done
fi
# A script with a session and a child, that writes the child's pid and its
# own $tmp into FILE, then waits to be killed.
if [[ ${1:-} == --session ]]; then
    # shellcheck source=tests/steps.sh
    . "$here/steps.sh"
    session_begin
    spawn sleep 60
    echo "$CHILD_PID $tmp" >"$2.part"
    mv "$2.part" "$2"
    wait
    exit 0
fi

# shellcheck source=tests/steps.sh
. "$here/steps.sh"

case ${1:-} in
children)
    # In a process namespace of the test's own, whose first process is
    # timeout: the pids there are the test's to arrange, and a process
    # orphaned there is timeout's child, not this script's.
    if [[ ${2:-} != --in-namespace ]]; then
        ns=(unshare --pid --fork --mount-proc)
        ((EUID == 0)) || ns=(unshare --user --map-root-user --pid --fork --mount-proc)
        "${ns[@]}" true 2>/dev/null || skip "this machine refuses a process namespace (${ns[*]})"
        exec "${ns[@]}" timeout --verbose "$(time_limit 150)" bash "$here/test_steps.sh" children --in-namespace
    fi
    [[ -w /proc/sys/kernel/ns_last_pid ]] || skip "ns_last_pid cannot be written in a process namespace here"
    session_begin
    steps_grace=2

    # The next process made in the namespace gets PID (none else is made
    # there meanwhile).
    next_pid() { echo $(($1 - 1)) >/proc/sys/kernel/ns_last_pid; }
    # Someone else's process at PID, which notes every TERM in its log:
    # setsid's child (setsid at PID - 1 leaves it to the namespace's first
    # process). Sets other and other_start.
    others_at() { # pid
        local stat
        rm -f "$tmp/other.ready"
        next_pid $(($1 - 1))
        setsid --fork bash "$here/test_steps.sh" --other "$tmp/other.log" "$tmp/other.ready"
        other=$1
        wait_until 30 "someone else's process at $other" other_ready
        steps_stat "$other" stat || fail "fixture: no process at $other"
        [[ ${stat[1]} != "$BASHPID" ]] || fail "fixture: the process at $other is this script's child"
        other_start=${stat[19]}
    }
    other_ready() { [[ -e $tmp/other.ready ]]; }
    other_untouched() {
        local stat
        if ! steps_stat "$other" stat || [[ ${stat[19]} != "$other_start" || ${stat[0]} == [ZX] ]]; then
            fail "$1: the process that took pid $other was killed"
        fi
        [[ ! -s $tmp/other.log ]] || fail "$1: the process that took pid $other was sent TERM"
        kill -KILL "$other"
        rm -f "$tmp/other.log"
    }
    # A child of ours that has ended and that bash has reaped.
    reaped_child() {
        spawn sleep 0.1
        child=$CHILD_PID
        sleep 1
        child_running "$child" && fail "fixture: the child $child still runs after 1 s"
        return 0
    }

    what="a child reaped a second before, its pid now someone else's"
    reaped_child
    others_at "$child"
    child_running "$child" && fail "$what: child_running takes the other process for the child"
    stop_children "$child"
    other_untouched "$what"
    pass "$what: left alone"

    what="a child reaped a second before, its pid now a later child of the script's that nobody asked to stop"
    reaped_child
    next_pid "$child"
    sleep 60 &
    later=$!
    ((later == child)) || fail "fixture: the later child is $later, not $child"
    stop_children "$child"
    if ! steps_stat "$later" stat || [[ ${stat[0]} == [ZX] ]]; then fail "$what: the later child was killed"; fi
    kill "$later"
    wait "$later" || true
    pass "$what: left alone"

    what="a child that ends on TERM"
    spawn sleep 60
    child=$CHILD_PID
    stop_children "$child" 2>"$tmp/stderr"
    ! child_running "$child" || fail "$what: still running"
    [[ ! -e /proc/$child ]] || fail "$what: not waited for ($(cat "/proc/$child/stat"))"
    [[ ! -s $tmp/stderr ]] || fail "$what: $(cat "$tmp/stderr")"
    pass "$what: ended and waited for"

    what="a child that ignores TERM"
    spawn bash "$here/test_steps.sh" --ignoring-term "$tmp/ignoring"
    child=$CHILD_PID
    ready() { [[ -e $tmp/ignoring ]]; }
    wait_until 10 "the child to ignore TERM" ready
    start=$SECONDS
    stop_children "$child" 2>"$tmp/stderr"
    took=$((SECONDS - start))
    [[ ! -e /proc/$child ]] || fail "$what: still there ($(cat "/proc/$child/stat"))"
    ((took >= 2)) || fail "$what: killed after $took s, before its grace of 2 s"
    grep -q "did not end within 2 s of TERM: killed" "$tmp/stderr" || fail "$what: nothing said: $(cat "$tmp/stderr")"
    pass "$what: killed after $took s, saying so"

    what="a script whose session ends by TERM"
    bash "$here/test_steps.sh" --session "$tmp/session" &
    script=$!
    started() { [[ -e $tmp/session ]]; }
    wait_until 10 "the script's child" started
    read -r its_child its_tmp <"$tmp/session"
    [[ -e /proc/$its_child && -d $its_tmp ]] || fail "fixture: the script's child or folder is not there"
    kill -TERM "$script"
    status=0
    wait "$script" || status=$?
    ((status == 143)) || fail "$what: it ended with $status, not 143"
    [[ ! -e /proc/$its_child ]] || fail "$what: its child $its_child is left"
    [[ ! -e $its_tmp ]] || fail "$what: its folder $its_tmp is left"
    pass "$what: its child stopped, its folder removed"
    ;;
sourced)
    # What a caller has: its options, a trap of its own.
    probe() { # library
        set -euo pipefail
        shopt -s nullglob
        trap 'echo mine' USR1
        local before after
        before="$-|$(set +o)|$(shopt -p)|$(trap -p)"
        # shellcheck disable=SC1090 # each library in turn
        . "$1"
        after="$-|$(set +o)|$(shopt -p)|$(trap -p)"
        [[ $after == "$before" ]] || fail "sourcing $1 changed the caller's options or traps: $(diff <(tr '|' '\n' <<<"$before") <(tr '|' '\n' <<<"$after"))"
    }
    for library in tests/steps.sh tests/e2e/lib.sh tests/windows/wine-lib.sh bench/session.sh; do
        (probe "$here/../$library")
        pass "sourcing $library leaves the caller's options and traps as they were"
    done

    # seconds scale limit
    while read -r seconds scale limit; do
        got=$(CONTOLESTO_TIME_SCALE=$scale time_limit "$seconds")
        [[ $got == "$limit" ]] || fail "time_limit $seconds with the scale $scale: $got, not $limit"
    done <<'TABLE'
10 1 10
10 3 30
1 0.5 1
5 1.5 8
7 1.0 7
TABLE
    for scale in x -1 0 1e3; do
        if (CONTOLESTO_TIME_SCALE=$scale time_limit 5) 2>/dev/null; then fail "the scale $scale is taken"; fi
    done
    pass "time_limit scales by CONTOLESTO_TIME_SCALE, rounded up, and refuses what is no factor"
    for scale in 1 2; do
        start=${EPOCHREALTIME//[!0-9]/}
        if CONTOLESTO_TIME_SCALE=$scale waited 1 false; then fail "waited says a false command succeeded"; fi
        took=$(((${EPOCHREALTIME//[!0-9]/} - start) / 1000))
        ((took >= scale * 1000 && took < scale * 1000 + 2000)) || fail "waited 1 with the scale $scale gave up after $took ms"
        pass "waited 1 with the scale $scale gives up after $took ms"
    done
    ;;
*)
    echo "usage: $0 children|sourced" >&2
    exit 2
    ;;
esac
