#!/bin/sh
# SPDX-FileCopyrightText: 2026 Contolesto developers
# SPDX-License-Identifier: GPL-3.0-or-later
# A browser script (the test, the benchmark) in Node, contained
# (tests/e2e/contained.py): Chromium, its helpers and the script's server die
# with it however it ends, and its temporary files go with it. With --orca,
# the script runs in a desktop session of its own with the Orca screen
# reader (tests/web/with-orca.py; its log in LOG_DIR).
# usage: contained-node.sh [--orca LOG_DIR] SCRIPT ARGS...
here=$(cd "$(dirname "$0")" && pwd)
# Inside the container (run again as contained-node.sh --inside COMMAND...):
# as root the script runs in a network namespace of its own, whose loopback
# starts down, and the server lives on 127.0.0.1.
if [ "$1" = --inside ]; then
    shift
    if [ "$(id -u)" = 0 ]; then ip link set lo up 2>/dev/null; fi
    exec "$@"
fi
if [ "$1" = --orca ]; then
    logs=$2
    shift 2
    # Debian's own Python, which has the accessibility bus's bindings.
    set -- /usr/bin/python3 "$here/with-orca.py" "$logs" node "$@"
else
    set -- node "$@"
fi
exec python3 "$here/../e2e/contained.py" sh "$here/contained-node.sh" --inside "$@"
