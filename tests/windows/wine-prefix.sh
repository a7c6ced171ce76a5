#!/bin/bash
# SPDX-FileCopyrightText: 2026 Contolesto developers
# SPDX-License-Identifier: GPL-3.0-or-later
# init PREFIX: a fresh Wine prefix (an old one is removed first);
# remove PREFIX: ends the prefix's processes and removes it.
set -euo pipefail
action=$1 prefix=$2
export WINEPREFIX=$prefix WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
unset DISPLAY WAYLAND_DISPLAY # nothing of it shows on a desktop
# Wine puts its server's folder in TMPDIR: beside the prefix, and removed
# with it (tests/windows/wine-run.sh uses the same).
export TMPDIR=$prefix.tmp
stop() { [[ -d $prefix ]] && wineserver -k 2>/dev/null || true; }
case $action in
init)
    stop
    rm -rf "$prefix" "$TMPDIR"
    mkdir -p "$TMPDIR"
    setpriv --pdeathsig KILL wineboot --init 2>&1 | grep -v -e syswow64 -e '^$' || true
    # The tests' X server has no window manager: Wine then places, frames
    # and activates its windows itself, as Windows does. (A window Wine
    # leaves to a manager that is not there takes two seconds to close.)
    wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null
    wineserver -w
    [[ -f $prefix/system.reg ]] || { echo "no Wine prefix made in $prefix" >&2; exit 1; }
    ;;
remove)
    stop
    rm -rf "$prefix" "$TMPDIR"
    ;;
*)
    echo "usage: $0 init|remove PREFIX" >&2
    exit 2
    ;;
esac
