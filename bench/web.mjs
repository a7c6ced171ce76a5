// SPDX-FileCopyrightText: 2026 Contolesto developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The page's load in headless Chromium from a local server: for each run a
// fresh browser (nothing cached), the time from navigation to the program's
// window shown and to the first frame after it (the board drawn), and the
// bytes transferred; then what a server that compresses would send.
// usage: sh tests/web/contained-node.sh bench/web.mjs SITE [RUNS [MBIT]]
// MBIT: the download throttled to that many megabits a second (Chromium's
// network emulation), as on a school's line; else as fast as the loopback.

import fs from "node:fs";
import path from "node:path";
import zlib from "node:zlib";
import { evaluate, launch, serve, waitFor } from "../tests/web/browser.mjs";

const site = process.argv[2];
const runs = Number(process.argv[3] || 5);
const mbit = Number(process.argv[4] || 0);
const server = await serve(site, "/contolesto/");
const rows = [];
try {
  for (let run = 1; run <= runs; run++) {
    const chrome = await launch();
    try {
      const { page } = chrome;
      if (mbit) await page.emulateNetworkConditions({ latency: 20, download: mbit * 1e6 / 8, upload: mbit * 1e6 / 8 });
      await page.goto(server.url, { waitUntil: "domcontentloaded" });
      await waitFor("the board drawn", 180, () => evaluate(page,
        "performance.getEntriesByName('contolesto-disegnato').length > 0"));
      const t = await evaluate(page, "(() => { const n = performance.getEntriesByType('navigation')[0]; " +
        "const at = (name) => { const e = performance.getEntriesByType('resource').find(r => r.name.endsWith(name)); return e && e.responseEnd; }; " +
        "return { wasm: at('Contolesto.wasm'), drawn: performance.getEntriesByName('contolesto-disegnato')[0].startTime, " +
        "bytes: [n, ...performance.getEntriesByType('resource')].reduce((sum, e) => sum + e.transferSize, 0) }; })()");
      const bytes = t.bytes;
      rows.push(t);
      console.log(`run ${run}: .wasm loaded at ${t.wasm.toFixed(0)} ms, board drawn at ${t.drawn.toFixed(0)} ms, ` +
                  `${(bytes / 1e6).toFixed(2)} MB transferred`);
    } finally {
      await chrome.close();
    }
  }
} finally {
  await server.close();
}
const median = (xs) => { const s = [...xs].sort((a, b) => a - b); return s[Math.floor(s.length / 2)]; };
console.log(`median of ${runs}${mbit ? ` at ${mbit} Mbit/s` : ""}: board drawn ${median(rows.map((r) => r.drawn)).toFixed(0)} ms after navigation ` +
            `(.wasm in at ${median(rows.map((r) => r.wasm)).toFixed(0)} ms); ${(median(rows.map((r) => r.bytes)) / 1e6).toFixed(2)} MB transferred`);
let plain = 0, gzipped = 0;
for (const file of ["index.html", "Contolesto.js", "Contolesto.wasm", "contolesto.png"]) {
  const data = fs.readFileSync(path.join(site, file));
  plain += data.length;
  gzipped += zlib.gzipSync(data, { level: 9 }).length;
}
console.log(`the page's files: ${(plain / 1e6).toFixed(2)} MB as they are, ${(gzipped / 1e6).toFixed(2)} MB gzipped (-9)`);
