# shellcheck shell=bash
# SPDX-FileCopyrightText: 2026 Contolesto developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The steps of the bash end-to-end tests, beside those of every script
# (../steps.sh, sourced with it): the program started in the test's X server,
# its first paint, screenshots. Sourced, not run; like ../steps.sh it changes
# nothing of the caller's.

# shellcheck source=tests/steps.sh
. "$(dirname "${BASH_SOURCE[0]}")/../steps.sh"

# Starts the program, a child of the test; sets APP_PID and WINDOW (its
# top-level window). The program would join the session bus of whoever runs
# the tests (on a desktop, theirs: its screen reader would hear the test's
# window), and with none D-Bus might start one for the X display: it gets
# none at all.
start_program() { # program
    need xdotool
    spawn env -u AT_SPI_BUS_ADDRESS DBUS_SESSION_BUS_ADDRESS=disabled: "$1"
    # shellcheck disable=SC2034 # for the scripts that source this file
    APP_PID=$CHILD_PID
    WINDOW=$(timeout "$(time_limit 20)" xdotool search --sync --onlyvisible --name '^Contolesto$' | head -n 1) \
        || fail "no window named Contolesto"
    [[ -n $WINDOW ]] || fail "no window named Contolesto"
    xdotool windowfocus --sync "$WINDOW"
}

# The window's place and size, as xdotool reads them from the X server:
# sets X, Y, WIDTH and HEIGHT.
window_geometry() { # window
    local geometry key value
    geometry=$(xdotool getwindowgeometry --shell "$1") || fail "no geometry of the window $1"
    X='' Y='' WIDTH='' HEIGHT=''
    while IFS='=' read -r key value; do
        case $key in X | Y | WIDTH | HEIGHT) printf -v "$key" %s "$value" ;; esac
    done <<<"$geometry"
    for value in "$X" "$Y" "$WIDTH" "$HEIGHT"; do
        [[ $value =~ ^-?[0-9]+$ ]] || fail "the window's geometry reads: $geometry"
    done
}

# True once the window shows more than a blank: its first paint is done.
painted() { # window
    [[ $(import -window "$1" -format %k info: 2>/dev/null || echo 0) -gt 16 ]]
}

screenshot() { # file
    if command -v import >/dev/null; then
        import -window root "$1" 2>/dev/null || true
    fi
}
