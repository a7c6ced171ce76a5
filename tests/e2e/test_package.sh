#!/bin/bash
# SPDX-FileCopyrightText: 2026 Contolesto developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian package as a user gets it: apt installs it with its declared
# dependencies, the installed program opens its window from /usr/bin, and apt
# removes it leaving none of its files behind.
# All of that happens in a private mount namespace, without network, whose
# /usr, /etc and /var are overlays with their changes on a tmpfs, which vanish
# with the namespace: the machine's own packages, a Contolesto installed on it
# included, are never touched, and the test checks that they were not.
# usage: test_package.sh PACKAGE_DIR
set -euo pipefail
# shellcheck source=tests/e2e/lib.sh
. "$(dirname "$0")/lib.sh"

if [[ ${1-} == --inside ]]; then
    deb=$2; dbg=$3; scratch=$4
    export DEBIAN_FRONTEND=noninteractive
    mount -t tmpfs -o mode=0700 contolesto-test "$scratch" || skip "cannot mount a tmpfs in the namespace"
    # In this network namespace its X server finds display 0 free, lock file
    # or not, and would replace (then remove) the socket in /tmp/.X11-unix of
    # another server of that number, a user's desktop one included, where the
    # test shares the machine's /tmp (contained by its mark): the sockets'
    # folder is the namespace's own.
    if [[ -d /tmp/.X11-unix ]]; then
        mount -t tmpfs -o mode=1777 contolesto-x11 /tmp/.X11-unix || skip "cannot mount a tmpfs in the namespace"
    fi
    for dir in usr etc var; do
        mkdir -p "$scratch/$dir/upper" "$scratch/$dir/work"
        mount -t overlay overlay -o "lowerdir=/$dir,upperdir=$scratch/$dir/upper,workdir=$scratch/$dir/work" "/$dir" \
            || skip "cannot mount an overlay over /$dir"
    done
    cp "$deb" "$dbg" "$scratch/"
    deb=$scratch/$(basename "$deb"); dbg=$scratch/$(basename "$dbg")
    installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"; }

    if installed contolesto; then
        echo "a Contolesto is installed on this machine: it is removed in the namespace only"
        apt-get purge -y -q contolesto >"$scratch/apt.log" 2>&1 || { cat "$scratch/apt.log"; fail "apt could not remove the Contolesto already installed"; }
    fi
    # The namespace has no network: every dependency must already be on the
    # machine (bash scripts/dev.sh test installs them).
    apt-get install -y -q "$deb" >"$scratch/apt.log" 2>&1 \
        || { cat "$scratch/apt.log"; fail "apt could not install the package with its dependencies"; }
    installed contolesto || fail "apt ran but contolesto is not installed"
    # What apt changed is in the namespace's overlay, not on the machine.
    [[ -f $scratch/var/upper/lib/dpkg/status ]] || fail "apt's changes to the package database are not in the overlay"
    version=$(dpkg-deb -f "$deb" Version)
    [[ $(dpkg-query -W -f='${Version}' contolesto) == "$version" ]] || fail "the installed version is not $version"
    dpkg-deb -f "$deb" Depends | grep -q libqt6widgets6 || fail "the package does not depend on Qt Widgets"
    for f in /usr/bin/contolesto /usr/share/applications/contolesto.desktop \
             /usr/share/icons/hicolor/32x32/apps/contolesto.png /usr/share/icons/hicolor/scalable/apps/contolesto.svg \
             /usr/share/metainfo/io.github.contolesto.Contolesto.metainfo.xml \
             /usr/share/doc/contolesto/copyright /usr/share/doc/contolesto/changelog.gz \
             /usr/share/man/man1/contolesto.1.gz /usr/share/man/it/man1/contolesto.1.gz; do
        [[ -f $f ]] || fail "not installed: $f"
    done
    # The changelog's latest entry is this version, by this maintainer.
    entry=$(zcat /usr/share/doc/contolesto/changelog.gz | head -n 1)
    [[ $entry == "contolesto ($version) "* ]] || fail "the changelog's latest entry is not $version: $entry"
    trailer=$(zcat /usr/share/doc/contolesto/changelog.gz | grep -m 1 '^ -- ')
    [[ $trailer == " -- $(dpkg-deb -f "$deb" Maintainer)  "* ]] || fail "the changelog is not signed by the maintainer: $trailer"
    man -l /usr/share/man/man1/contolesto.1.gz 2>/dev/null | grep -q "mental arithmetic" || fail "man page"
    desktop-file-validate /usr/share/applications/contolesto.desktop || fail "desktop entry"
    appstreamcli validate --no-net --pedantic /usr/share/metainfo/io.github.contolesto.Contolesto.metainfo.xml \
        || fail "AppStream metadata"

    # The debug symbols in -dbgsym belong to the stripped binary: same build id.
    dpkg -i "$dbg" >"$scratch/dpkg.log" 2>&1 || { cat "$scratch/dpkg.log"; fail "dpkg could not install the -dbgsym package"; }
    id=$(readelf -n /usr/bin/contolesto | sed -n 's/.*Build ID: *//p')
    [[ -n $id ]] || fail "the installed binary has no build id"
    [[ -f /usr/lib/debug/.build-id/${id:0:2}/${id:2}.debug ]] || fail "no debug symbols for build id $id"
    echo "PASS: debug symbols for build id $id"

    files=$(dpkg-query -L contolesto contolesto-dbgsym)
    export HOME=$scratch/home XDG_RUNTIME_DIR=$scratch/run
    mkdir -p "$HOME" "$XDG_RUNTIME_DIR"; chmod 0700 "$XDG_RUNTIME_DIR"
    session_begin
    start_xvfb 1024x768
    start_program /usr/bin/contolesto
    [[ $(readlink "/proc/$APP_PID/exe") == /usr/bin/contolesto ]] || fail "the window is not the installed program's"
    echo "PASS: the installed program opened its window"
    stop_children "$APP_PID"

    apt-get purge -y -q contolesto contolesto-dbgsym >"$scratch/apt.log" 2>&1 || { cat "$scratch/apt.log"; fail "apt could not remove the package"; }
    ! installed contolesto || fail "still installed after removal"
    left=$(while read -r f; do if [[ -f $f || -L $f ]]; then echo "$f"; fi; done <<<"$files")
    [[ -z $left ]] || fail "left behind after removal: $left"
    echo "PASS: removed, nothing left"
    exit 0
fi

pkgdir=$1
debs=("$pkgdir"/contolesto_*.deb) dbgs=("$pkgdir"/contolesto-dbgsym_*.ddeb)
[[ -f ${debs[0]} ]] || skip "no package in $pkgdir (package_build did not build one)"
[[ -f ${dbgs[0]} ]] || skip "no -dbgsym package in $pkgdir"
deb=${debs[0]} dbg=${dbgs[0]}
if [[ $EUID -ne 0 ]]; then
    # The namespace with overlays needs root: sudo, as the set-up installs.
    command -v sudo >/dev/null || skip "needs root for a private mount namespace with overlays, and sudo is not installed"
    sudo -n true 2>/dev/null || skip "needs root for a private mount namespace with overlays, and sudo asks for a password (run sudo -v first)"
    exec sudo -n bash "$0" "$@"
fi
need unshare apt-get dpkg-deb readelf desktop-file-validate appstreamcli Xvfb xdotool
unshare --mount --net --propagation private true 2>/dev/null || skip "this machine refuses a private mount and network namespace"

# What the test could change on the machine were it not in its namespace: a
# Contolesto installed there, its files. After the test they must be byte for
# byte the same. (The package database as a whole is not compared: someone
# else's apt may change it meanwhile; that apt's changes went to the overlay
# is checked inside.)
host_state() {
    local p
    for p in contolesto contolesto-dbgsym; do
        dpkg-query -W -f='${Package} ${Version} ${Status}\n' "$p" 2>/dev/null || echo "$p not installed"
    done
    if [[ -e /usr/bin/contolesto ]]; then sha256sum /usr/bin/contolesto; fi
}
before=$(host_state)
echo "host before: $before"
session_begin
scratch=$tmp/scratch
mkdir "$scratch"
status=0
unshare --mount --net --propagation private bash "$0" --inside "$deb" "$dbg" "$scratch" || status=$?
rmdir "$scratch" # empty once the namespace has gone with its mounts
after=$(host_state)
[[ $after == "$before" ]] || fail "the test changed the machine: before
$before
after
$after"
echo "PASS: the machine's Contolesto is as it was"
exit "$status"
