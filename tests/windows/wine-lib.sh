# shellcheck shell=bash
# SPDX-FileCopyrightText: 2026 Contolesto developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The steps of the tests under Wine, each written once, and every Wine call
# and wait with a time limit, beside those of every script (../steps.sh,
# sourced with it: fail, pass, start_xvfb, spawn ...). Sourced, not run; it
# starts nothing by itself.
#
#   wine_session          the test's session (session_begin: $tmp and its
#                         end), which ends every prefix it used first
#   wine_use PREFIX       Wine's settings, with PREFIX for what follows
#   wine_prefix_new PREFIX [NAME=VALUE...]   a fresh prefix (an old one
#                         there removed), with Wine's X11 settings
#   wine_prefix_remove PREFIX its processes ended, its folders removed
#   wine_call CMD...      a Wine command (wine, msiexec, ...) run to its end
#   wine_run CMD...       the same, then the prefix idle again
#   wine_msiexec ACTION MSI LOG   msiexec ACTION MSI /qn with a log, run
#   wine_start CMD...; wine_wait PID   a Wine program in the background
#   wine_window TITLE     the X window of a program, once it shows
#   wine_idle             until no process of the prefix runs
#   wine_end [PREFIX]     the prefix's processes ended
#   wine_path -u|-w PATH  a path in the other system's form
#   wine_user_dir         the folder of the prefix's user
#
# Each call and wait ends within CONTOLESTO_WINE_LIMIT seconds (120 unless
# set; each step takes under 15 s here), and a prefix's making within 180
# (it takes about 11 s here). One that does not is stopped and named, with
# what still runs in the prefix then; the prefix's processes are ended, and
# the test fails. Only the test's own prefixes' processes are ever ended
# (`wineserver -k` with their WINEPREFIX), and only what the test started
# is stopped (by its pid).

# shellcheck source=tests/steps.sh
. "$(dirname "${BASH_SOURCE[0]}")/../steps.sh"
# The tests under Wine are run by scripts/windows.sh, which has installed
# every tool they need: one that is missing is a failure.
steps_missing=fail
steps_setup="bash scripts/dev.sh windows"

wine_limit=${CONTOLESTO_WINE_LIMIT:-120}
wine_boot_limit=180
[[ $wine_limit =~ ^[1-9][0-9]*$ ]] || fail "CONTOLESTO_WINE_LIMIT=$wine_limit is not a number of seconds"
# A hang's message reaches the test's own standard error, past a caller's
# 2>/dev/null.
exec {wine_stderr}>&2
wine_prefixes=()

# The test's session (session_begin), at whose end every prefix it used is
# ended before its children are stopped and $tmp is removed.
wine_session() {
    session_begin
    steps_at_end+=(wine_end_all)
}
wine_end_all() {
    local prefix
    for prefix in "${wine_prefixes[@]}"; do wine_end "$prefix"; done
}

# Wine's settings, for PREFIX: its log quiet; no .desktop or menu files
# (winemenubuilder), no Mono or Gecko installer; the server's folder, which
# Wine puts in TMPDIR, in PREFIX.tmp; a home of its own in PREFIX.home (a
# prefix's user folders link into it). Nothing of it goes to a Wayland
# desktop.
wine_use() { # prefix
    [[ $1 == /* ]] || fail "wine_use: $1 is not an absolute path"
    export WINEPREFIX=$1
    export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
    export TMPDIR=$1.tmp HOME=$1.home
    export XDG_CONFIG_HOME=$HOME/.config XDG_DATA_HOME=$HOME/.local/share XDG_CACHE_HOME=$HOME/.cache
    unset WAYLAND_DISPLAY
    mkdir -p "$TMPDIR" "$HOME" || fail "cannot make $TMPDIR and $HOME"
    [[ " ${wine_prefixes[*]} " == *" $1 "* ]] || wine_prefixes+=("$1")
}

# The Windows programs of the prefix still running, by name and pid: the
# Wine processes whose environment names this WINEPREFIX (read from /proc;
# Wine's server is not one).
wine_processes() {
    local proc exe words word found=()
    for proc in /proc/[0-9]*; do
        mapfile -d '' -t words 2>/dev/null <"$proc/environ" || continue
        for word in "${words[@]}"; do [[ $word != "WINEPREFIX=$WINEPREFIX" ]] || break; done
        [[ ${word:-} == "WINEPREFIX=$WINEPREFIX" ]] || continue
        exe=$(readlink "$proc/exe" 2>/dev/null) || continue
        [[ ${exe##*/} == wine* ]] || continue
        mapfile -d '' -t words 2>/dev/null <"$proc/cmdline" || continue
        [[ ${words[*]} =~ ([^\\/]+\.[Ee][Xx][Ee]) ]] && found+=("${BASH_REMATCH[1]} (${proc#/proc/})")
    done
    echo "${found[*]}"
}

# A command as a message names it: its paths by their last part.
wine_named() { # command...
    local arg words=()
    for arg; do
        if [[ $arg == /*/* ]]; then arg=${arg##*/}; elif [[ $arg =~ ^[A-Za-z]:\\ ]]; then arg=${arg##*\\}; fi
        words+=("$arg")
    done
    echo "${words[*]}"
}

# What did not end in time: named, with the prefix's processes that still
# run once it is stopped; the prefix's processes ended; the test fails.
wine_hung() { # what
    local running
    running=$(wine_processes)
    echo "FAIL: $1 did not end within $wine_limit s (in the prefix $WINEPREFIX)${running:+; still running: $running}" \
        >&"$wine_stderr"
    wine_end
    exit 1
}

# The command (with its input from /dev/null), ended after the limit, and
# killed with this shell however it ends.
wine_timed() {
    setpriv --pdeathsig KILL -- timeout --kill-after=5 "$wine_limit" setpriv --pdeathsig KILL -- "$@" </dev/null
}
# timeout's statuses when the limit was reached (TERM, then KILL).
wine_timed_out() { # status start
    (($1 == 124 || $1 == 137)) && ((SECONDS - $2 >= wine_limit))
}

# A Wine command run to its end; answers with its status (cut to 8 bits,
# as every exit status on Linux: 1603 reads 67).
wine_call() { # command...
    local start=$SECONDS status=0
    wine_timed "$@" || status=$?
    if wine_timed_out "$status" "$start"; then wine_hung "$(wine_named "$@")"; fi
    return "$status"
}

# The prefix idle: every process of it ended (wineserver -w).
wine_idle() {
    local start=$SECONDS status=0
    wine_timed wineserver -w || status=$?
    if wine_timed_out "$status" "$start"; then wine_hung "the prefix's processes"; fi
    return 0
}

# A Wine command run to its end, and then the prefix idle: what an installer
# starts (the uninstaller's copy, msiexec's server) has ended too. Answers
# with the command's status.
wine_run() { # command...
    local status=0
    wine_call "$@" || status=$?
    wine_idle
    return "$status"
}

# msiexec ACTION (/i, /x) on MSI, silently (/qn), with its verbose log in
# LOG; both are Linux paths; then any PROPERTY=value for the package.
# Answers with msiexec's status.
wine_msiexec() { # action msi log [PROPERTY=value...]
    local status=0
    wine_run wine msiexec "$1" "Z:${2//\//\\}" /qn /l*v "Z:${3//\//\\}" "${@:4}" || status=$?
    return "$status"
}

# A Wine program started in the background, a child (spawn), for a test to
# work with its windows; sets WINE_PID. Its end is met by wine_wait, which
# waits for it within the limit.
declare -gA wine_what
wine_start() { # command...
    spawn "$@" </dev/null
    WINE_PID=$CHILD_PID
    wine_what[$WINE_PID]=$(wine_named "$@")
}
# The program's status, once it has ended.
wine_wait() { # pid
    local pid=$1 end=$((SECONDS + wine_limit))
    while child_running "$pid"; do
        ((SECONDS < end)) || wine_hung "${wine_what[$pid]:-the process $pid}"
        sleep 0.1
    done
    wait "$pid"
}

# The X window titled TITLE, once a program shows it (within the limit):
# its id. (A search that meets a window as it goes is tried again.)
wine_window() { # title
    local end=$((SECONDS + wine_limit)) ids
    until ids=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null) && [[ -n $ids ]]; do
        ((SECONDS < end)) || return 1
        sleep 0.1
    done
    echo "${ids%%$'\n'*}"
}

# The processes of PREFIX (the one in use unless named) ended, and its
# server gone.
wine_end() { # [prefix]
    local prefix=${1:-${WINEPREFIX:-}}
    [[ -n $prefix && -d $prefix ]] || return 0
    WINEPREFIX=$prefix TMPDIR=$prefix.tmp timeout --kill-after=5 "$wine_limit" wineserver -k 2>/dev/null || true
    WINEPREFIX=$prefix TMPDIR=$prefix.tmp timeout --kill-after=5 "$wine_limit" wineserver -w 2>/dev/null || true
}

# A fresh prefix at PREFIX, with the settings of Wine's X11 driver given
# as NAME=VALUE, used for what follows (wine_use); one there before is
# removed first. Its making has a limit of its own.
wine_prefix_new() { # prefix [name=value...]
    local prefix=$1 setting status=0
    shift
    local wine_limit=$wine_boot_limit
    wine_prefix_remove "$prefix"
    wine_use "$prefix"
    wine_call wineboot --init >"$TMPDIR/wineboot.log" 2>&1 || status=$?
    # Only the 64-bit half is installed: its message about syswow64 is not news.
    grep -v -e syswow64 -e '^$' "$TMPDIR/wineboot.log" >&2 || true
    ((status == 0)) || fail "wineboot --init ended with $status in $prefix"
    for setting; do
        wine_call wine reg add 'HKCU\Software\Wine\X11 Driver' /v "${setting%%=*}" /t REG_SZ /d "${setting#*=}" /f \
            >/dev/null || fail "cannot set Wine's X11 setting $setting"
    done
    wine_idle
    # The server writes the registry out as it ends.
    [[ -f $prefix/system.reg ]] || fail "no Wine prefix made in $prefix"
}

# The prefix at PREFIX ended and removed, with its server's folder and its
# home. A folder there that is not a Wine prefix (nor an empty one, nor
# one that wineboot began) is refused, not removed.
wine_prefix_remove() { # prefix
    local prefix=$1
    [[ $prefix == /* && $prefix != / ]] || fail "wine_prefix_remove: $prefix is not an absolute path"
    if [[ -e $prefix ]]; then
        [[ -f $prefix/system.reg || -d $prefix/dosdevices || -z $(ls -A "$prefix") ]] \
            || fail "$prefix is not a Wine prefix: not removed"
        wine_end "$prefix"
    fi
    rm -rf "$prefix" "$prefix.tmp" "$prefix.home"
}

# PATH in the other system's form: -u a Windows path as a Linux one, -w the
# other way.
wine_path() { # -u|-w path
    local out
    out=$(wine_call wine winepath "$1" "$2" 2>/dev/null) || return 1
    echo "${out%$'\r'}"
}

# The folder of the prefix's user (drive_c/users/NAME), the one that is not
# Public.
wine_user_dir() {
    local dir
    for dir in "$WINEPREFIX"/drive_c/users/*; do
        if [[ -d $dir && ${dir##*/} != Public ]]; then
            echo "$dir"
            return 0
        fi
    done
    fail "no user's folder in $WINEPREFIX/drive_c/users"
}
