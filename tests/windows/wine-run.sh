#!/bin/bash
# SPDX-FileCopyrightText: 2026 Contolesto developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a cross-built Windows program under Wine, as ctest's emulator for the
# Windows build: its own prefix (made by the wine_prefix fixture), Wine's log
# quiet, and the Qt and MinGW DLLs found through WINEPATH (from the folders
# in CONTOLESTO_WINE_DLL_DIRS, separated by colons), so that nothing is
# copied beside the tests. tests/windows/wine-tests.cmake sets these.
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
# A Qt Test program run by Wine with its output on a pipe writes nothing
# there, so a test's log goes through a file (CONTOLESTO_WINE_QTEST=1),
# followed as it grows so that a test killed on its timeout shows how far
# it got. Wine ends with this script: ctest kills only this process.
if [[ ${CONTOLESTO_WINE_QTEST:-} == 1 ]]; then
    log=$(mktemp --suffix=.txt)
    trap 'rm -f "$log"' EXIT
    setpriv --pdeathsig KILL tail -n +1 -F --pid=$$ "$log" 2>/dev/null &
    follower=$!
    status=0
    setpriv --pdeathsig KILL wine "$@" -o "Z:${log//\//\\},txt" || status=$?
    sleep 0.3 # tail's last look at the log
    kill "$follower" 2>/dev/null || true
    wait "$follower" 2>/dev/null || true
    exit "$status"
fi
exec setpriv --pdeathsig KILL wine "$@"
