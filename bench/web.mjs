// SPDX-FileCopyrightText: 2026 Contolesto developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The page's load in headless Chromium from a local server: for each run a
// fresh browser (nothing cached), the time from navigation to the program's
// window shown and to the first frame after it (the board drawn), and the
// bytes transferred; then what a server that compresses would send.
// usage: sh tests/web/contained-node.sh bench/web.mjs SITE [RUNS [MBIT [AGAINST]]]
// MBIT: the download throttled to that many megabits a second (Chromium's
// network emulation), as on a school's line; else as fast as the loopback.
// AGAINST: another build's page folder, loaded in turn with SITE in each run.

import fs from "node:fs";
import path from "node:path";
import zlib from "node:zlib";
import { evaluate, launch, serve, waitFor } from "../tests/web/browser.mjs";

const site = process.argv[2];
const runs = Number(process.argv[3] || 5);
const mbit = Number(process.argv[4] || 0);
// Another build of the page to pair it with: each run loads both, in turn
// (which goes first alternates), so that both see the same machine.
const against = process.argv[5];
const sites = against ? [site, against] : [site];
const servers = [];
for (const [i, folder] of sites.entries()) servers.push(await serve(folder, `/contolesto${i || ""}/`));
const rows = sites.map(() => []);
try {
  for (let run = 1; run <= runs; run++) {
    const order = run % 2 ? sites.map((_, i) => i) : sites.map((_, i) => i).reverse();
    for (const i of order) {
      const chrome = await launch();
      try {
        const { page } = chrome;
        if (mbit) await page.emulateNetworkConditions({ latency: 20, download: mbit * 1e6 / 8, upload: mbit * 1e6 / 8 });
        await page.goto(servers[i].url, { waitUntil: "domcontentloaded" });
        await waitFor("the board drawn", 180, () => evaluate(page,
          "performance.getEntriesByName('contolesto-disegnato').length > 0"));
        const t = await evaluate(page, "(() => { const n = performance.getEntriesByType('navigation')[0]; " +
          "const at = (name) => { const e = performance.getEntriesByType('resource').find(r => r.name.endsWith(name)); return e && e.responseEnd; }; " +
          "return { wasm: at('Contolesto.wasm'), drawn: performance.getEntriesByName('contolesto-disegnato')[0].startTime, " +
          "bytes: [n, ...performance.getEntriesByType('resource')].reduce((sum, e) => sum + e.transferSize, 0) }; })()");
        rows[i].push(t);
        console.log(`run ${run}${against ? ` ${sites[i]}` : ""}: .wasm loaded at ${t.wasm.toFixed(0)} ms, ` +
                    `board drawn at ${t.drawn.toFixed(0)} ms, ${(t.bytes / 1e6).toFixed(2)} MB transferred`);
      } finally {
        await chrome.close();
      }
    }
  }
} finally {
  for (const server of servers) await server.close();
}
const median = (xs) => { const s = [...xs].sort((a, b) => a - b); return s[Math.floor(s.length / 2)]; };
sites.forEach((folder, i) => {
  const r = rows[i];
  console.log(`median of ${runs}${mbit ? ` at ${mbit} Mbit/s` : ""}${against ? ` for ${folder}` : ""}: ` +
              `board drawn ${median(r.map((x) => x.drawn)).toFixed(0)} ms after navigation ` +
              `(.wasm in at ${median(r.map((x) => x.wasm)).toFixed(0)} ms); ${(median(r.map((x) => x.bytes)) / 1e6).toFixed(2)} MB transferred`);
});
if (against) {
  const ratio = median(rows[0].map((x) => x.drawn)) / median(rows[1].map((x) => x.drawn));
  console.log(`board drawn: ${ratio.toFixed(3)} times that of ${against}`);
}
let plain = 0, gzipped = 0;
for (const file of ["index.html", "Contolesto.js", "Contolesto.wasm", "contolesto.png"]) {
  const data = fs.readFileSync(path.join(site, file));
  plain += data.length;
  gzipped += zlib.gzipSync(data, { level: 9 }).length;
}
console.log(`the page's files: ${(plain / 1e6).toFixed(2)} MB as they are, ${(gzipped / 1e6).toFixed(2)} MB gzipped (-9)`);
