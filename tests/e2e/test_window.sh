#!/bin/bash
# SPDX-FileCopyrightText: 2026 Contolesto developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The real executable in a real X server: its window, where and how large.
# usage: test_window.sh PROGRAM SCREENSHOT_DIR
set -euo pipefail
# shellcheck source=tests/e2e/lib.sh
. "$(dirname "$0")/lib.sh"
program=$1; shots=${2:-.}
need openbox xprop xwininfo
mkdir -p "$shots"
session_begin
start_xvfb 1024x768
start_program "$program"

read -r want_x want_y want_w want_h < <(designed fmContolesto)
want="${want_w}x$want_h at $want_x,$want_y"
window_geometry "$WINDOW"
echo "window $WINDOW at $X,$Y size ${WIDTH}x$HEIGHT"
[[ "${WIDTH}x$HEIGHT at $X,$Y" == "$want" ]] || fail "window ${WIDTH}x$HEIGHT at $X,$Y, expected $want"
screenshot "$shots/window.png"
child_running "$APP_PID" || fail "program died"
echo "PASS: window"

# "ESCI" ends the program at once, asking nothing.
window_geometry "$WINDOW"
read -r left top width height < <(designed Button1)
xdotool mousemove $((X + left + width / 2)) $((Y + top + height / 2)) click 1
ended() { ! child_running "$APP_PID"; }
wait_until 5 "ESCI to end the program" ended
wait "$APP_PID" || fail "the program ended with status $?"
echo "PASS: ESCI"

# With a window manager the frame is part of the designed outer bounds. This
# one first puts the window elsewhere, as a manager with placement rules of
# its own does: once the frame is known, the program takes its designed place.
rc=$tmp/openbox.xml
cat >"$rc" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <applications>
    <application title="Contolesto"><position force="yes"><x>300</x><y>200</y></position></application>
  </applications>
</openbox_config>
XML
start_openbox --sm-disable --config-file "$rc"
start_program "$program"
framed() { extents=$(xprop -id "$WINDOW" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.* = //p'); [[ -n $extents ]]; }
waited 5 framed || fail "the window manager gave no frame extents"
IFS=', ' read -r left right top bottom <<<"$extents"
# The client and the frame around it: sets X, Y, WIDTH, HEIGHT and outer.
measure() {
    local info
    info=$(xwininfo -id "$WINDOW")
    X=$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$info"); Y=$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$info")
    WIDTH=$(sed -n 's/.*Width: *//p' <<<"$info"); HEIGHT=$(sed -n 's/.*Height: *//p' <<<"$info")
    outer="$((WIDTH + left + right))x$((HEIGHT + top + bottom)) at $((X - left)),$((Y - top))"
}
# The client is shrunk once the frame is known: give it a moment.
placed() { measure; [[ $outer == "$want" ]]; }
waited 5 placed || true
echo "with a window manager: frame $extents, client ${WIDTH}x$HEIGHT at $X,$Y, outer $outer"
[[ $outer == "$want" ]] || fail "outer bounds $outer, expected $want"
screenshot "$shots/window-framed.png"
echo "PASS: window with a frame"

# That fit is made once: a window the user then moves and resizes stays where
# and as the user left it. AIUTO's help showing proves that the program has
# handled the move and the resize, which came before the press.
xdotool windowmove "$WINDOW" 200 150 windowsize "$WINDOW" 700 500
left_alone() { measure; [[ $X != "$((want_x + left))" && $WIDTH == 700 && $HEIGHT == 500 ]]; }
wait_until 5 "the window to be moved and resized" left_alone
read -r hx hy hw hh < <(designed MemoHelp)
panel() { import -window "$WINDOW" -crop "${hw}x${hh}+${hx}+${hy}" +repage -format %#  info: 2>/dev/null; }
before=$(panel)
read -r bx by bw bh < <(designed BitBtn1)
xdotool mousemove --window "$WINDOW" $((bx + bw / 2)) $((by + bh / 2)) click 1
help_shown() { [[ $(panel) != "$before" ]]; }
wait_until 5 "the help to show" help_shown
moved_to=$outer
measure
[[ $outer == "$moved_to" && $WIDTH == 700 && $HEIGHT == 500 ]] \
    || fail "the window went back from $moved_to to $outer (client ${WIDTH}x$HEIGHT)"
echo "PASS: moved and resized by the user, the window stays: $outer"
