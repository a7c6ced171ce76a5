#!/bin/bash
# SPDX-FileCopyrightText: 2026 Contolesto developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a cross-built Windows program under Wine, as ctest's emulator for the
# Windows build: its own prefix (made by the wine_prefix fixture), Wine's log
# quiet, and the Qt and MinGW DLLs found through WINEPATH (from the folders
# in CONTOLESTO_WINE_DLL_DIRS, separated by colons), so that nothing is
# copied beside the tests. tests/windows/wine-tests.cmake sets these.
#
# Each run has an X server of its own, so that a widget test gets Qt's real
# windows plug-in, with Windows' own activation and focus, as the program
# does. The X server, Wine and the prefix's processes end with the run.
set -euo pipefail
: "${CONTOLESTO_WINEPREFIX:?the prefix of the Windows build}"
export WINEPREFIX=$CONTOLESTO_WINEPREFIX
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
WINEPATH=
IFS=: read -r -a dirs <<<"${CONTOLESTO_WINE_DLL_DIRS:-}"
for dir in "${dirs[@]}"; do WINEPATH+="${WINEPATH:+;}Z:${dir//\//\\}"; done
export WINEPATH
# Wine keeps the host's QT_* variables from Windows programs (they are meant
# for the host's Qt) but passes WINEQT_* on as QT_*.
for name in $(compgen -e); do
    if [[ $name == QT_* ]]; then export "WINE$name=${!name}"; fi
done

# Wine puts its server's folder in TMPDIR, under a name kept in the prefix:
# the same folder for every run, so that one run reaches an earlier run's
# server, and removed with the prefix.
export TMPDIR=$WINEPREFIX.tmp
mkdir -p "$TMPDIR"
tmp=$(mktemp -d)
xvfb=
cleanup() {
    # A Wine process of this run still up (the desktop) would hold on to an
    # X server that is gone.
    wineserver -k 2>/dev/null || true
    [[ -z $xvfb ]] || kill "$xvfb" 2>/dev/null || true
    rm -rf "$tmp"
}
trap cleanup EXIT
trap 'exit 143' TERM INT HUP
# Whatever an earlier run killed on its timeout left behind goes first.
wineserver -k 2>/dev/null || true
mkfifo "$tmp/display"
setpriv --pdeathsig TERM Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$tmp/display" >/dev/null 2>&1 &
xvfb=$!
read -r -t 20 display <"$tmp/display" || { echo "wine-run.sh: Xvfb did not start" >&2; exit 1; }
export DISPLAY=:$display
unset WAYLAND_DISPLAY

status=0
# A Qt Test program run by Wine with its output on a pipe writes nothing
# there, so a test's log goes through a file (CONTOLESTO_WINE_QTEST=1),
# followed as it grows so that a test killed on its timeout shows how far
# it got.
if [[ ${CONTOLESTO_WINE_QTEST:-} == 1 ]]; then
    log=$tmp/log.txt
    : >"$log"
    setpriv --pdeathsig KILL tail -n +1 -F --pid=$$ "$log" 2>/dev/null &
    follower=$!
    setpriv --pdeathsig KILL wine "$@" -o "Z:${log//\//\\},txt" || status=$?
    sleep 0.3 # tail's last look at the log
    kill "$follower" 2>/dev/null || true
    wait "$follower" 2>/dev/null || true
else
    setpriv --pdeathsig KILL wine "$@" || status=$?
fi
exit "$status"
