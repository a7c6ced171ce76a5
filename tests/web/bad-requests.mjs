// SPDX-FileCopyrightText: 2026 Contolesto developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The page's local server (server.mjs, `dev.sh web --serve`) under the
// requests a stray or hostile client sends, byte for byte over a socket:
// each gets its 4xx (a client that goes away mid-file, nothing), nothing
// outside the site's folder is ever sent, and after each the server still
// serves the page.
//
// usage: node tests/web/bad-requests.mjs

import fs from "node:fs";
import net from "node:net";
import os from "node:os";
import path from "node:path";
import { serve } from "./server.mjs";

const limit = 20000 * Number(process.env.CONTOLESTO_TIME_SCALE || 1);
let failed = 0;
const check = (ok, what) => {
  console.log(`${ok ? "ok  " : "FAIL"} ${what}`);
  if (!ok) failed++;
};

// The site, and beside it (outside) what must never be sent.
const scratch = fs.mkdtempSync(path.join(os.tmpdir(), "contolesto-bad-requests-"));
const site = path.join(scratch, "sito");
const secret = "SEGRETO fuori dal sito";
fs.writeFileSync(path.join(scratch, "segreto.txt"), secret);
fs.mkdirSync(path.join(site, "cartella"), { recursive: true });
const page = "<!DOCTYPE html><title>Contolesto</title>";
fs.writeFileSync(path.join(site, "index.html"), page);
fs.writeFileSync(path.join(site, "cartella", "dentro.txt"), "dentro");
fs.symlinkSync("../segreto.txt", path.join(site, "fuori.txt"));
fs.symlinkSync(path.join(scratch, "segreto.txt"), path.join(site, "cartella", "assoluto.txt"));
// A page whose brotli copy is a link out of the site: the page goes as it is.
fs.writeFileSync(path.join(site, "pagina.html"), page);
fs.symlinkSync("../segreto.txt", path.join(site, "pagina.html.br"));
fs.symlinkSync(scratch, path.join(site, "su"));
// Large enough that the client can leave in the middle.
fs.writeFileSync(path.join(site, "grande.wasm"), Buffer.alloc(16 * 1024 * 1024, 7));

// What the server answers to bytes sent over a fresh connection: its
// status (0 if it closed without one) and all it sent.
function ask(bytes, { leaveAfter = 0 } = {}) {
  return new Promise((resolve, reject) => {
    const socket = net.connect(server.port, "127.0.0.1");
    const chunks = [];
    let received = 0;
    const timer = setTimeout(() => { socket.destroy(); reject(new Error("no answer in time")); }, limit);
    socket.on("connect", () => socket.write(bytes));
    socket.on("data", (chunk) => {
      chunks.push(chunk);
      received += chunk.length;
      if (leaveAfter && received >= leaveAfter) socket.destroy();
    });
    const done = () => {
      clearTimeout(timer);
      const text = Buffer.concat(chunks).toString("latin1");
      const m = /^HTTP\/1\.1 (\d{3})/.exec(text);
      resolve({ status: m ? Number(m[1]) : 0, text, received });
    };
    socket.on("close", done);
    socket.on("error", () => { /* reset by the server: what was received counts */ });
  });
}
const get = (target, headers = "") => ask(`GET ${target} HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n${headers}\r\n`);

const server = await serve(site, "/sito/");
server.port = new URL(server.origin).port;
try {
  const cases = [
    ["a lone %", "GET /%", 400],
    ["a lone % in the site", "GET /sito/%", 400],
    ["an escape that is not one", "GET /sito/%zz", 400],
    ["an overlong UTF-8 dot pair", "GET /sito/%c0%ae%c0%ae/segreto.txt", 400],
    ["a NUL", "GET /sito/index.html%00.txt", 400],
    ["..", "GET /sito/../segreto.txt", 400],
    [".. escaped", "GET /sito/%2e%2e/segreto.txt", 400],
    [".. escaped in capitals, with its slash", "GET /sito/%2E%2E%2Fsegreto.txt", 400],
    [".. with an escaped slash", "GET /sito/..%2fsegreto.txt", 400],
    [".. with a backslash", "GET /sito/..\\segreto.txt", 400],
    [".. with an escaped backslash", "GET /sito/..%5csegreto.txt", 400],
    ["half of .. escaped", "GET /sito/.%2e/segreto.txt", 400],
    [".. deeper", "GET /sito/cartella/../../segreto.txt", 400],
    [".. escaped twice (a name, not a way up)", "GET /sito/%252e%252e/segreto.txt", 404],
    ["a path that is not absolute", "GET sito/index.html", 400],
    ["an absolute address outside the prefix", "GET http://127.0.0.1/segreto.txt", 400],
    ["outside the prefix", "GET /segreto.txt", 404],
    ["a link inside the site to a file outside it", "GET /sito/fuori.txt", 403],
    ["an absolute link to a file outside it", "GET /sito/cartella/assoluto.txt", 403],
    ["a link to a folder outside it", "GET /sito/su/segreto.txt", 403],
    ["a folder", "GET /sito/cartella", 404],
    ["a folder, with its slash", "GET /sito/cartella/", 404],
    ["a file that is not there", "GET /sito/nessuno.html", 404],
    ["a method other than GET and HEAD", "DELETE /sito/index.html", 405],
    ["a request line that is not one", "HELLO", 400],
  ];
  for (const [what, line, status] of cases) {
    const crlf = line === "HELLO" ? "HELLO\r\n\r\n" : `${line} HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n`;
    const answer = await ask(crlf);
    check(answer.status === status && !answer.text.includes(secret),
          `${what} (${JSON.stringify(line)}): ${answer.status || "closed"}, ${status} expected`);
  }
  const huge = await get("/sito/index.html", `X-Grande: ${"a".repeat(100 * 1024)}\r\n`);
  check(huge.status === 431, `a header of 100 kB: ${huge.status || "closed"}, 431 expected`);
  const brotli = await get("/sito/pagina.html", "Accept-Encoding: br\r\n");
  check(brotli.status === 200 && brotli.text.endsWith(page) && !/Content-Encoding/i.test(brotli.text),
        `a brotli copy that is a link out of the site: the page as it is (${brotli.status})`);
  const inside = await get("/sito/cartella/dentro.txt");
  check(inside.status === 200 && inside.text.endsWith("dentro"), `a file in a folder of the site: ${inside.status}`);
  const query = await get("/sito/?classe=3A");
  check(query.status === 200 && query.text.endsWith(page), `the folder's address with a query: ${query.status}`);

  // Clients that leave in the middle of a large file, many at once.
  const left = await Promise.all(Array.from({ length: 8 }, () =>
    ask("GET /sito/grande.wasm HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", { leaveAfter: 64 * 1024 })));
  check(left.every((a) => a.status === 200 && a.received < 16 * 1024 * 1024),
        `8 clients that leave mid-file: ${left.map((a) => `${a.status}, ${a.received} bytes`).join("; ")}`);

  // After all that, the page, and the large file whole.
  const after = await get("/sito/");
  check(after.status === 200 && after.text.endsWith(page), `the server still serves the page: ${after.status}`);
  const whole = await get("/sito/grande.wasm");
  check(whole.status === 200 && whole.received > 16 * 1024 * 1024, `and a large file whole: ${whole.received} bytes`);
} catch (error) {
  check(false, error.stack || String(error));
} finally {
  await server.close();
  fs.rmSync(scratch, { recursive: true, force: true });
}
console.log(failed ? `${failed} check(s) of bad requests failed` : "every check of bad requests passed");
process.exit(failed ? 1 : 0);
