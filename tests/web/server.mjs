// SPDX-FileCopyrightText: 2026 Contolesto developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A static server on 127.0.0.1 for the page's folder, as docs/web.md asks
// of a school's server: each file's brotli or gzip copy sent as it is to a
// browser that takes it, the files named by their hash cached for good and
// the others checked on each visit. What the browser tests, the benchmark
// and `dev.sh web --serve` share.

import fs from "node:fs";
import http from "node:http";
import path from "node:path";
import zlib from "node:zlib";

const types = {
  ".html": "text/html; charset=utf-8", ".js": "text/javascript; charset=utf-8",
  ".wasm": "application/wasm", ".png": "image/png", ".svg": "image/svg+xml",
  ".txt": "text/plain; charset=utf-8", ".webmanifest": "application/manifest+json",
};
// Contolesto.<16 hex digits>.js: its content never changes under that name.
const hashed = /\.[0-9a-f]{16}\.[a-z]+$/;
// Where the injected script is served (the server's own, on no site).
const hook = "/.contolesto-test/hook.js";

// Serves folder under prefix (a sub-folder, as on a school's site) on port
// of 127.0.0.1 (0: a free one). Every request is recorded with what was
// sent: { url, encoding, bytes, cut, accepted (its Accept-Encoding) }. Options: compressed (false: the files
// as they are, as a server that knows nothing of the copies; else the list
// of encodings to offer, ["br", "gzip"] if not given), cut(pathname)
// (a number: the connection is broken after that many bytes of the body),
// inject() (a script, or null: put ahead of the page's own scripts in each
// page a browser navigates to, from a path of the server's own;
// tests/web/webdriver.mjs), rate (bytes a second the bodies are sent at,
// changeable as server.rate; none if not given).
// server.folder may be changed to serve another folder from then on;
// stop() and start() take the server off the network and back, on its port.
export async function serve(folder, prefix = "/", port = 0, options = {}) {
  const requests = [];
  const sockets = new Set();
  const server = http.createServer((req, res) => {
    const record = { url: req.url, encoding: "identity", bytes: 0, cut: false,
                     accepted: String(req.headers["accept-encoding"] || "") };
    requests.push(record);
    const url = new URL(req.url, "http://x");
    const script = options.inject && options.inject();
    if (script && url.pathname === hook) {
      res.writeHead(200, { "Content-Type": types[".js"], "Cache-Control": "no-store" });
      res.end(script);
      return;
    }
    let file = null;
    if (url.pathname.startsWith(prefix)) {
      const rest = decodeURIComponent(url.pathname.slice(prefix.length)) || "index.html";
      const candidate = path.resolve(handle.folder, rest);
      if (candidate.startsWith(path.resolve(handle.folder) + path.sep) && fs.existsSync(candidate)
          && fs.statSync(candidate).isFile())
        file = candidate;
    }
    if (!file) {
      res.writeHead(404, { "Content-Type": "text/plain" });
      res.end("not found\n");
      return;
    }
    const headers = {
      "Content-Type": types[path.extname(file)] || "application/octet-stream",
      "Cache-Control": hashed.test(file) ? "public, max-age=31536000, immutable" : "no-cache",
    };
    let sent = file;
    if (options.compressed !== false) {
      headers.Vary = "Accept-Encoding";
      const accepted = String(req.headers["accept-encoding"] || "").split(",").map((e) => e.trim().split(";")[0]);
      const offered = Array.isArray(options.compressed) ? options.compressed : ["br", "gzip"];
      for (const [encoding, suffix] of [["br", ".br"], ["gzip", ".gz"]]) {
        if (offered.includes(encoding) && accepted.includes(encoding) && fs.existsSync(file + suffix)) {
          sent = file + suffix;
          headers["Content-Encoding"] = record.encoding = encoding;
          break;
        }
      }
    }
    let body = fs.readFileSync(sent);
    // Only what the browser navigates to (it asks for HTML first), not what
    // a service worker fetches to keep.
    if (script && file.endsWith(".html") && String(req.headers.accept || "").startsWith("text/html")) {
      const page = fs.readFileSync(file, "utf8").replace(/<head(\s[^>]*)?>/i, (head) => `${head}<script src="${hook}"></script>`);
      body = { br: zlib.brotliCompressSync, gzip: zlib.gzipSync }[record.encoding]?.(page) ?? Buffer.from(page);
      headers["Cache-Control"] = "no-store";
    }
    headers["Content-Length"] = body.length;
    res.writeHead(200, headers);
    const cut = options.cut ? options.cut(url.pathname.slice(prefix.length)) : undefined;
    if (cut !== undefined && cut < body.length) {
      record.cut = true;
      record.bytes = cut;
      res.write(body.subarray(0, cut), () => res.destroy());
      return;
    }
    record.bytes = body.length;
    if (!handle.rate) {
      res.end(body);
      return;
    }
    // At the rate, in pieces of a tenth of a second's bytes.
    const piece = Math.max(1024, Math.round(handle.rate / 10));
    let offset = 0;
    const next = () => {
      if (res.destroyed) return;
      if (offset >= body.length) {
        res.end();
        return;
      }
      res.write(body.subarray(offset, offset + piece));
      offset += piece;
      setTimeout(next, (1000 * piece) / handle.rate);
    };
    next();
  });
  server.on("connection", (socket) => {
    sockets.add(socket);
    socket.on("close", () => sockets.delete(socket));
  });
  const listen = (at) => new Promise((resolve, reject) => {
    server.once("error", reject);
    server.listen(at, "127.0.0.1", () => { server.off("error", reject); resolve(); });
  });
  await listen(port);
  const bound = server.address().port;
  const origin = `http://127.0.0.1:${bound}`;
  const stop = () => new Promise((resolve) => {
    server.close(() => resolve());
    for (const socket of sockets) socket.destroy();
  });
  const handle = {
    folder, origin, url: origin + prefix, requests, rate: options.rate || 0, hook: origin + hook,
    stop, start: () => listen(bound), close: stop,
  };
  return handle;
}
