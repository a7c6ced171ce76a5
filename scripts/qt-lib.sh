# shellcheck shell=bash
# SPDX-FileCopyrightText: 2026 Contolesto developers
# SPDX-License-Identifier: GPL-3.0-or-later
# What the scripts that make Qt for another platform (windows.sh, web.sh)
# share: a ready Qt from an archive, Debian's qt6-base source, a Qt build's
# progress and licences, and a build folder made with one Qt. Sourced, not
# run: it defines qt_version, qt_source_root (the tree it is in) and these
# functions, and reads nothing of the caller's. Each takes its inputs as
# arguments; one that finds a folder prints it on standard output (its
# progress goes to standard error), to be called as
# `dir=$(function ...) || exit 1`; the others answer with their status. On
# an error each says why and ends the script (or the $(...) it runs in).
qt_version=6.4.2
qt_source_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd -P)

say() { printf '== %s\n' "$*"; }
die() { printf '%s: %s\n' "${0##*/}" "$*" >&2; exit 1; }

# The folder that Qt builds and unpacked archives are kept in.
qt_cache() { echo "${XDG_CACHE_HOME:-$HOME/.cache}/contolesto"; }

# qt_holds DIR FILE...: DIR holds each FILE (the paths inside a Qt folder
# that tell one kind of Qt from another).
qt_holds() {
    local dir=$1 file
    shift
    [[ -n $dir && -d $dir ]] || return 1
    for file; do [[ -f $dir/$file ]] || return 1; done
}

# qt_unpack ARCHIVE SHA256 FILE...: the Qt in ARCHIVE (a .tar.xz holding one
# Qt folder, with FILE... in it), unpacked once into the cache under its
# checksum; prints the Qt's folder. A SHA256 that is not empty is the
# archive's known checksum: an archive with another is refused.
qt_unpack() {
    local archive=$1 known=$2
    shift 2
    local sum dest inner
    [[ -f $archive ]] || die "no archive $archive"
    sum=$(sha256sum "$archive" | cut -d' ' -f1)
    [[ $sum =~ ^[0-9a-f]{64}$ ]] || die "cannot read $archive"
    [[ -z $known || $sum == "$known" ]] || die "$archive: SHA-256 $sum is not the one of the known archive ($known)"
    dest=$(qt_cache)/from-archive-${sum:0:16}
    if [[ ! -f $dest/.complete ]]; then
        # Unpacked beside it and renamed whole, so that a run beside this one
        # (another clone) never sees, or removes, a half-unpacked Qt.
        say "unpacking $archive into $dest" >&2
        local part
        part=$(mkdir -p "$(qt_cache)" && mktemp -d "$(qt_cache)/.unpacking-XXXXXX") || die "cannot unpack into $(qt_cache)"
        if ! { tar -xJf "$archive" -C "$part" && touch "$part/.complete"; }; then
            rm -rf "$part"
            die "cannot unpack $archive into $dest"
        fi
        # An unfinished folder of an older run, with no .complete, goes first.
        [[ -f $dest/.complete ]] || rm -rf "$dest"
        mv -T "$part" "$dest" 2>/dev/null || rm -rf "$part" # another run was first
        [[ -f $dest/.complete ]] || die "cannot unpack $archive into $dest"
    fi
    inner=$(find "$dest" -mindepth 1 -maxdepth 1 -type d | head -n 1)
    qt_holds "$inner" "$@" || die "$archive holds no such Qt (none with $*)"
    echo "$inner"
}

# qt_given VALUE NAME SHA256 FILE...: the Qt that VALUE (a CONTOLESTO_QT_*
# setting) names: a Qt folder, with FILE... in it; a folder holding the
# known archive NAME.tar.xz, whose checksum is SHA256; or an archive (the
# known one checked the same way). Prints the Qt's folder.
qt_given() {
    local given=$1 name=$2 sum=$3
    shift 3
    if qt_holds "$given" "$@"; then
        (cd "$given" && pwd)
    elif [[ -f $given/$name.tar.xz ]]; then
        qt_unpack "$given/$name.tar.xz" "$sum" "$@"
    elif [[ -f $given && $given == *.tar.xz ]]; then
        [[ ${given##*/} == "$name.tar.xz" ]] || sum=
        qt_unpack "$given" "$sum" "$@"
    else
        die "$given is neither a Qt folder (none of $* in it) nor holds $name.tar.xz, nor is a .tar.xz"
    fi
}

# qt_build_folder BUILD QT: BUILD made ready to be configured with the Qt in
# QT. A build folder of this source tree that another Qt made starts afresh
# (Qt keeps a .qt folder of its own there); one that holds a build of
# anything else, or the source tree itself, is refused, not removed.
qt_build_folder() {
    local build=$1 qt=$2 here home
    [[ -n $build && -n $qt ]] || die "qt_build_folder: a build folder and a Qt wanted"
    { mkdir -p "$build" && here=$(cd "$build" && pwd -P); } || die "cannot make $build"
    [[ $qt_source_root/ != "$here"/* ]] || die "$build holds the source tree: not a build folder"
    if [[ -f $here/CMakeCache.txt && $(cat "$here/.contolesto-qt" 2>/dev/null) != "$qt" ]]; then
        home=$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$here/CMakeCache.txt")
        [[ -n $home && $(cd "$home" 2>/dev/null && pwd -P) == "$qt_source_root" ]] \
            || die "$build holds a build of ${home:-something unknown}, not of $qt_source_root: not removed"
        say "$build/ was made with another Qt: it starts afresh"
        rm -rf "$here"
        mkdir -p "$here" || die "cannot make $build"
    fi
    echo "$qt" >"$here/.contolesto-qt" || die "cannot write into $build"
}

# The machine's Debian mirror (read only), for the source entry.
debian_mirror() {
    local uri
    uri=$(grep -hs -m1 -E '^URIs:.*/debian/?$' /etc/apt/sources.list.d/*.sources | awk '{print $2}' || true)
    [[ -n $uri ]] || uri=$(grep -hs -m1 -E '^deb +(\[[^]]*\] +)?https?://[^ ]*/debian/? ' /etc/apt/sources.list \
        | sed -E 's/^deb +(\[[^]]*\] +)?//' | awk '{print $1}' || true)
    echo "${uri:-http://deb.debian.org/debian}"
}

# fetch_qt_source WORK: Debian's qt6-base source, fetched once into
# WORK/source and unpacked into WORK; prints the source's folder. apt has
# folders of its own in WORK: the machine's configuration is not touched.
fetch_qt_source() {
    local work=$1
    local apt=$work/apt suite mirror orig src
    mkdir -p "$apt/sources.list.d" "$apt/lists/partial" "$apt/cache/archives/partial" "$work/source" \
        || die "cannot make $apt"
    suite=$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")
    mirror=$(debian_mirror)
    echo "deb-src $mirror $suite main" >"$apt/sources.list.d/qt6-base-source.list" || die "cannot write into $apt"
    local aptopts=(-o Dir::Etc::sourcelist=/dev/null -o "Dir::Etc::sourceparts=$apt/sources.list.d"
                   -o "Dir::State::Lists=$apt/lists" -o "Dir::Cache=$apt/cache"
                   -o Debug::NoLocking=1)
    orig=$(find "$work/source" -maxdepth 1 -name "qt6-base_$qt_version*.orig.tar.xz" | head -n 1)
    if [[ -z $orig ]]; then
        say "fetching the qt6-base source (deb-src $mirror $suite)" >&2
        apt-get "${aptopts[@]}" update >&2 || die "apt-get update failed for deb-src $mirror $suite"
        (cd "$work/source" && apt-get "${aptopts[@]}" source --download-only "qt6-base") >&2 \
            || die "apt-get source qt6-base failed"
        orig=$(find "$work/source" -maxdepth 1 -name "qt6-base_$qt_version*.orig.tar.xz" | head -n 1)
        [[ -n $orig ]] || die "the source fetched is not Qt $qt_version: $(ls "$work/source")"
    fi
    src=$work/qtbase-everywhere-src-$qt_version
    if [[ ! -f $src/configure ]]; then
        say "unpacking $(basename "$orig")" >&2
        rm -rf "$src"
        tar -xJf "$orig" -C "$work" || die "cannot unpack $orig"
    fi
    [[ -f $src/configure ]] || die "$orig did not unpack to $src"
    echo "$src"
}

# build_qt_tree BUILD JOBS LOG: builds the configured Qt in BUILD with JOBS
# jobs, its log in LOG, showing Ninja's [done/total] at every whole 2 per
# cent.
build_qt_tree() {
    local build=$1 jobs=$2 log=$3 status=0
    say "building Qt with $jobs jobs (log: $log); progress:"
    { cmake --build "$build" --parallel "$jobs"; } > >(tee "$log" \
        | awk 'match($0, /^\[[0-9]+\/[0-9]+\]/) {
                   split(substr($0, 2, RLENGTH - 2), n, "/"); p = int(100 * n[1] / n[2]);
                   if (p >= last + 2 || n[1] == n[2]) { last = p; printf "   %3d%%  (%d of %d steps)\n", p, n[1], n[2]; fflush() } }') \
        2>&1 || status=$?
    wait "$!" # the whole log written, the last progress shown
    ((status == 0)) || { grep -m 20 -E 'error|FAILED' "$log"; die "Qt's build failed"; }
}

# qt_licenses SRC DEST: Qt's licence texts and the notices of the third-party
# code it bundles, from the source SRC into the folder DEST.
qt_licenses() {
    local src=$1 dest=$2
    { mkdir -p "$dest" && cp "$src"/LICENSES/*.txt "$dest/"; } || die "cannot copy Qt's licences into $dest"
    python3 - "$src" >"$dest/third-party-notices.txt" <<'PY' || die "cannot gather Qt's third-party notices"
import json, pathlib, sys
src = pathlib.Path(sys.argv[1])
print("Third-party code in Qt", "(from the qt_attribution.json files of its source)\n")
for path in sorted(src.glob("src/**/qt_attribution.json")):
    data = json.loads(path.read_text(encoding="utf-8"), strict=False)  # some hold raw control characters
    for entry in data if isinstance(data, list) else [data]:
        print("==", entry.get("Name", path.parent.name), entry.get("Version", ""))
        for key in ("QtUsage", "License", "Copyright"):
            if entry.get(key):
                print(f"{key}: {entry[key]}")
        print()
PY
}
