#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 Contolesto developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""site.py replaces only a folder it laid out: a folder of someone else's
(a mistyped output path, a link to one), a file, are left as they were and
site.py fails; an empty folder, none, or its own earlier layout are
replaced, and nothing of its work is left beside them.

usage: site_folder.py SITE_PY INPUTS
"""

import os
import pathlib
import subprocess
import sys
import tempfile

site_py, inputs = sys.argv[1:3]
failed = 0


def check(ok, what):
    global failed
    print(("ok   " if ok else "FAIL ") + what)
    failed += not ok


def lay_out(out):
    return subprocess.run([sys.executable, site_py, inputs, str(out), "--fast"], capture_output=True, text=True,
                          timeout=240 * float(os.environ.get("CONTOLESTO_TIME_SCALE", "1")))


with tempfile.TemporaryDirectory(prefix="contolesto-site-folder-") as scratch:
    root = pathlib.Path(scratch)
    # Someone else's: a folder with files, a link to it, a file.
    theirs = root / "lavori"
    (theirs / "classe").mkdir(parents=True)
    (theirs / "classe" / "compiti.txt").write_text("compiti\n")
    (theirs / "index.html").write_text("la pagina di un altro\n")
    (root / "collegamento").symlink_to(theirs)
    (root / "file").write_text("un file\n")
    before = sorted(str(p.relative_to(root)) for p in root.rglob("*"))
    for name in ("lavori", "collegamento", "file"):
        result = lay_out(root / name)
        check(result.returncode != 0 and "not replacing" in result.stderr,
              f"{name}: refused ({result.returncode}: {result.stderr.strip()})")
    after = sorted(str(p.relative_to(root)) for p in root.rglob("*"))
    check(after == before and (theirs / "classe" / "compiti.txt").read_text() == "compiti\n",
          "and everything there as it was: " + ", ".join(sorted(set(before) ^ set(after))) if after != before
          else "and everything there as it was")

    # None, an empty folder, and its own layout again.
    for name, make in (("nuova", None), ("vuota", lambda p: p.mkdir()), ("nuova", None)):
        out = root / name
        if make:
            make(out)
        result = lay_out(out)
        check(result.returncode == 0 and (out / "sw.js").is_file() and (out / ".complete").is_file(),
              f"{name}: laid out ({result.returncode} {result.stderr.strip()})")
    leftovers = [p.name for p in root.iterdir() if p.name.startswith(".")]
    check(not leftovers, f"no work folder left beside them: {leftovers}")
    mode = (root / "nuova").stat().st_mode & 0o777
    umask = os.umask(0)
    os.umask(umask)
    check(mode == 0o777 & ~umask, f"the folder readable as any other ({oct(mode)})")

print(f"{failed} check(s) failed" if failed else "every check passed")
sys.exit(1 if failed else 0)
