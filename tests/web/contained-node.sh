#!/bin/sh
# SPDX-FileCopyrightText: 2026 Contolesto developers
# SPDX-License-Identifier: GPL-3.0-or-later
# A browser script (the test, the benchmark) in Node, contained
# (tests/e2e/contained.py): Chromium, its helpers and the script's server die
# with it however it ends, and its temporary files go with it.
# usage: contained-node.sh SCRIPT ARGS...
here=$(cd "$(dirname "$0")" && pwd)
# As root the script runs in a network namespace of its own, whose loopback
# starts down: the server lives on 127.0.0.1.
exec python3 "$here/../e2e/contained.py" sh -c '
    [ "$(id -u)" = 0 ] && ip link set lo up 2>/dev/null
    exec node "$@"' node "$@"
