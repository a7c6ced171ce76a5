#!/bin/bash
# SPDX-FileCopyrightText: 2026 Contolesto developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a cross-built Windows program under Wine, as ctest's emulator for the
# Windows build: the widget tests' prefix (made by the wine_prefix fixture,
# used by one test at a time), and the Qt and MinGW DLLs found through
# WINEPATH (from the folders in CONTOLESTO_WINE_DLL_DIRS, separated by
# colons), so that nothing is copied beside the tests.
# tests/windows/wine-tests.cmake sets these, and CONTOLESTO_WINE_LIMIT, the
# time limit of the run: a program that has not ended by then is named and
# ended, before ctest's own limit.
#
# Each run has an X server of its own, so that a widget test gets Qt's real
# windows plug-in, with Windows' own activation and focus, as the program
# does. The X server, Wine and the prefix's processes end with the run.
set -euo pipefail
: "${CONTOLESTO_WINEPREFIX:?the prefix of the Windows build}"
# shellcheck source=tests/windows/wine-lib.sh
. "$(dirname "$0")/wine-lib.sh"
wine_session
wine_use "$CONTOLESTO_WINEPREFIX"
WINEPATH=
IFS=: read -r -a dirs <<<"${CONTOLESTO_WINE_DLL_DIRS:-}"
for dir in "${dirs[@]}"; do WINEPATH+="${WINEPATH:+;}Z:${dir//\//\\}"; done
export WINEPATH
# Wine keeps the host's QT_* variables from Windows programs (they are meant
# for the host's Qt) but passes WINEQT_* on as QT_*.
for name in $(compgen -e); do
    if [[ $name == QT_* ]]; then export "WINE$name=${!name}"; fi
done

# Whatever an earlier run that was killed left behind in the prefix goes
# first (a Wine process of it still up would hold on to an X server that is
# gone).
wine_end
start_xvfb 1024x768

status=0
# A Qt Test program run by Wine with its output on a pipe writes nothing
# there, so a test's log goes through a file (CONTOLESTO_WINE_QTEST=1),
# followed as it grows so that a test that hangs shows how far it got.
if [[ ${CONTOLESTO_WINE_QTEST:-} == 1 ]]; then
    log=$tmp/log.txt
    : >"$log"
    spawn tail -n +1 -F --pid=$$ "$log" 2>/dev/null
    follower=$CHILD_PID
    wine_call wine "$@" -o "Z:${log//\//\\},txt" || status=$?
    sleep 0.3 # tail's last look at the log
    stop_children "$follower"
else
    wine_call wine "$@" || status=$?
fi
exit "$status"
