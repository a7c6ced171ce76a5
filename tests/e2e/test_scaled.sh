#!/bin/bash
# SPDX-FileCopyrightText: 2026 Contolesto developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The real window at scale factors 1, 1.5 and 2: it scales as a whole (its
# size in device pixels is the designed size times the factor) and a
# screenshot of each is kept.
# usage: test_scaled.sh PROGRAM SCREENSHOT_DIR
set -euo pipefail
# shellcheck source=tests/e2e/lib.sh
. "$(dirname "$0")/lib.sh"
need Xvfb xdotool import
program=$1; shots=${2:-.}
mkdir -p "$shots"
session_begin
start_xvfb 1800x1500
read -r _ _ width height < <(designed fmContolesto)
for scale in 1 1.5 2; do
    QT_SCALE_FACTOR=$scale start_program "$program"
    window_geometry "$WINDOW"
    want_w=$(awk "BEGIN { printf \"%d\", $width * $scale + 0.5 }")
    want_h=$(awk "BEGIN { printf \"%d\", $height * $scale + 0.5 }")
    echo "scale $scale: ${WIDTH}x$HEIGHT"
    [[ $WIDTH == "$want_w" && $HEIGHT == "$want_h" ]] || fail "scale $scale: ${WIDTH}x$HEIGHT, expected ${want_w}x$want_h"
    wait_until 10 "the window's first paint" painted "$WINDOW"
    import -window "$WINDOW" "$shots/window-scale-$scale.png"
    stop_children "$APP_PID"
done
echo "PASS: scaled"
