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
- index.html is told those names, sizes and hashes, and its
  Content-Security-Policy the hashes of its inline script and style (the
  only code of its own it runs beside the program's files): a page with an
  inline handler or style attribute, which a policy could allow only by
  'unsafe-inline' or 'unsafe-hashes', fails here; sw.js, the service
  worker, is told every file it keeps for offline use, with its size and
  SHA-256, and the version's id made of them, of the version's name and of
  the worker's own code (any change to what it serves, or how, is a new id,
  so a new cache): it checks each file it caches against them, so that a
  broken or partial download is never kept.
- OUT is replaced whole, and only if it is a folder site.py made (or an
  empty one, or none): anything else there is left as it is, and site.py fails.
- The icons for installing the page as an app are drawn from the SVG.
- Each large file gets its brotli (.br) and gzip (.gz) copies beside it, for
  a server that sends them as they are (docs/web.md).
"""

import argparse
import base64
import hashlib
import json
import os
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile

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


def inline_hashes(page):
    """The policy's sources for the page's inline scripts and styles:
    ('sha256-...' of each script, of each style), by the bytes the browser
    hashes (each element's text as written). Data blocks (a script of a
    type that is not JavaScript) are not run, and need none."""
    markup = re.sub(r"<!--.*?-->", "", page, flags=re.S)
    for attribute in re.finditer(r"<[a-zA-Z][^>]*?\s(on[a-z]+|style)\s*=", markup):
        sys.exit(f"site.py: index.html: a {attribute.group(1)} attribute, which no policy allows without "
                 "'unsafe-inline' or 'unsafe-hashes': set it from the page's script")

    def source(text):
        return "'sha256-" + base64.b64encode(hashlib.sha256(text.encode("utf-8")).digest()).decode() + "'"

    scripts = []
    for m in re.finditer(r"<script(\s[^>]*)?>(.*?)</script>", markup, flags=re.S):
        attributes = m.group(1) or ""
        kind = re.search(r"""\stype\s*=\s*["']?([^"'\s>]+)""", attributes)
        if re.search(r"\ssrc\s*=", attributes) or (kind and kind.group(1).lower() not in ("text/javascript", "module")):
            continue
        scripts.append(source(m.group(2)))
    styles = [source(m.group(1)) for m in re.finditer(r"<style(?:\s[^>]*)?>(.*?)</style>", markup, flags=re.S)]
    return " ".join(scripts), " ".join(styles)


def replaceable(folder):
    """Whether folder is one site.py laid out (its last step writes
    .complete), or an empty one (the build makes its output's folder)."""
    if folder.is_symlink() or not folder.is_dir():
        return False
    mark = folder / ".complete"
    return not any(folder.iterdir()) or (
        mark.is_file() and re.fullmatch(r"[0-9a-f]{16}\n", mark.read_text(encoding="utf-8", errors="replace")) is not None)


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

    out = pathlib.Path(args.out)
    if (out.exists() or out.is_symlink()) and not replaceable(out):
        sys.exit(f"site.py: {out} is there and was not laid out by site.py: not replacing it")
    out.parent.mkdir(parents=True, exist_ok=True)
    # Laid out beside it, in a folder of this run's own, then put in its place.
    work = pathlib.Path(tempfile.mkdtemp(prefix=f".{out.name}.", dir=out.parent))
    umask = os.umask(0)
    os.umask(umask)
    work.chmod(0o777 & ~umask)  # a web server reads it as any folder (mkdtemp's is its owner's alone)
    try:
        lay_out(args, inputs, version, js_file, wasm_file, work)
        if out.exists():
            shutil.rmtree(out)
        work.rename(out)
    finally:
        shutil.rmtree(work, ignore_errors=True)


def lay_out(args, inputs, version, js_file, wasm_file, work):
    tools = inputs["tools"]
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
    scripts, styles = inline_hashes(page)
    page = fill(page, r"script-src 'self' 'wasm-unsafe-eval' ('sha256-of-inline-scripts')", scripts, "index.html's policy")
    page = fill(page, r"style-src 'self' ('sha256-of-inline-styles')", styles, "index.html's policy")
    put("index.html", page.encode("utf-8"))

    # What the service worker keeps: everything the page needs to start
    # with no network. The version's id is made of the files' hashes, its
    # name and the worker's code.
    kept = [{"name": name, "size": len(data), "sha256": sha256(data), "type": TYPES[pathlib.Path(name).suffix]}
            for name, data in sorted(files.items())]
    worker = pathlib.Path(inputs["worker"]).read_text(encoding="utf-8")
    made_of = {"version": version, "files": kept, "worker": sha256(worker.encode("utf-8"))}
    site = {"version": version, "id": sha256(json.dumps(made_of, sort_keys=True).encode())[:16], "files": kept}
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


if __name__ == "__main__":
    main()
