# SPDX-FileCopyrightText: 2026 Contolesto developers
# SPDX-License-Identifier: GPL-3.0-or-later
# What the scripts that make Qt for another platform (windows.sh, web.sh)
# share: a ready Qt from an archive, Debian's qt6-base source, and a Qt
# build's progress. Sourced, not run; the caller sets `cache`, `script`,
# `qt_name`, `tarball`, `tarball_sha256` and `build`, and defines `is_qt`
# (does a folder hold such a Qt) and `build_qt` (builds one into the cache).
qt_version=6.4.2

say() { printf '== %s\n' "$*"; }
die() { printf '%s: %s\n' "$script" "$*" >&2; exit 1; }

# A ready Qt in an archive: checked (the known archive by its SHA-256),
# unpacked once into the cache; sets qt.
unpack_tarball() {
    local archive=$1
    local sum
    sum=$(sha256sum "$archive" | cut -d' ' -f1)
    local dest=$cache/from-archive-${sum:0:16}
    if [[ ! -f $dest/.complete ]]; then
        # (A script that knows no archive's sum checks what the archive holds.)
        if [[ -n $tarball_sha256 && $(basename "$archive") == "$tarball" && $sum != "$tarball_sha256" ]]; then
            die "$archive: SHA-256 $sum is not the one of the known archive ($tarball_sha256)"
        fi
        say "unpacking $archive into $dest"
        rm -rf "$dest"
        mkdir -p "$dest"
        tar -xJf "$archive" -C "$dest"
        touch "$dest/.complete"
    fi
    local inner
    inner=$(find "$dest" -mindepth 1 -maxdepth 1 -type d | head -n 1)
    is_qt "$inner" || die "$archive holds no such Qt"
    qt=$inner
}

# The machine's Debian mirror (read only), for the source entry.
debian_mirror() {
    local uri
    uri=$(grep -hs -m1 -E '^URIs:.*/debian/?$' /etc/apt/sources.list.d/*.sources | awk '{print $2}' || true)
    [[ -n $uri ]] || uri=$(grep -hs -m1 -E '^deb +(\[[^]]*\] +)?https?://[^ ]*/debian/? ' /etc/apt/sources.list \
        | sed -E 's/^deb +(\[[^]]*\] +)?//' | awk '{print $1}' || true)
    echo "${uri:-http://deb.debian.org/debian}"
}

# Debian's qt6-base source, fetched once into WORK/source and unpacked into
# WORK; sets src. The script's own apt folders: the machine's configuration
# is not touched.
fetch_qt_source() {
    local work=$1
    local apt=$work/apt
    mkdir -p "$apt/sources.list.d" "$apt/lists/partial" "$apt/cache/archives/partial" "$work/source"
    local suite
    suite=$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")
    echo "deb-src $(debian_mirror) $suite main" >"$apt/sources.list.d/qt6-base-source.list"
    local aptopts=(-o Dir::Etc::sourcelist=/dev/null -o "Dir::Etc::sourceparts=$apt/sources.list.d"
                   -o "Dir::State::Lists=$apt/lists" -o "Dir::Cache=$apt/cache"
                   -o Debug::NoLocking=1)
    local orig
    orig=$(find "$work/source" -maxdepth 1 -name "qt6-base_$qt_version*.orig.tar.xz" | head -n 1)
    if [[ -z $orig ]]; then
        say "fetching the qt6-base source (deb-src $(debian_mirror) $suite)"
        apt-get "${aptopts[@]}" update
        (cd "$work/source" && apt-get "${aptopts[@]}" source --download-only "qt6-base")
        orig=$(find "$work/source" -maxdepth 1 -name "qt6-base_$qt_version*.orig.tar.xz" | head -n 1)
        [[ -n $orig ]] || die "the source fetched is not Qt $qt_version: $(ls "$work/source")"
    fi
    src=$work/qtbase-everywhere-src-$qt_version
    if [[ ! -f $src/configure ]]; then
        say "unpacking $(basename "$orig")"
        rm -rf "$src"
        tar -xJf "$orig" -C "$work"
    fi
    [[ -f $src/configure ]] || die "$orig did not unpack to $src"
}

# Builds the configured Qt in BUILD with JOBS jobs, its log in LOG, showing
# Ninja's [done/total] at every whole 2 per cent.
build_qt_tree() {
    local build=$1 jobs=$2 log=$3
    say "building Qt with $jobs jobs (log: $log); progress:"
    set +e
    (cd "$build" && cmake --build . --parallel "$jobs") 2>&1 | tee "$log" \
        | awk 'match($0, /^\[[0-9]+\/[0-9]+\]/) {
                   split(substr($0, 2, RLENGTH - 2), n, "/"); p = int(100 * n[1] / n[2]);
                   if (p >= last + 2 || n[1] == n[2]) { last = p; printf "   %3d%%  (%d of %d steps)\n", p, n[1], n[2]; fflush() } }'
    local status=${PIPESTATUS[0]}
    set -e
    ((status == 0)) || { grep -m 20 -E 'error|FAILED' "$log"; die "Qt's build failed"; }
}

# Qt's licence texts and the notices of the third-party code it bundles,
# from the source SRC into the folder DEST.
qt_licenses() {
    local src=$1 dest=$2
    mkdir -p "$dest"
    cp "$src"/LICENSES/*.txt "$dest/"
    python3 - "$src" >"$dest/third-party-notices.txt" <<'PY'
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

# The Qt to build with; sets qt. The one named by the variable VAR (a Qt
# folder, a folder holding the known archive, or an archive), else the one
# built here before, else one built now. WHAT says which Qt it is.
find_qt() {
    local var=$1 what=$2
    local given=${!var:-}
    if [[ -n $given ]]; then
        if is_qt "$given"; then
            qt=$(cd "$given" && pwd)
        elif [[ -f $given/$tarball ]]; then
            unpack_tarball "$given/$tarball"
        elif [[ -f $given && $given == *.tar.xz ]]; then
            unpack_tarball "$given"
        else
            die "$var=$given is neither a $what nor holds $tarball"
        fi
    elif [[ -f $cache/$qt_name/.complete ]]; then
        qt=$cache/$qt_name
    else
        build_qt
        qt=$cache/$qt_name
    fi
    say "$what: $qt"
    # A build folder made with another Qt starts afresh (Qt keeps a .qt
    # folder of its own there).
    if [[ -f $build/CMakeCache.txt && $(cat "$build/.contolesto-qt" 2>/dev/null) != "$qt" ]]; then
        rm -rf "$build"
    fi
    mkdir -p "$build"
    echo "$qt" >"$build/.contolesto-qt"
}
