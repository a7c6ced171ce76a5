#!/bin/bash
# SPDX-FileCopyrightText: 2026 Contolesto developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The Windows installer as a person meets it, under Wine in a private Xvfb
# with openbox: a fresh prefix, the installer with /S /CurrentUser (under
# Wine the user is an administrator, whom the installer serves for all
# users unless told otherwise), the program started
# from its Start-menu shortcut's target, its window's place and outer size
# from the X server, a right and a wrong choice with the verdict read off
# the screen (tesseract), a bad operand giving one error box, ESCI ending
# with 0, and the uninstaller with /S leaving nothing behind. Any failed
# check fails the script. Every process it starts ends with it, and every
# Wine step within its limit (wine-lib.sh).
#   e2e.sh INSTALLER SCREENSHOT_DIR
set -euo pipefail
installer=$(realpath "$1")
mkdir -p "$2"
shots=$(realpath "$2") # the test changes folders
here=$(cd "$(dirname "$0")" && pwd)

# shellcheck source=tests/windows/wine-lib.sh
. "$here/wine-lib.sh"
# tesseract on one thread: on a busy machine OpenMP's spinning threads make
# one small image take 41 s instead of 0.4.
export OMP_THREAD_LIMIT=1
# A failed check that leaves the rest worth running; the script still fails.
failed=0
check_failed() { echo "FAIL: $*" >&2; failed=1; }
need Xvfb openbox xdotool xwininfo xprop import convert tesseract wine wineserver wineboot setpriv python3

wine_session

# The X server and the window manager.
start_xvfb 1024x768
start_openbox --sm-disable

echo "== a fresh Wine prefix"
# Windows draws a window's frame itself, inside the window's bounds; so does
# Wine when the window manager is asked for no decorations of its own. (With
# openbox's decorations instead Wine maps the Windows caption to openbox's
# frame with its own metrics, and the outer bounds are off by the theme.)
wine_prefix_new "$tmp/prefix" Decorated=N
user_dir=$(wine_user_dir)
snapshot() { # what is in the prefix: files, and HKCU's keys
    (cd "$WINEPREFIX/drive_c" && find . -path ./windows -prune -o \( -type f -o -type l \) -print | sort)
    grep -a '^\[' "$WINEPREFIX/user.reg" | sed 's/\] [0-9]*$/]/' | sort
}
snapshot >"$tmp/before"

echo "== the installer, silently, for this user"
cp "$installer" "$tmp/setup.exe"
wine_run wine "$tmp/setup.exe" /S /CurrentUser || fail "the installer ended with $?"
appdir=$user_dir/AppData/Local/Programs/Contolesto
[[ -f $appdir/Contolesto.exe ]] || fail "no Contolesto.exe in $appdir"
pass "installed per user into $(wine_path -w "$appdir")"
(cd "$appdir" && find . -type f | sort) >"$tmp/installed"
cat "$tmp/installed"
expected=(./Contolesto.exe ./Uninstall.exe ./Qt6Core.dll ./Qt6Gui.dll ./Qt6Widgets.dll
          ./platforms/qwindows.dll ./styles/qwindowsvistastyle.dll
          ./libgcc_s_seh-1.dll ./libstdc++-6.dll ./libwinpthread-1.dll)
for f in "${expected[@]}"; do grep -qxF "$f" "$tmp/installed" || fail "$f is not installed"; done
grep -q '^./licenses/Contolesto-GPL-3.0-or-later.txt$' "$tmp/installed" || fail "the program's licence is missing"
grep -q '^./licenses/Qt/LGPL-3.0' "$tmp/installed" || fail "Qt's LGPL-3.0 is missing"
unexpected=$(grep -v -x -F "${expected[@]/#/-e}" "$tmp/installed" | grep -v '^./licenses/' || true)
[[ -z $unexpected ]] || fail "installed besides the program, its DLLs and licences: $unexpected"
pass "only the program, its DLLs and plug-ins, and the licences"

key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Contolesto'
wine_call wine reg query "$key" >"$tmp/key" 2>/dev/null || fail "no uninstall key $key"
grep -q 'DisplayName.*Contolesto' "$tmp/key" || fail "the uninstall key has no DisplayName"
grep -q 'UninstallString.*Uninstall.exe' "$tmp/key" || fail "the uninstall key has no UninstallString"
pass "registered for Apps under HKCU"

# The program as the Start menu starts it: the shortcut's target.
lnk=$user_dir/AppData/Roaming/Microsoft/Windows/Start\ Menu/Programs/Contolesto.lnk
[[ -f $lnk ]] || fail "no Start-menu shortcut $lnk"
target=$(python3 "$here/lnk-target.py" "$lnk") || fail "cannot read the shortcut's target"
target_unix=$(wine_path -u "$target")
[[ $(realpath "$target_unix") == $(realpath "$appdir/Contolesto.exe") ]] \
    || fail "the shortcut points at $target, not the installed program"
pass "Start-menu shortcut to $target"

echo "== the program"
cd "$appdir"
wine_start wine "$target" >"$tmp/program.log" 2>&1
program=$WINE_PID
window=$(wine_window Contolesto) || fail "no window named Contolesto"

# The outer bounds: the client's X window and openbox's frame around it.
outer() {
    local x y w h l r t b
    read -r x y w h < <(xwininfo -id "$window" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
        /Width:/ {w=$NF} /Height:/ {h=$NF} END {print x, y, w, h}')
    read -r l r t b < <(xprop -id "$window" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
    echo "$((x - ${l:-0})) $((y - ${t:-0})) $((w + ${l:-0} + ${r:-0})) $((h + ${t:-0} + ${b:-0}))"
}
want=$(designed fmContolesto)
bounds_right() { [[ $(outer) == "$want" ]]; }
if ! waited 10 bounds_right; then
    check_failed "the window's outer bounds are $(outer) (left top width height), not $want; frame $(xprop -id "$window" _NET_FRAME_EXTENTS)"
else
    pass "window at left, top, width, height $(outer), the frame inside"
fi
xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window" 2>/dev/null || true
sleep 0.5
import -window root "$shots/wine-window.png"
# Wine draws the frame inside the X window: where the client area begins
# on the screen.
import -window root -depth 8 "rgb:$tmp/screen.rgb"
read -r gl gt gw _ < <(designed RadioGroup1)
read -r cx cy < <(python3 "$here/client-origin.py" "$tmp/screen.rgb" 1024 768 "$gl" "$gt" "$gw") \
    || fail "cannot find the client area on the screen"
echo "client area at $cx,$cy on the screen"

# A control's part of the client area, enlarged for the OCR.
ocr() { # control psm [extra tesseract options]
    local name=$1 psm=$2; shift 2
    local l t w h
    read -r l t w h < <(designed "$name")
    import -window root "$tmp/screen.png"
    convert "$tmp/screen.png" -crop "${w}x${h}+$((l + cx))+$((t + cy))" +repage -scale 300% -colorspace Gray \
        "$tmp/$name.png"
    tesseract "$tmp/$name.png" - --psm "$psm" "$@" 2>/dev/null | tr -s ' \n' ' ' | sed 's/^ //; s/ $//' || true
}
# A choice's number: right of its round mark, its 32-pixel digits higher
# than the smallest choice.
ocr_choice() { # number
    local l t w h
    read -r l t w h < <(designed "RadioButton$1")
    import -window root "$tmp/screen.png"
    convert "$tmp/screen.png" -crop "$((w - 22))x36+$((l + cx + 22))+$((t + cy + h / 2 - 18))" +repage \
        -resize 300% -colorspace Gray -threshold 60% -bordercolor white -border 20 "$tmp/choice$1.png"
    local text
    text=$(tesseract "$tmp/choice$1.png" - --psm 7 -c tessedit_char_whitelist=-0123456789 2>/dev/null | tr -d ' \n\f' || true)
    # A lone digit reads right only as a single character.
    if ((${#text} <= 1)); then
        text=$(tesseract "$tmp/choice$1.png" - --psm 10 -c tessedit_char_whitelist=-0123456789 2>/dev/null | tr -d ' \n\f' || true)
    fi
    echo "$text"
}
click() { # control
    local l t w h
    read -r l t w h < <(designed "$1")
    xdotool mousemove $((l + cx + w / 2)) $((t + cy + h / 2)) click 1
}

# A right and a wrong choice: the verdict of a wrong one names the right
# result; the choices are tried in turn until one is right.
# Only the characters of the verdicts: a 1 is not read as a slash.
verdict() { ocr MeRisultato 6 -c tessedit_char_whitelist='ESATORIPesto!=-0123456789' | tr -d ' '; }
judged() { [[ $(verdict) == *ESATTO!* || $(verdict) == *ERRATO!* ]]; }
echo "the choices read (OCR): $(for i in 1 2 3 4; do echo -n "$(ocr_choice $i) "; done)"
seen_right=0 seen_wrong=0
for i in 1 2 3 4; do
    click RadioButton$i
    wait_until 10 "a verdict" judged
    sleep 0.5
    v=$(verdict)
    # A division's verdict has the remainder after it ("Resto" on choice 4).
    if [[ $v =~ ^ESATTO!((RESTO|Resto)=[0-9]+)?$ ]]; then
        seen_right=1
        pass "choice $i: '$v'"
        import -window root "$shots/wine-verdict-right.png"
        ((seen_wrong)) && break
    elif [[ $v =~ ^ERRATO!RISPOSTAESATTA=-?[0-9]+(RESTO=[0-9]+)?$ ]]; then
        seen_wrong=1
        pass "choice $i: '$v'"
        import -window root "$shots/wine-verdict-wrong.png"
        ((seen_right)) && break
    else
        fail "the verdict reads '$v'"
    fi
done
((seen_right && seen_wrong)) || fail "not both a right and a wrong verdict"

# AIUTO: the eight help lines over the verdict, the last one in sight.
click BitBtn1
help_shows() { [[ $(ocr MemoHelp 6) == *"premi ESCI"* ]]; }
wait_until 10 "the help's last line" help_shows
pass "AIUTO shows the help down to its last line"
import -window root "$shots/wine-help.png"

# Operand boxes: a hexadecimal form is a number; letters are not.
count_named() { xdotool search --onlyvisible --name '^Contolesto$' 2>/dev/null | wc -l; }
leave_first_operand_holding() { # text
    click EdprimoOperando
    xdotool key ctrl+a
    xdotool type --delay 50 "$1"
    xdotool key Tab
}
leave_first_operand_holding x1
sleep 1
[[ $(count_named) == 1 ]] || fail "x1 (hexadecimal 1) brought an error box"
pass "x1 is taken as a number: no error box"
leave_first_operand_holding abc
two_named() { (($(count_named) >= 2)); }
wait_until 10 "the error box" two_named
sleep 1
[[ $(count_named) == 2 ]] || fail "$(( $(count_named) - 1 )) error boxes, not one"
box=$(xdotool search --onlyvisible --name '^Contolesto$' | grep -vx "$window" | head -n 1)
import -window root "$shots/wine-errorbox.png"
import -window root "$tmp/screen.png"
read -r bx by bw bh < <(xwininfo -id "$box" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
    /Width:/ {w=$NF} /Height:/ {h=$NF} END {print x, y, w, h}')
convert "$tmp/screen.png" -crop "${bw}x${bh}+${bx}+${by}" +repage -scale 300% -colorspace Gray "$tmp/box.png"
message=$(tesseract "$tmp/box.png" - --psm 6 2>/dev/null | tr -s ' \n\f' ' ' || true)
# OCR of the box's small type is loose about blanks and the letter c; the
# exact text is the widget tests' (tst_errorbox, under Wine too).
squeezed=$(tr -d ' ' <<<"$message")
[[ $squeezed == *ab*"isnotavalidintegervalue."* ]] || fail "the error box says '$message'"
pass "one error box titled Contolesto: $message"
# Modal: a press on the main window does nothing while the box is up.
click Button1
sleep 0.5
kill -0 "$program" 2>/dev/null || fail "ESCI worked behind the modal error box"
[[ $(count_named) == 2 ]] || fail "the error box went away on a press on the main window"
xdotool windowactivate --sync "$box" 2>/dev/null || xdotool windowfocus --sync "$box" 2>/dev/null || true
xdotool key Return
one_named() { (($(count_named) == 1)); }
wait_until 10 "the error box to close" one_named
# The focus is back in the box with its text selected: typing replaces it.
sleep 0.5
xdotool type --delay 50 "7"
import -window root "$shots/wine-after-errorbox.png"
read -r l t w h < <(designed EdprimoOperando)
convert "$shots/wine-after-errorbox.png" -crop "30x$((h - 8))+$((l + cx + 4))+$((t + cy + 4))" +repage \
    -resize 300% -colorspace Gray -threshold 60% -bordercolor white -border 20 "$tmp/first.png"
first=$(tesseract "$tmp/first.png" - --psm 10 -c tessedit_char_whitelist=0123456789abcx 2>/dev/null | tr -d ' \n\f' || true)
[[ $first == 7 ]] || fail "after the error box the first operand reads '$first', not 7"
pass "the focus went back to the first operand with its text selected"

click Button1
status=0
wine_wait "$program" || status=$?
[[ $status == 0 ]] || fail "ESCI ended the program with $status"
pass "ESCI ended the program with 0"

echo "== the uninstaller, silently"
cd /
wine_run wine "$appdir/Uninstall.exe" /S || fail "the uninstaller ended with $?"
[[ ! -e $appdir ]] || fail "left behind: $(find "$appdir")"
[[ ! -e $lnk ]] || fail "the Start-menu shortcut is left behind"
if wine_call wine reg query "$key" >/dev/null 2>&1; then fail "the uninstall key is left behind"; fi
snapshot >"$tmp/after"
left=$(comm -13 "$tmp/before" "$tmp/after")
# Wine's own: the uninstaller's copy of itself in TEMP, which Windows removes
# at the next start, and the keys Wine writes for any program it has run.
left=$(grep -v -i -e '^./users/[^/]*/AppData/Local/Temp/' -e '^\[Software\\\\Wine' <<<"$left" || true)
[[ -z $left ]] || fail "left behind in the prefix: $left"
pass "nothing of Contolesto left: no file, shortcut or HKCU key"
((failed == 0)) || fail "some checks failed (above)"
