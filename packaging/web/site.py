#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 Contolesto developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Lays out the page's folder from the program and the page's own files.

usage: site.py INPUTS OUT [--version V] [--wasm FILE] [--fast]

INPUTS is the site-inputs.json the build writes (packaging/web/web.cmake);
--version and --wasm give another version and program instead of the
build's (the browser test lays out newer sites over older ones with them);
--fast compresses quickly rather than well.

- The program's files are named by their content's hash
  (Contolesto.<hash>.js, Contolesto.<hash>.wasm), so that no cache between
  the server and the pupil, nor the browser's own, can mix two versions.
- index.html is told those names, sizes and hashes; sw.js, the service
  worker, is told every file it keeps for offline use, with its size and
  SHA-256, and the version's name made of them: it checks each file it
  caches against them, so that a broken or partial download is never kept.
- The icons for installing the page as an app are drawn from the SVG.
- Each large file gets its brotli (.br) and gzip (.gz) copies beside it, for
  a server that sends them as they are (docs/web.md).
"""

import argparse
import hashlib
import json
import pathlib
import re
import shutil
import subprocess
import sys

TYPES = {
    ".html": "text/html; charset=utf-8", ".js": "text/javascript; charset=utf-8", ".wasm": "application/wasm",
    ".png": "image/png", ".svg": "image/svg+xml", ".webmanifest": "application/manifest+json",
}
# The icons an installed app needs (Chromium wants one of at least 144 pixels).
ICON_SIZES = (192, 512)
# Below a packet's size compression saves nothing worth a second request.
COMPRESS_FROM = 1400


def sha256(data):
    return hashlib.sha256(data).hexdigest()


def fill(text, pattern, value, what):
    """Replaces the one match of pattern's group 1 in text by value."""
    matches = list(re.finditer(pattern, text, flags=re.S))
    if len(matches) != 1:
        sys.exit(f"site.py: {what}: {len(matches)} places for the build's data, not one")
    m = matches[0]
    return text[:m.start(1)] + value + text[m.end(1):]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("inputs")
    parser.add_argument("out")
    parser.add_argument("--version")
    parser.add_argument("--wasm")
    parser.add_argument("--fast", action="store_true")
    args = parser.parse_args()
    inputs = json.loads(pathlib.Path(args.inputs).read_text(encoding="utf-8"))
    version = args.version or inputs["version"]
    js_file, wasm_file = map(pathlib.Path, inputs["program"])
    if args.wasm:
        wasm_file = pathlib.Path(args.wasm)
    tools = inputs["tools"]

    out = pathlib.Path(args.out)
    work = out.with_name(out.name + ".new")
    shutil.rmtree(work, ignore_errors=True)
    work.mkdir(parents=True)
    files = {}  # name -> bytes

    def put(name, data):
        (work / name).write_bytes(data)
        files[name] = data

    program = {"version": version}
    for key, source in (("js", js_file), ("wasm", wasm_file)):
        data = source.read_bytes()
        digest = sha256(data)
        name = f"Contolesto.{digest[:16]}{source.suffix}"
        put(name, data)
        program[key] = {"name": name, "size": len(data), "sha256": digest}

    put("contolesto.png", pathlib.Path(inputs["favicon"]).read_bytes())
    put("contolesto.svg", pathlib.Path(inputs["icon"]).read_bytes())
    for size in ICON_SIZES:
        png = subprocess.run([tools["rsvg-convert"], "-w", str(size), "-h", str(size), inputs["icon"]],
                             check=True, capture_output=True).stdout
        put(f"contolesto-{size}.png", png)
    put("manifest.webmanifest", pathlib.Path(inputs["manifest"]).read_bytes())

    page = pathlib.Path(inputs["page"]).read_text(encoding="utf-8")
    page = fill(page, r'<script type="application/json" id="contolesto-programma">(.*?)</script>',
                json.dumps(program, separators=(",", ":")), "index.html")
    put("index.html", page.encode("utf-8"))

    # What the service worker keeps: everything the page needs to start
    # with no network. The version's name is made of the files' hashes.
    kept = [{"name": name, "size": len(data), "sha256": sha256(data), "type": TYPES[pathlib.Path(name).suffix]}
            for name, data in sorted(files.items())]
    site = {"version": version, "id": sha256(json.dumps(kept, sort_keys=True).encode())[:16], "files": kept}
    worker = pathlib.Path(inputs["worker"]).read_text(encoding="utf-8")
    worker = fill(worker, r"const SITE = /\* filled in by site\.py \*/ (\{\});",
                  json.dumps(site, separators=(",", ":")), "sw.js")
    put("sw.js", worker.encode("utf-8"))

    for name, data in sorted(files.items()):
        if len(data) < COMPRESS_FROM or name.endswith(".png"):
            continue
        path = work / name
        # Brotli's largest window that browsers decode (24); gzip without a
        # name or time inside, so that the same input gives the same file.
        subprocess.run([tools["brotli"], "-q", "4" if args.fast else "11", "-w", "24", "-f", "-o", f"{path}.br", str(path)],
                       check=True)
        with open(f"{path}.gz", "wb") as gz:
            subprocess.run([tools["gzip"], "-1" if args.fast else "-9", "-n", "-c", str(path)], check=True, stdout=gz)
        for suffix in (".br", ".gz"):
            copy = pathlib.Path(f"{path}{suffix}")
            if copy.stat().st_size >= len(data):
                copy.unlink()

    (work / ".complete").write_text(site["id"] + "\n")
    shutil.rmtree(out, ignore_errors=True)
    work.rename(out)


if __name__ == "__main__":
    main()
