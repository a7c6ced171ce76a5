#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 Contolesto developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Puts the two-line SPDX header at the top of each file given, in the
file's own comment syntax; files that already carry one are left alone.
usage: scripts/spdx-header.py FILE...
A file that cannot carry a comment (an image, a fuzz input) goes into
.reuse/dep5 instead. `reuse lint` (a test) says what is missing."""
import pathlib
import sys

# REUSE-IgnoreStart (these are the lines to write, not this file's own)
COPYRIGHT = "SPDX-FileCopyrightText: 2026 Contolesto developers"
LICENSE = "SPDX-License-Identifier: {}"
# REUSE-IgnoreEnd

HASH = ("# ", "")
SLASHES = ("// ", "")
XML = ("<!-- ", " -->")
STYLES = {
    ".cpp": SLASHES, ".h": SLASHES, ".hpp": SLASHES, ".c": SLASHES,
    ".sh": HASH, ".py": HASH, ".cmake": HASH, ".supp": HASH, ".desktop": HASH,
    ".md": XML, ".xml": XML, ".svg": XML,
    ".xpm": ("/* ", " */"),
    ".1": ('.\\" ', ""),
}
NAMES = {"CMakeLists.txt": HASH, ".gitignore": HASH}


def style(path, lines):
    if path.name in NAMES:
        return NAMES[path.name]
    if path.suffix in STYLES:
        return STYLES[path.suffix]
    if lines and lines[0].startswith("#!"):
        return HASH
    return None


def main(paths):
    status = 0
    for name in paths:
        path = pathlib.Path(name)
        text = path.read_text(encoding="utf-8")
        if LICENSE.format("") in text:
            continue
        lines = text.splitlines(keepends=True)
        comment = style(path, lines)
        if comment is None:
            print(f"{name}: no comment syntax known; list it in .reuse/dep5", file=sys.stderr)
            status = 1
            continue
        spdx = "CC0-1.0" if path.name.endswith(".metainfo.xml") else "GPL-3.0-or-later"
        header = [f"{comment[0]}{line}{comment[1]}\n" for line in (COPYRIGHT, LICENSE.format(spdx))]
        # The first line stays first where it must: a shebang, an XML
        # declaration, and the XPM mark that image readers look for.
        keep = 1 if lines and (lines[0].startswith(("#!", "<?xml", "/* XPM */"))) else 0
        path.write_text("".join(lines[:keep] + header + lines[keep:]), encoding="utf-8")
    return status


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
