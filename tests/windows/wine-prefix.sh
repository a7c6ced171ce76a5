#!/bin/bash
# SPDX-FileCopyrightText: 2026 Contolesto developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The widget tests' prefix (tests/windows/wine-tests.cmake):
# init PREFIX: a fresh Wine prefix (an old one is removed first);
# remove PREFIX: ends the prefix's processes and removes it.
set -euo pipefail
# shellcheck source=tests/windows/wine-lib.sh
. "$(dirname "$0")/wine-lib.sh"
action=$1 prefix=$2
unset DISPLAY # nothing of it shows on a desktop
case $action in
init)
    # The tests' X server has no window manager: Wine then places, frames
    # and activates its windows itself, as Windows does. (A window Wine
    # leaves to a manager that is not there takes two seconds to close.)
    wine_prefix_new "$prefix" Managed=N
    ;;
remove)
    wine_prefix_remove "$prefix"
    ;;
*)
    echo "usage: $0 init|remove PREFIX" >&2
    exit 2
    ;;
esac
