#!/bin/bash
# SPDX-FileCopyrightText: 2026 Contolesto developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Contolesto as a school's administrator deploys it to a lab, under Wine in
# a private Xvfb, each installer kind in a fresh prefix:
#   - the MSI: msiexec /i /qn with a log; the files in Program Files, the
#     package's per-machine scope, the shortcut (with the product's icon),
#     the HKLM "Apps" entry, the program started from the shortcut's target
#     and its window shown; the higher version installed over it (one
#     installation, one shortcut, one entry, the new version's files only);
#     the installer for all users refused over it; the lower version
#     refused with its message; msiexec /x /qn leaving nothing new in the
#     prefix but what Wine itself writes; INSTALLDIR inside Program Files
#     taken, and every folder outside it refused;
#   - the NSIS installer: /S /AllUsers, the same checks with the all-users
#     Start menu; the higher version with /S alone (an administrator gets
#     the all-users way) over it; the MSI refused over that; the
#     uninstaller named by the entry; /D= for all users inside Program
#     Files, and every folder outside it refused, an earlier installation
#     in such a folder included; then /S
#     /CurrentUser and its upgrade, the way of a teacher's own PC; the
#     prefix checked the same way after each uninstall.
# OLD and NEW are build folders of two versions, NEW's higher; each holds
# its Contolesto-VERSION-win64.exe and .msi and the trees they were made
# from (CPack's staging for the installer, msi/root for the MSI). With CA,
# a certificate that NEW was signed with, the program and the uninstaller
# that NEW's installers put on the disk are verified against it. Any failed
# check fails the script; every process it starts ends with it, and every
# Wine step within its limit (wine-lib.sh).
#   lab.sh OLD_BUILD NEW_BUILD [CA.pem]
set -euo pipefail
old_build=$(realpath "$1")
new_build=$(realpath "$2")
ca=${3:+$(realpath "$3")}
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/windows/wine-lib.sh
. "$here/wine-lib.sh"
need Xvfb xdotool wine wineserver wineboot msiinfo osslsigncode setpriv python3

version_of() { sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$1/CMakeCache.txt"; }
old_version=$(version_of "$old_build")
new_version=$(version_of "$new_build")
[[ -n $old_version && -n $new_version && $old_version != "$new_version" ]] \
    || fail "two different versions wanted, not '$old_version' and '$new_version'"
old_exe=$old_build/Contolesto-$old_version-win64.exe new_exe=$new_build/Contolesto-$new_version-win64.exe
old_msi=$old_build/Contolesto-$old_version-win64.msi new_msi=$new_build/Contolesto-$new_version-win64.msi
old_nsis_tree=$old_build/_CPack_Packages/win64/NSIS/Contolesto-$old_version-win64
new_nsis_tree=$new_build/_CPack_Packages/win64/NSIS/Contolesto-$new_version-win64
old_msi_tree=$old_build/msi/root new_msi_tree=$new_build/msi/root
for f in "$old_exe" "$old_msi" "$new_exe" "$new_msi"; do [[ -f $f ]] || fail "no $f"; done
for d in "$old_nsis_tree" "$old_msi_tree" "$new_nsis_tree" "$new_msi_tree"; do [[ -d $d ]] || fail "no $d"; done

wine_session
start_xvfb 1024x768

fresh_prefix() { # name
    wine_prefix_new "$tmp/$1"
    drive=$WINEPREFIX/drive_c
    user_dir=$(wine_user_dir)
    user_menu=$user_dir/AppData/Roaming/Microsoft/Windows/Start\ Menu/Programs
    common_menu=$drive/ProgramData/Microsoft/Windows/Start\ Menu/Programs
    program_files=$drive/Program\ Files
}
# What is in the prefix: its files (Windows' own folder but for the
# installer's cache, Windows\Installer) and the keys of both hives. A
# prefix's user folders link to $HOME: links are listed, not followed.
snapshot() {
    (cd "$drive" && find . -path ./windows/Installer -prune -o -path ./windows -prune -o \( -type f -o -type l \) -print
     if [[ -d windows/Installer ]]; then find ./windows/Installer \( -type f -o -type l \) -print; fi) | sort
    grep -a '^\[' "$WINEPREFIX/user.reg" | sed 's/\] [0-9]*$/]/; s/^/HKCU/' | sort
    grep -a '^\[' "$WINEPREFIX/system.reg" | sed 's/\] [0-9]*$/]/; s/^/HKLM/' | sort
}
# Whatever is new since the snapshot in FILE, but what Wine writes for any
# program it runs (its own keys; its consoles' settings, HKCU\Console, which
# Windows always has; an uninstaller's copy of itself in TEMP, which
# Windows removes at the next start), and the empty top keys of
# Windows Installer's own registration, which Windows always has (a
# product's keys below them are not let through).
left_since() { # file
    snapshot >"$tmp/after"
    comm -13 "$1" "$tmp/after" | grep -v -i -E -e '^./users/[^/]*/AppData/Local/Temp/' -e '^./users/[^/]*/Temp/' \
        -e '^HKCU\[Software\\\\Wine' -e '^HKLM\[Software\\\\Wine' -e '^HKCU\[Console\]$' \
        -e '^HKLM\[Software\\\\(Classes|Microsoft\\\\Windows\\\\CurrentVersion)\\\\Installer(\\\\UserData\\\\S-1-5-18)?(\\\\[A-Za-z]+)?\]$' || true
}

# The installed folder holds exactly the files of TREE (and EXTRA), with
# the same contents: a version's own files, none of another's.
same_files() { # installed-dir tree what [extra...]
    local dir=$1 tree=$2 what=$3; shift 3
    (cd "$dir" && find . -type f | sort) >"$tmp/installed"
    { (cd "$tree" && find . -type f); if (($#)); then printf '%s\n' "$@"; fi; } | sort >"$tmp/expected"
    diff "$tmp/expected" "$tmp/installed" >"$tmp/diff" || fail "$what: the installed files differ from its own (< missing, > not its own): $(cat "$tmp/diff")"
    local f
    while read -r f; do
        cmp -s "$tree/$f" "$dir/$f" || fail "$what: $f is not its own"
    done < <(cd "$tree" && find . -type f)
    pass "$what: exactly its $(wc -l <"$tmp/installed") files in $(wine_path -w "$dir")"
}

# The installed programs are the signed ones (NEW, when CA is given).
signed() { # what files...
    local what=$1 f; shift
    [[ -n $ca ]] || return 0
    for f in "$@"; do
        osslsigncode verify -CAfile "$ca" -in "$f" >"$tmp/verify" 2>&1 \
            || fail "$what: $(basename "$f") as installed is not signed by the test's certificate: $(tail -n 5 "$tmp/verify")"
    done
    pass "$what: signed as installed: $(for f in "$@"; do echo -n "$(basename "$f") "; done)"
}

# Every Start-menu shortcut named Contolesto in the prefix: there must be
# exactly one, at WHERE, pointing at the installed program. Sets target.
one_shortcut() { # where installed-exe what
    local where=$1 exe=$2 what=$3 found
    found=$(cd "$drive" && find . -path ./windows -prune -o -iname 'Contolesto.lnk' -print)
    [[ $(wc -l <<<"$found") == 1 && -n $found ]] || fail "$what: not one Start-menu shortcut but: ${found:-none}"
    [[ $(realpath "$drive/$found") == $(realpath "$where") ]] || fail "$what: the shortcut is $found, not $where"
    target=$(python3 "$here/lnk-target.py" "$where") || fail "$what: cannot read the shortcut's target"
    [[ $(realpath "$(wine_path -u "$target")") == $(realpath "$exe") ]] \
        || fail "$what: the shortcut points at $target, not the installed program"
    pass "$what: one Start-menu shortcut, $(cd "$drive" && realpath --relative-to=. "$where"), to $target"
}

# The "Apps" entries of a hive that are Contolesto's: their key names.
entries() { # hive
    { wine_call wine reg query "$1\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall" /s 2>/dev/null || true; } | tr -d '\r' \
        | awk '/^HKEY_/ {key = $0} /^ +DisplayName +REG_SZ +Contolesto$/ {print key}'
}
# Exactly one entry, under HIVE (HKLM unless named), for VERSION; none
# under the other hive. Sets entry.
one_entry() { # version what [hive]
    local version=$1 what=$2 hive=${3:-HKLM} other found
    if [[ $hive == HKLM ]]; then other=HKCU; else other=HKLM; fi
    found=$(entries "$other")
    [[ -z $found ]] || fail "$what: an entry under $other: $found"
    found=$(entries "$hive")
    [[ $(wc -l <<<"$found") == 1 && -n $found ]] || fail "$what: not one entry under $hive but: ${found:-none}"
    entry=$found
    wine_call wine reg query "$entry" >"$tmp/entry" 2>/dev/null || fail "$what: cannot read $entry"
    tr -d '\r' <"$tmp/entry" >"$tmp/entry.txt"
    grep -qE "^ +DisplayVersion +REG_SZ +$version$" "$tmp/entry.txt" || fail "$what: the entry is not for $version: $(cat "$tmp/entry.txt")"
    grep -qE '^ +Publisher +REG_SZ +Contolesto developers$' "$tmp/entry.txt" || fail "$what: the entry names no publisher"
    pass "$what: one entry for Apps, $entry, version $version"
}
value() { awk -v n="$1" '$1 == n { $1 = ""; $2 = ""; sub(/^ +/, ""); print }' "$tmp/entry.txt"; }

# The program as the Start menu starts it (in its folder): its window
# shown, then ended with the prefix's processes.
runs() { # target what
    local target=$1 what=$2 exe
    exe=$(wine_path -u "$target")
    wine_start env -C "$(dirname "$exe")" wine "$target" >"$tmp/program.log" 2>&1
    wine_window Contolesto >/dev/null || fail "$what: no window named Contolesto from $target ($(cat "$tmp/program.log"))"
    wine_end
    wine_wait "$WINE_PID" || true
    pass "$what: the program from the shortcut's target shows its window"
}

echo "== the MSI, as Group Policy or Intune installs it"
fresh_prefix msi
snapshot >"$tmp/before"
property() { # msi name
    msiinfo export "$1" Property | tr -d '\r' | awk -F'\t' -v n="$2" '$1 == n {print $2}'
}
[[ $(property "$old_msi" ALLUSERS) == 1 && $(property "$new_msi" ALLUSERS) == 1 ]] \
    || fail "the MSI's Property table has no ALLUSERS 1"
pass "the packages are per machine (Property ALLUSERS 1)"
old_code=$(property "$old_msi" ProductCode) new_code=$(property "$new_msi" ProductCode)
[[ -n $old_code && $(property "$old_msi" UpgradeCode) == "$(property "$new_msi" UpgradeCode)" ]] \
    || fail "the two versions' MSIs have different upgrade codes"
[[ $old_code != "$new_code" ]] || fail "the two versions' MSIs have the same product code"
msiinfo export "$old_msi" Component | tr -d '\r' | tail -n +4 | cut -f 1,2 | sort >"$tmp/old-components"
msiinfo export "$new_msi" Component | tr -d '\r' | tail -n +4 | cut -f 1,2 | sort >"$tmp/new-components"
[[ -n $(comm -12 "$tmp/old-components" "$tmp/new-components") ]] \
    || fail "no component keeps its GUID from $old_version to $new_version"
changed=$(join -t $'\t' "$tmp/old-components" "$tmp/new-components" | awk -F'\t' '$2 != $3') || true
[[ -z $changed ]] || fail "components whose GUID changed between versions: $changed"
pass "one upgrade code, a product code per version, every component's GUID the same in both"

cp "$old_msi" "$tmp/old.msi"
cp "$new_msi" "$tmp/new.msi"
status=0
wine_msiexec /i "$tmp/old.msi" "$tmp/install-old.log" || status=$?
((status == 0)) || fail "msiexec /i $old_version /qn ended with $status: $(tail -n 20 "$tmp/install-old.log")"
# Return value 1: the action succeeded.
grep -aqE '^Action ended [0-9:]+: INSTALL\. Return value 1\.' "$tmp/install-old.log" \
    || fail "the /l*v log says no install: $(tail -n 5 "$tmp/install-old.log")"
pass "msiexec /i $old_version /qn, logged by /l*v ($(wc -l <"$tmp/install-old.log") lines)"
appdir=$program_files/Contolesto
[[ -d $appdir ]] || fail "nothing in Program Files\\Contolesto"
same_files "$appdir" "$old_msi_tree" "MSI $old_version"
# Wine 8.0's msiexec puts ProgramMenuFolder in the user's profile whatever
# ALLUSERS says; the package's own scope is checked above.
one_shortcut "$user_menu/Contolesto.lnk" "$appdir/Contolesto.exe" "MSI $old_version"
icon=$(python3 "$here/lnk-target.py" --icon "$user_menu/Contolesto.lnk") || fail "the shortcut has no icon"
cmp -s "$(wine_path -u "$icon")" "$here/../../packaging/windows/contolesto.ico" \
    || fail "the shortcut's icon $icon is not the program's"
pass "the shortcut's icon is the program's ($icon)"
one_entry "$old_version" "MSI $old_version"
[[ $entry == *"\\$old_code" ]] || fail "the entry $entry is not the product's, $old_code"
size=$(value Size)
[[ $size =~ ^[0-9]+$ && $size -gt 1000 ]] || fail "the entry gives no size in kB: '$size'"
# Windows Installer keeps the "Apps" icon with the product's registration.
product_icon=$(wine_call wine reg query 'HKLM\Software\Classes\Installer\Products' /s 2>/dev/null | tr -d '\r' \
    | awk '$1 == "ProductIcon" {$1 = ""; $2 = ""; sub(/^ +/, ""); print}')
if [[ -z $product_icon ]] || ! cmp -s "$(wine_path -u "$product_icon")" "$here/../../packaging/windows/contolesto.ico"; then
    fail "no product icon registered, or not the program's: '$product_icon'"
fi
pass "the entry's publisher, version $old_version, size $size kB, icon $product_icon"
runs "$target" "MSI $old_version"

status=0
wine_msiexec /i "$tmp/new.msi" "$tmp/install-new.log" || status=$?
((status == 0)) || fail "msiexec /i $new_version /qn over $old_version ended with $status: $(tail -n 20 "$tmp/install-new.log")"
pass "msiexec /i $new_version /qn over $old_version"
same_files "$appdir" "$new_msi_tree" "MSI $new_version over $old_version"
signed "MSI $new_version" "$appdir/Contolesto.exe"
one_shortcut "$user_menu/Contolesto.lnk" "$appdir/Contolesto.exe" "MSI $new_version over $old_version"
one_entry "$new_version" "MSI $new_version over $old_version"
[[ $entry == *"\\$new_code" ]] || fail "the entry $entry is not the new product's, $new_code"
runs "$target" "MSI $new_version over $old_version"

# The installer for all users would go into the same folder: it refuses.
cp "$new_exe" "$tmp/setup-new.exe"
status=0
wine_run wine "$tmp/setup-new.exe" /S /AllUsers || status=$?
((status == 1638 % 256)) || fail "the installer for all users over the MSI ended with $status, not 1638 (102)"
same_files "$appdir" "$new_msi_tree" "MSI $new_version after the installer for all users was refused"
one_entry "$new_version" "MSI $new_version after the installer for all users was refused"
pass "the installer for all users refuses to install over the MSI (1638)"

status=0
wine_msiexec /i "$tmp/old.msi" "$tmp/downgrade.log" || status=$?
((status == 1603 % 256)) || fail "msiexec /i $old_version over $new_version ended with $status, not 1603 (67)"
grep -aq "^Property(S): WIX_DOWNGRADE_DETECTED = $new_code" "$tmp/downgrade.log" \
    || fail "the log of the refused downgrade does not name the newer product: $(tail -n 20 "$tmp/downgrade.log")"
if grep -aqE '^Action ended [0-9:]+: INSTALL\. Return value 1\.' "$tmp/downgrade.log"; then
    fail "the log of the refused downgrade says it installed"
fi
# Windows shows this message, and writes it in the log; Wine's msiexec does
# neither with /qn: it is read from the package.
message=$(msiinfo export "$old_msi" LaunchCondition | tr -d '\r' \
    | awk -F'\t' '$1 == "NOT WIX_DOWNGRADE_DETECTED" {print $2}')
[[ $message == *"versione più recente"* ]] || fail "the refusal's message is '$message'"
same_files "$appdir" "$new_msi_tree" "MSI $new_version after $old_version was refused"
one_entry "$new_version" "MSI $new_version after $old_version was refused"
pass "$old_version over $new_version refused (msiexec ended with 1603), with the message: $message"

status=0
wine_msiexec /x "$tmp/new.msi" "$tmp/remove.log" || status=$?
((status == 0)) || fail "msiexec /x /qn ended with $status: $(tail -n 20 "$tmp/remove.log")"
left=$(left_since "$tmp/before")
[[ -z $left ]] || fail "left behind by the MSI in the prefix: $left"
pass "msiexec /x /qn left nothing of Contolesto: no file, shortcut, cached package or key"

# A folder given to the MSI (INSTALLDIR): inside Program Files it is taken,
# and its uninstall leaves nothing; anywhere else, or with ".." in it, the
# package refuses (1603) and installs nothing.
status=0
wine_msiexec /i "$tmp/new.msi" "$tmp/install-folder.log" 'INSTALLDIR=C:\Program Files\Scuola\Contolesto' || status=$?
((status == 0)) || fail "msiexec /i INSTALLDIR=C:\\Program Files\\Scuola\\Contolesto ended with $status: $(tail -n 20 "$tmp/install-folder.log")"
same_files "$program_files/Scuola/Contolesto" "$new_msi_tree" "MSI $new_version, INSTALLDIR inside Program Files"
[[ ! -e $appdir ]] || fail "INSTALLDIR inside Program Files installed into Program Files\\Contolesto as well"
# (Wine 8.0's msiexec /x resolves the folder afresh from the package, not
# from where its components went, and would leave them: it is told again.)
status=0
wine_msiexec /x "$tmp/new.msi" "$tmp/remove-folder.log" 'INSTALLDIR=C:\Program Files\Scuola\Contolesto' || status=$?
((status == 0)) || fail "msiexec /x after INSTALLDIR= ended with $status: $(tail -n 20 "$tmp/remove-folder.log")"
left=$(left_since "$tmp/before")
[[ -z $left ]] || fail "left behind by the MSI installed with INSTALLDIR= in the prefix: $left"
pass "and msiexec /x left nothing of it"
for folder in 'C:\Contolesto' 'C:\Program Files\..\Contolesto' 'C:\Program Files\Scuola\..\..\Contolesto' \
              'C:\Program Files/../Contolesto' 'C:\Program Files\.' "C:\\Program Files\\\\" \
              'C:\Program Files' "C:\\Program Files\\" 'C:\Program FilesX\Contolesto' 'C:\Program Files (x86)\Contolesto' \
              'C:\users\Public\Contolesto'; do
    status=0
    wine_msiexec /i "$tmp/new.msi" "$tmp/refused.log" "INSTALLDIR=$folder" || status=$?
    ((status == 1603 % 256)) || fail "msiexec /i INSTALLDIR=$folder ended with $status, not 1603 (67): $(tail -n 20 "$tmp/refused.log")"
    left=$(left_since "$tmp/before")
    [[ -z $left ]] || fail "msiexec /i INSTALLDIR=$folder was refused but left in the prefix: $left"
done
message=$(msiinfo export "$new_msi" LaunchCondition | tr -d '\r' | awk -F'\t' '$1 ~ /INSTALLDIR/ {print $2}')
[[ $message == *"dentro Programmi"* ]] || fail "the refusal's message is '$message'"
pass "INSTALLDIR outside Program Files refused (1603), nothing installed: C:\\Contolesto, ..\\ out of Program Files, Program Files itself, its look-alikes, a user's folder; the message: $message"

echo "== the NSIS installer, as Configuration Manager or a script runs it"
wine_end
fresh_prefix nsis
snapshot >"$tmp/before"
cp "$old_exe" "$tmp/setup-old.exe"
cp "$new_exe" "$tmp/setup-new.exe"
wine_run wine "$tmp/setup-old.exe" /S /AllUsers || fail "$old_version /S /AllUsers ended with $?"
appdir=$program_files/Contolesto
[[ -d $appdir ]] || fail "/S /AllUsers installed nothing into Program Files\\Contolesto"
same_files "$appdir" "$old_nsis_tree" "NSIS $old_version /S /AllUsers" ./Uninstall.exe
one_shortcut "$common_menu/Contolesto.lnk" "$appdir/Contolesto.exe" "NSIS $old_version /S /AllUsers"
one_entry "$old_version" "NSIS $old_version /S /AllUsers"
[[ $(value InstallLocation) == 'C:\Program Files\Contolesto' ]] || fail "the entry's InstallLocation is '$(value InstallLocation)'"
estimated=$(value EstimatedSize)
[[ $estimated =~ ^0x[0-9a-fA-F]+$ && $estimated -gt 1000 ]] || fail "the entry gives no size: '$estimated'"
runs "$target" "NSIS $old_version /S /AllUsers"

# An administrator's silent run is for all users without being told.
wine_run wine "$tmp/setup-new.exe" /S || fail "$new_version /S over $old_version ended with $?"
same_files "$appdir" "$new_nsis_tree" "NSIS $new_version /S over $old_version" ./Uninstall.exe
signed "NSIS $new_version" "$appdir/Contolesto.exe" "$appdir/Uninstall.exe"
one_shortcut "$common_menu/Contolesto.lnk" "$appdir/Contolesto.exe" "NSIS $new_version /S over $old_version"
one_entry "$new_version" "NSIS $new_version /S over $old_version"
runs "$target" "NSIS $new_version /S over $old_version"

# Nor does the MSI go over it.
cp "$new_msi" "$tmp/new.msi"
status=0
wine_msiexec /i "$tmp/new.msi" "$tmp/over-nsis.log" || status=$?
((status == 1603 % 256)) || fail "the MSI over the installer's installation for all users ended with $status, not 1603 (67)"
grep -aq '^Property(S): CONTOLESTO_NSIS_FOLDER = C:\\Program Files\\Contolesto' "$tmp/over-nsis.log" \
    || fail "the MSI's log shows no search for the installer's folder: $(grep -a CONTOLESTO "$tmp/over-nsis.log")"
same_files "$appdir" "$new_nsis_tree" "NSIS $new_version after the MSI was refused" ./Uninstall.exe
one_entry "$new_version" "NSIS $new_version after the MSI was refused"
pass "the MSI refuses to install over the installer's installation for all users (msiexec ended with 1603)"

quiet=$(value QuietUninstallString)
[[ $quiet == '"C:\Program Files\Contolesto\Uninstall.exe" /S' ]] || fail "the entry's QuietUninstallString is '$quiet'"
wine_run wine 'C:\Program Files\Contolesto\Uninstall.exe' /S || fail "the uninstaller ended with $?"
left=$(left_since "$tmp/before")
[[ -z $left ]] || fail "left behind by the all-users uninstall in the prefix: $left"
pass "its QuietUninstallString left nothing of Contolesto: no file, shortcut or key"

# Another folder inside Program Files, for all users.
# NSIS takes /D= unquoted, spaces and all, as the last words of its command
# line: a folder goes to Wine word by word, or it would quote it.
wine_run wine "$tmp/setup-new.exe" /S /AllUsers '/D=C:\Program' 'Files\Scuola\Contolesto' || fail "/S /AllUsers /D= ended with $?"
appdir=$program_files/Scuola/Contolesto
[[ -d $appdir ]] || fail "/D=C:\\Program Files\\Scuola\\Contolesto installed nothing there"
[[ ! -e $program_files/Contolesto ]] || fail "/D= installed into Program Files\\Contolesto as well"
same_files "$appdir" "$new_nsis_tree" "NSIS $new_version /S /AllUsers /D=" ./Uninstall.exe
one_shortcut "$common_menu/Contolesto.lnk" "$appdir/Contolesto.exe" "NSIS $new_version /S /AllUsers /D="
one_entry "$new_version" "NSIS $new_version /S /AllUsers /D="
[[ $(value InstallLocation) == 'C:\Program Files\Scuola\Contolesto' ]] || fail "the entry's InstallLocation is '$(value InstallLocation)'"
wine_run wine 'C:\Program Files\Scuola\Contolesto\Uninstall.exe' /S || fail "the uninstaller ended with $?"
left=$(left_since "$tmp/before")
[[ -z $left ]] || fail "left behind by the uninstall from C:\\Program Files\\Scuola in the prefix: $left"
pass "and its uninstaller left nothing of Contolesto"

# For all users, any folder but one inside Program Files, which only
# administrators may change, is refused (ERROR_BAD_PATHNAME), by name or by
# the way its name resolves; nothing is installed.
for folder in 'C:\Contolesto' 'C:\Program Files\..\Contolesto' 'C:\Program Files\Scuola\..\..\Contolesto' \
              'C:\Program Files' "C:\\Program Files\\" 'C:\Program FilesX\Contolesto' 'C:\Program Files (x86)\Contolesto' \
              'C:\users\Public\Contolesto'; do
    read -ra words <<<"/D=$folder"
    status=0
    wine_run wine "$tmp/setup-new.exe" /S /AllUsers "${words[@]}" || status=$?
    ((status == 161)) || fail "/S /AllUsers /D=$folder ended with $status, not 161 (refused)"
    left=$(left_since "$tmp/before")
    [[ -z $left ]] || fail "/S /AllUsers /D=$folder was refused but left in the prefix: $left"
    [[ -z $(entries HKLM) ]] || fail "/S /AllUsers /D=$folder was refused but made an entry"
done
pass "for all users, /D= outside Program Files refused with 161, nothing installed: C:\\Contolesto, ..\\ out of Program Files, Program Files itself, its look-alikes, a user's folder"

# An earlier installation for all users in such a folder is not upgraded:
# its uninstaller, which anyone may have replaced, is not run.
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Contolesto'
wine_call wine reg add "$key" /v InstallLocation /d 'C:\Contolesto' /f >/dev/null 2>&1 || fail "cannot write $key"
wine_idle
status=0
wine_run wine "$tmp/setup-new.exe" /S /AllUsers || status=$?
((status == 161)) || fail "/S /AllUsers over an installation in C:\\Contolesto ended with $status, not 161 (refused)"
[[ -z $(cd "$drive" && find . -path ./windows -prune -o -iname 'Contolesto.lnk' -print) ]] \
    || fail "refused over C:\\Contolesto, yet a shortcut was made"
[[ ! -e $program_files/Contolesto ]] || fail "refused over C:\\Contolesto, yet installed into Program Files"
wine_call wine reg delete "$key" /f >/dev/null 2>&1 || fail "cannot remove $key"
wine_idle
left=$(left_since "$tmp/before")
[[ -z $left ]] || fail "left behind by the refused upgrade over C:\\Contolesto in the prefix: $left"
pass "for all users, an earlier installation in C:\\Contolesto is not upgraded (161): nothing installed"

# A teacher's own PC, the per-user way, upgraded the same way.
wine_run wine "$tmp/setup-old.exe" /S /CurrentUser || fail "$old_version /S /CurrentUser ended with $?"
appdir=$user_dir/AppData/Local/Programs/Contolesto
[[ -d $appdir ]] || fail "/S /CurrentUser installed nothing into %LOCALAPPDATA%\\Programs\\Contolesto"
same_files "$appdir" "$old_nsis_tree" "NSIS $old_version /S /CurrentUser" ./Uninstall.exe
wine_run wine "$tmp/setup-new.exe" /S /CurrentUser || fail "$new_version /S /CurrentUser over $old_version ended with $?"
same_files "$appdir" "$new_nsis_tree" "NSIS $new_version /S /CurrentUser over $old_version" ./Uninstall.exe
one_shortcut "$user_menu/Contolesto.lnk" "$appdir/Contolesto.exe" "NSIS $new_version /S /CurrentUser over $old_version"
one_entry "$new_version" "NSIS $new_version /S /CurrentUser over $old_version" HKCU
[[ ! -e $program_files/Contolesto ]] || fail "/S /CurrentUser put something into Program Files"
wine_run wine "$appdir/Uninstall.exe" /S || fail "the per-user uninstaller ended with $?"
left=$(left_since "$tmp/before")
[[ -z $left ]] || fail "left behind by the per-user uninstall in the prefix: $left"
pass "and the per-user uninstaller left nothing of Contolesto"
