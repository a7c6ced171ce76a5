// SPDX-FileCopyrightText: 2026 Contolesto developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The page's local server slowed as a school's line (server.mjs, options
// rate and latency), as the benchmark and the browser tests slow it in
// every engine: a file takes its size over the rate; files asked for at
// once share the line, so that together they take their sizes' sum over
// it; each answer waits for the line's latency first. Only lower bounds
// are tight (a busy machine makes everything later, never sooner); the
// upper ones are the time limit of a wait.
//
// usage: node tests/web/server-line.mjs

import fs from "node:fs";
import http from "node:http";
import os from "node:os";
import path from "node:path";
import { serve } from "./server.mjs";

const scale = Number(process.env.CONTOLESTO_TIME_SCALE || 1);
let failed = 0;
const check = (ok, what) => {
  console.log(`${ok ? "ok  " : "FAIL"} ${what}`);
  if (!ok) failed++;
};

const scratch = fs.mkdtempSync(path.join(os.tmpdir(), "contolesto-line-"));
const size = 400 * 1024;
for (const name of ["a.wasm", "b.wasm"]) fs.writeFileSync(path.join(scratch, name), Buffer.alloc(size, 7));
const rate = 1024 * 1024; // bytes a second: each file 0.39 s alone

// A file's download: when its first byte came and when its last did (ms
// from the start), and its length.
function fetchTimed(url, start) {
  return new Promise((resolve, reject) => {
    const request = http.get(url, (res) => {
      let bytes = 0;
      let first = null;
      res.on("data", (chunk) => {
        if (first === null) first = Date.now() - start;
        bytes += chunk.length;
      });
      res.on("end", () => resolve({ status: res.statusCode, bytes, first, last: Date.now() - start }));
      res.on("error", reject);
    });
    request.setTimeout(30000 * scale, () => request.destroy(new Error("no answer in time")));
    request.on("error", reject);
  });
}
const seconds = (ms) => `${(ms / 1000).toFixed(2)} s`;

const server = await serve(scratch, "/", 0, { compressed: false, rate });
try {
  const alone = size / rate * 1000;
  let start = Date.now();
  const one = await fetchTimed(server.url + "a.wasm", start);
  check(one.status === 200 && one.bytes === size && one.last >= 0.95 * alone && one.last < 20000 * scale,
        `a file alone takes its size over the rate: ${seconds(one.last)}, at least ${seconds(alone)}`);

  // Two at once: together their sizes' sum over the rate, not each its own.
  start = Date.now();
  const both = await Promise.all(["a.wasm", "b.wasm"].map((name) => fetchTimed(server.url + name, start)));
  const end = Math.max(...both.map((d) => d.last));
  check(both.every((d) => d.status === 200 && d.bytes === size) && end >= 0.95 * 2 * alone && end < 40000 * scale,
        `two files at once share the line: the later done in ${seconds(end)}, at least ${seconds(2 * alone)}`);

  // The line's latency before each answer's first byte; none once the line is fast again.
  server.latency = 300;
  start = Date.now();
  const late = await fetchTimed(server.url + "a.wasm", start);
  check(late.first >= 300 && late.last >= 300 + 0.95 * alone,
        `an answer waits for the latency: first byte after ${seconds(late.first)}, at least 0.30 s`);
  server.rate = 0;
  start = Date.now();
  const fast = await fetchTimed(server.url + "a.wasm", start);
  check(fast.bytes === size && fast.last < 0.95 * alone,
        `the line fast again (rate 0): ${seconds(fast.last)}, under ${seconds(alone)}`);
} catch (error) {
  check(false, error.stack || String(error));
} finally {
  await server.close();
  fs.rmSync(scratch, { recursive: true, force: true });
}
console.log(failed ? `${failed} check(s) of the slowed line failed` : "every check of the slowed line passed");
process.exit(failed ? 1 : 0);
