#!/bin/bash
# SPDX-FileCopyrightText: 2026 Contolesto developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Nothing run under Wine can hang. SLEEPER, a Windows program that never
# ends (sleeper.cpp), is put in the place of what the tests run, with a
# limit of 5 s (CONTOLESTO_WINE_LIMIT), in a prefix of this test's own:
#   - a widget test, run by ctest's emulator (wine-run.sh);
#   - msiexec, as lab.sh runs it (the prefix's msiexec.exe replaced by it);
#   - a process of the prefix left running (as an installer may leave one),
#     which the wait for the prefix to be idle must not wait for for ever;
#   - a program that does not end while the test waits for its end;
#   - the installer, under the whole of e2e.sh (its own prefix).
# Each must fail within its limit, its message naming what hung, and leave
# nothing of its prefix running. A program of another prefix, started
# beforehand, must still be running at the end: only the hung prefix's
# processes are ended.
#   hangs.sh SLEEPER.exe
# Each step that hangs runs in a bash of its own, this script run again as
#   hangs.sh --step msiexec|left-running|waited PREFIX SLEEPER.exe
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/windows/wine-lib.sh
. "$here/wine-lib.sh"
seen_running() { [[ $(wine_processes) == *"${1##*/}"* ]]; }
if [[ $1 == --step ]]; then
    step=$2 sleeper=$4
    wine_use "$3"
    case $step in
    msiexec) # as lab.sh runs it
        wine_msiexec /i "$WINEPREFIX.tmp/test.msi" "$WINEPREFIX.tmp/test.log" ;;
    left-running) # the wait for the prefix to be idle, once the program runs (before, it may be idle yet)
        wine_start wine "$sleeper"
        waited 30 seen_running "$sleeper" || true
        wine_idle ;;
    waited) # the wait for a program's end
        wine_start wine "$sleeper"
        wine_wait "$WINE_PID" ;;
    *) fail "no step $step" ;;
    esac
    exit
fi
sleeper=$(realpath "$1")
name=$(basename "$sleeper")
name=${name//./\\.}
need Xvfb openbox xdotool wine wineserver wineboot setpriv timeout
wine_session
unset DISPLAY
limit=5
prefix=$tmp/prefix other=$tmp/other

# Both prefixes at once (each ended with the test however it ends).
wine_use "$prefix"
wine_use "$other"
start=$SECONDS
(wine_prefix_new "$prefix") &
boot=$!
child_add "$boot"
(wine_prefix_new "$other") &
child_add "$!"
wait "$boot" || fail "no prefix made in $prefix"
wait "$!" || fail "no prefix made in $other"
pass "two prefixes made in $((SECONDS - start)) s"
wine_use "$other"
wine_start wine "$sleeper"
bystander=$WINE_PID
wine_use "$prefix"
cp "$sleeper" "$WINEPREFIX/drive_c/windows/system32/msiexec.exe"
wine_run wine reg add 'HKCU\Software\Wine\DllOverrides' /v msiexec.exe /t REG_SZ /d native /f >/dev/null \
    || fail "cannot make Wine take the prefix's own msiexec.exe"

# COMMAND, run with the limit, fails within it, its message naming a hang
# of what matches HUNG (and RUNNING, when given, among what still ran in the
# prefix then); the prefix the message names has nothing left running after
# it. SETUP is the time COMMAND takes before the step that hangs.
hangs() { # what hung running setup command...
    local what=$1 hung=$2 running=$3 setup=$4
    shift 4
    local start=$SECONDS status=0 took left hung_prefix
    CONTOLESTO_WINE_LIMIT=$limit timeout 200 "$@" >"$tmp/out" 2>&1 </dev/null || status=$?
    took=$((SECONDS - start))
    ((status != 124)) || fail "$what: no end within 200 s: $(tail -n 5 "$tmp/out")"
    ((status != 0)) || fail "$what: ended with 0: $(tail -n 5 "$tmp/out")"
    grep -qE "^FAIL: $hung did not end within $limit s \(in the prefix [^)]*\)${running:+; still running: .*$running}" \
        "$tmp/out" || fail "$what: no message naming the hang of $hung${running:+ with $running running}: $(tail -n 5 "$tmp/out")"
    ((took <= setup + limit + 15)) || fail "$what: failed only after $took s"
    hung_prefix=$(sed -n 's/^FAIL: .* (in the prefix \([^)]*\)).*/\1/p' "$tmp/out" | head -n 1)
    left=$(WINEPREFIX=$hung_prefix wine_processes)
    [[ -z $left ]] || fail "$what: left running in $hung_prefix: $left"
    pass "$what: failed after $took s (limit $limit s), naming it: $(grep -m1 '^FAIL' "$tmp/out" | cut -c7-)"
}

hangs "a widget test that never ends, under ctest's emulator" "wine $name" "" 5 \
    env CONTOLESTO_WINEPREFIX="$prefix" bash "$here/wine-run.sh" "$sleeper"
hangs "msiexec that never ends, as lab.sh runs it" "wine msiexec /i test\.msi /qn /l\*v test\.log" "" 0 \
    bash "$0" --step msiexec "$prefix" "$sleeper"
hangs "a process of the prefix left running, as the wait after every installer meets it" "the prefix's processes" \
    "$name" 30 bash "$0" --step left-running "$prefix" "$sleeper"
hangs "a program that does not end while the test waits for its end, as e2e.sh after ESCI" "wine $name" "$name" 0 \
    bash "$0" --step waited "$prefix" "$sleeper"
mkdir -p "$tmp/e2e"
hangs "an installer that never ends, under e2e.sh" "wine setup\.exe /S /CurrentUser" "" 60 \
    env TMPDIR="$tmp/e2e" bash "$here/e2e.sh" "$sleeper" "$tmp/e2e/screenshots"
left=$(find "$tmp/e2e" -mindepth 1 -maxdepth 1 ! -name screenshots)
[[ -z $left ]] || fail "e2e.sh left its folder behind: $left"
pass "e2e.sh removed its own folder"

if ! child_running "$bystander" || [[ $(WINEPREFIX=$other wine_processes) != *"$(basename "$sleeper")"* ]]; then
    fail "the program in the other prefix did not outlive the hangs"
fi
pass "the program in another prefix outlived them all"
