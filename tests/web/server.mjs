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

// A request's path as a name in the site, or a status: 400 for what no
// browser sends (an escape that is not one, a NUL, "." or ".." in any
// encoding, a path that is not absolute), 404 for what is outside prefix.
// A folder's address names its index.html, as on a web server.
function nameIn(rawUrl, prefix) {
  const query = rawUrl.indexOf("?");
  const raw = query < 0 ? rawUrl : rawUrl.slice(0, query);
  if (!raw.startsWith("/")) return 400;
  let decoded;
  try {
    decoded = decodeURIComponent(raw);
  } catch {
    return 400; // "%", "%zz", an overlong UTF-8 dot
  }
  if (decoded.includes("\0") || decoded.split(/[/\\]/).some((part) => part === "." || part === "..")) return 400;
  if (!decoded.startsWith(prefix)) return 404;
  const name = decoded.slice(prefix.length);
  return name === "" || name.endsWith("/") ? name + "index.html" : name; // a folder's address: its page
}

// Serves folder under prefix (a sub-folder, as on a school's site) on port
// of 127.0.0.1 (0: a free one). Only regular files inside the folder are
// sent, read once they are found to be so: a folder, a link that leads out
// of it, a file gone meanwhile get their 4xx, and a request the server
// cannot read, or a client that goes away, costs it nothing.
// Every request is recorded with what was sent: { url, encoding, bytes,
// cut, status, accepted (its Accept-Encoding) }. Options: compressed (false: the files as they are, as a
// server that knows nothing of the copies; else the list of encodings to
// offer, ["br", "gzip"] if not given), cut(name) (a number: the
// connection is broken after that many bytes of the body), inject() (a
// script, or null: put ahead of the page's own scripts in each page a
// browser navigates to, from a path of the server's own;
// tests/web/webdriver.mjs), rate (bytes a second the bodies are sent at,
// all of them sharing it as they share a school's line; changeable as
// server.rate; none if not given), latency (milliseconds before each
// answer while there is a rate, the line's round trip; server.latency).
// server.folder may be changed to serve another folder from then on;
// stop() and start() take the server off the network and back, on its port.
export async function serve(folder, prefix = "/", port = 0, options = {}) {
  const requests = [];
  const sockets = new Set();
  // The shared line: when it has carried what it was given so far (ms).
  const line = { free: 0 };
  // The real path of file if it is a regular file inside the folder, or null.
  const inside = async (file) => {
    try {
      const root = await fs.promises.realpath(handle.folder);
      const real = await fs.promises.realpath(file);
      return real.startsWith(root + path.sep) && (await fs.promises.stat(real)).isFile() ? real : null;
    } catch {
      return null;
    }
  };
  const answer = async (req, res, record) => {
    const refuse = (status, text) => {
      record.status = status;
      res.writeHead(status, { "Content-Type": "text/plain" });
      res.end(text + "\n");
    };
    if (req.method !== "GET" && req.method !== "HEAD") return refuse(405, "only GET and HEAD");
    const script = options.inject && options.inject();
    if (script && req.url.split("?")[0] === hook) {
      record.status = 200;
      res.writeHead(200, { "Content-Type": types[".js"], "Cache-Control": "no-store" });
      res.end(script);
      return;
    }
    const name = nameIn(req.url, prefix);
    if (typeof name === "number") return refuse(name, name === 400 ? "bad request" : "not found");
    const file = path.join(handle.folder, name);
    const real = await inside(file);
    if (!real) {
      const there = await fs.promises.lstat(file).then(() => true, () => false);
      return there && !(await fs.promises.stat(file).then((st) => st.isDirectory(), () => false))
        ? refuse(403, "not served") : refuse(404, "not found");
    }
    const headers = {
      "Content-Type": types[path.extname(file)] || "application/octet-stream",
      "Cache-Control": hashed.test(file) ? "public, max-age=31536000, immutable" : "no-cache",
    };
    let body = null;
    if (options.compressed !== false) {
      headers.Vary = "Accept-Encoding";
      const accepted = String(req.headers["accept-encoding"] || "").split(",").map((e) => e.trim().split(";")[0]);
      const offered = Array.isArray(options.compressed) ? options.compressed : ["br", "gzip"];
      for (const [encoding, suffix] of [["br", ".br"], ["gzip", ".gz"]]) {
        if (!offered.includes(encoding) || !accepted.includes(encoding)) continue;
        const copy = await inside(file + suffix);
        body = copy && (await fs.promises.readFile(copy).catch(() => null));
        if (body) {
          headers["Content-Encoding"] = record.encoding = encoding;
          break;
        }
      }
    }
    if (!body) body = await fs.promises.readFile(real).catch(() => null);
    if (!body) return refuse(404, "not found"); // gone meanwhile
    // Only what the browser navigates to (it asks for HTML first), not what
    // a service worker fetches to keep.
    if (script && file.endsWith(".html") && String(req.headers.accept || "").startsWith("text/html")) {
      const page = await fs.promises.readFile(real, "utf8");
      const hooked = page.replace(/<head(\s[^>]*)?>/i, (head) => `${head}<script src="${hook}"></script>`);
      body = { br: zlib.brotliCompressSync, gzip: zlib.gzipSync }[record.encoding]?.(hooked) ?? Buffer.from(hooked);
      headers["Cache-Control"] = "no-store";
    }
    headers["Content-Length"] = body.length;
    if (handle.rate && handle.latency) await new Promise((resolve) => setTimeout(resolve, handle.latency));
    record.status = 200;
    res.writeHead(200, headers);
    if (req.method === "HEAD") return res.end();
    const cut = options.cut ? options.cut(name) : undefined;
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
    // At the rate, in pieces of a hundredth of a second's bytes, each
    // sent once the line has carried it (after the pieces of every answer
    // that were there before it).
    const piece = Math.max(1024, Math.round(handle.rate / 100));
    let offset = 0;
    const next = () => {
      if (res.destroyed) return;
      if (offset >= body.length) {
        res.end();
        return;
      }
      const part = body.subarray(offset, offset + piece);
      offset += part.length;
      const now = Date.now();
      line.free = Math.max(now, line.free) + (1000 * part.length) / handle.rate;
      setTimeout(() => {
        if (res.destroyed) return;
        res.write(part);
        next();
      }, line.free - now);
    };
    next();
  };
  const server = http.createServer((req, res) => {
    const record = { url: req.url, encoding: "identity", bytes: 0, cut: false, status: 0,
                     accepted: String(req.headers["accept-encoding"] || "") };
    requests.push(record);
    res.on("error", () => { /* the client went away */ });
    answer(req, res, record).catch(() => {
      if (!res.headersSent) {
        record.status = 500;
        res.writeHead(500, { "Content-Type": "text/plain" });
        res.end("server error\n");
      } else {
        res.destroy();
      }
    });
  });
  // What Node's parser refuses (a header too large, a request line that
  // is not one): answered, that connection closed, the server going on.
  server.on("clientError", (error, socket) => {
    if (socket.writable && !socket.writableEnded) {
      const status = error.code === "HPE_HEADER_OVERFLOW" ? "431 Request Header Fields Too Large" : "400 Bad Request";
      socket.end(`HTTP/1.1 ${status}\r\nConnection: close\r\nContent-Length: 0\r\n\r\n`);
    } else {
      socket.destroy();
    }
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
    folder, origin, url: origin + prefix, requests, rate: options.rate || 0, latency: options.latency || 0,
    hook: origin + hook,
    stop, start: () => listen(bound), close: stop,
  };
  return handle;
}
