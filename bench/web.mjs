// SPDX-FileCopyrightText: 2026 Contolesto developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The page's load in headless Chromium from a local server, this build
// paired with another (today's, say) in one run: in each round each site in
// turn, the first of the two alternating, so that the machine's load weighs
// on both alike. For each site:
// - a first visit in a fresh browser (nothing cached) as fast as the
//   loopback, then at 20 and at 4 Mbit/s (Chromium's network emulation, as
//   on a school's line, 20 ms each way): navigation to the first frame
//   after the program's window shows (the board drawn), and the bytes the
//   server sent, the service worker's included;
// - in the fast browser, a second visit (the files from the service
//   worker's cache, if the site has one) and a third with the server gone
//   (offline), with whether Chromium took the program's compiled code from
//   its code cache;
// - once, the same board, help and error box drawn by both (the clock the
//   problem is drawn from held still): how many pixels differ.
// usage: sh tests/web/contained-node.sh bench/web.mjs LAYOUT SITE [OTHER [ROUNDS]]
// LAYOUT: the layout table as the build printed it (build-web/layout.json).
// SITE is served as docs/web.md asks of a school's server (the brotli and
// gzip copies, the hashed files cached); OTHER too if it is a build made
// for that (it has a service worker), otherwise as the project's server did
// before (every file as it is, nothing cached).

import fs from "node:fs";
import os from "node:os";
import { click, evaluate, launch, pixels, press, readLayout, screenshot, serve, waitFor, watchMirror } from "../tests/web/browser.mjs";

const [layoutFile, siteDir, otherDir] = process.argv.slice(2, 5);
const rounds = Number(process.argv[5] || 3);
// The line speeds of the first visits, in Mbit/s (0: the loopback).
const speeds = (process.env.CONTOLESTO_BENCH_MBIT || "0 20 4").trim().split(/\s+/).map(Number);
const sites = [{ name: "this build", dir: siteDir }];
if (otherDir) sites.push({ name: "the other build", dir: otherDir });
for (const site of sites) {
  site.worker = fs.existsSync(`${site.dir}/sw.js`);
  site.options = site.worker ? {} : { compressed: false, uncached: true };
}
const viewport = { width: 1024, height: 768 };
// The window's size and the centres of the controls pressed (shell/Layout.h).
const { W, H, control } = readLayout(layoutFile);
const centre = (name) => {
  const [left, top, width, height] = control(name);
  return [left + width / 2, top + height / 2];
};

const drawnAt = (page) => evaluate(page, "(() => { const m = performance.getEntriesByName('contolesto-disegnato')[0]; " +
                                    "return m ? m.startTime : 0; })()");
const sent = (server, from) => server.requests.slice(from).reduce((n, r) => n + r.bytes, 0);

// A visit: navigation to the board drawn (ms), or null if it is not drawn
// within the limit (the page says why, or nothing).
async function visit(page, url, limit = 120) {
  await page.goto("about:blank");
  try {
    await page.goto(url, { waitUntil: "domcontentloaded" });
    await waitFor("the board drawn", limit, async () => (await drawnAt(page)) > 0
      || (await evaluate(page, "document.documentElement.dataset.stato || ''")) === "errore", 50);
  } catch {
    return null;
  }
  const t = await drawnAt(page);
  return t > 0 ? t : null;
}

// The page's service worker, once it is active (false if it is not within
// a minute).
async function workerSettled(page) {
  return waitFor("the service worker active", 60, () => evaluate(page,
    "navigator.serviceWorker.getRegistration().then((r) => Boolean(r && r.active && r.active.state === 'activated'))"),
  100);
}

// Chromium's trace of its WebAssembly code cache during fn: whether it
// took the compiled code from its cache, and whether it wrote it there.
async function traced(page, fn) {
  await page.tracing.start({ categories: ["v8.wasm", "disabled-by-default-v8.wasm", "devtools.timeline",
                                          "disabled-by-default-devtools.timeline"] });
  const result = await fn();
  const trace = JSON.parse(Buffer.from(await page.tracing.stop()).toString("utf8"));
  const names = new Set((trace.traceEvents || trace).map((e) => e.name));
  return { result, cacheHit: names.has("v8.wasm.moduleCacheHit") };
}

async function firstVisits(site, mbit, rows) {
  const server = await serve(site.dir, "/contolesto/", 0, site.options);
  const chrome = await launch(viewport);
  try {
    const { page } = chrome;
    if (site.options.uncached) await page.setCacheEnabled(false);
    if (mbit) await page.emulateNetworkConditions({ latency: 20, download: mbit * 1e6 / 8, upload: mbit * 1e6 / 8 });
    const row = { first: await visit(page, server.url, 300) };
    row.kept = site.worker && row.first !== null && await workerSettled(page).catch(() => false);
    row.bytes = sent(server, 0);
    if (!mbit) {
      // Later visits, as fast as the loopback: the network emulation off
      // (the service worker's cache is not the network).
      let from = server.requests.length;
      const second = await traced(page, async () => {
        const t = await visit(page, server.url, 60);
        await new Promise((r) => setTimeout(r, 4000)); // time for the compiled code to be cached
        return t;
      });
      row.second = second.result;
      row.secondBytes = sent(server, from);
      row.secondCodeCache = second.cacheHit;
      await server.stop();
      from = server.requests.length;
      const third = await traced(page, () => visit(page, server.url, 30));
      row.offline = third.result;
      row.offlineCodeCache = third.cacheHit;
    }
    rows.push(row);
    const ms = (t) => (t === null ? "no board" : `${t.toFixed(0)} ms`);
    console.log(`  ${site.name}${mbit ? ` at ${mbit} Mbit/s` : ""}: board ${ms(row.first)}, ` +
                `${(row.bytes / 1e6).toFixed(2)} MB sent${row.kept ? " (kept by its service worker)" : ""}` +
                (mbit ? "" : `; second visit ${ms(row.second)}, ${(row.secondBytes / 1e6).toFixed(2)} MB` +
                             `${row.secondCodeCache ? ", compiled code from the cache" : ""}; offline ${ms(row.offline)}` +
                             `${row.offlineCodeCache ? ", compiled code from the cache" : ""}`));
  } finally {
    await chrome.close();
    await server.close();
  }
}

// The board, the help and the error box, the clock held still so that the
// problem is the same; the window's pixels.
async function pictures(site) {
  const server = await serve(site.dir, "/contolesto/", 0, site.options);
  const chrome = await launch(viewport);
  try {
    const { page } = chrome;
    await page.evaluateOnNewDocument("Date.now = () => 1767225600000;");
    const mirrorHeard = await watchMirror(page);
    if ((await visit(page, server.url)) === null) throw new Error(`${site.name}: no board`);
    const box = await evaluate(page, "(() => { const r = document.querySelector('#schermo canvas').getBoundingClientRect(); " +
                                "return [r.left, r.top]; })()");
    const clip = { x: box[0], y: box[1], width: W, height: H };
    const shot = async () => pixels(await screenshot(page, undefined, clip));
    const at = (x, y) => click(page, box[0] + x, box[1] + y);
    const settle = () => new Promise((r) => setTimeout(r, 1500));
    await settle();
    const board = await shot();
    await at(...centre("BitBtn1")); // AIUTO
    await settle();
    const help = await shot();
    await at(...centre("EdprimoOperando"));
    await press(page, "Control+a");
    for (const c of "abc") await press(page, c);
    await at(...centre("BtRestart")); // CONTINUA
    // (What tells the box open: the window's mirror, as it tells a test;
    // in the other build, which may be older, the mirror's layer or the
    // page's alert region.)
    await waitFor("the error box", 30, async () => (await mirrorHeard()).boxes === 1 || evaluate(page,
      "(document.getElementById('contolesto-finestra') || { dataset: {} }).dataset.boxes === '1' || " +
      "(document.getElementById('avvisi') || { dataset: {} }).dataset.count === '1'"));
    await settle();
    return { board, help, errorBox: await shot() };
  } finally {
    await chrome.close();
    await server.close();
  }
}

function differing(a, b) {
  let n = 0;
  for (let y = 0; y < H; y++)
    for (let x = 0; x < W; x++)
      if (a.at(x, y).some((v, i) => v !== b.at(x, y)[i])) n++;
  return n;
}

const median = (xs) => {
  const s = xs.filter((x) => x !== null && x !== undefined).sort((a, b) => a - b);
  return s.length ? s[Math.floor(s.length / 2)] : null;
};
const results = sites.map(() => Object.fromEntries(speeds.map((mbit) => [mbit, []])));
console.log(`machine: ${os.cpus().length} cores, load average ${os.loadavg().map((l) => l.toFixed(1)).join(" ")}`);
for (let round = 1; round <= rounds; round++) {
  console.log(`round ${round} of ${rounds}`);
  const order = round % 2 ? [0, 1] : [1, 0];
  for (const mbit of speeds)
    for (const i of order.filter((j) => j < sites.length)) await firstVisits(sites[i], mbit, results[i][mbit]);
}
console.log(`\nmedians of ${rounds} rounds (load average at the end ${os.loadavg()[0].toFixed(1)}):`);
const ms = (t) => (t === null ? "no board" : `${(t / 1000).toFixed(2)} s`);
console.log("| | " + sites.map((s) => s.name).join(" | ") + " |");
console.log("|---|" + sites.map(() => "---|").join(""));
const line = (what, f) => console.log(`| ${what} | ${results.map(f).join(" | ")} |`);
const has = (mbit) => speeds.includes(mbit);
if (has(0)) line("first visit: sent by the server", (r) => `${(median(r[0].map((x) => x.bytes)) / 1e6).toFixed(2)} MB`);
for (const mbit of speeds)
  line(`first board, ${mbit ? `${mbit} Mbit/s` : "loopback"}`, (r) => ms(median(r[mbit].map((x) => x.first))));
if (has(0)) {
  line("second visit: sent by the server", (r) => `${(median(r[0].map((x) => x.secondBytes)) / 1e6).toFixed(2)} MB`);
  line("second visit's board", (r) => ms(median(r[0].map((x) => x.second))) +
       ` (code cache ${r[0].filter((x) => x.secondCodeCache).length} of ${r[0].length})`);
  line("offline visit's board", (r) => (median(r[0].map((x) => x.offline)) === null ? "no board"
    : ms(median(r[0].map((x) => x.offline)))) + ` (code cache ${r[0].filter((x) => x.offlineCodeCache).length} of ${r[0].length})`);
}

let files = 0;
for (const name of fs.readdirSync(siteDir)) if (!/\.(br|gz)$/.test(name) && fs.statSync(`${siteDir}/${name}`).isFile()) files++;
console.log(`\n${siteDir}: ${files} files, each large one with its .br and .gz`);
if (sites.length === 2) {
  const [a, b] = [await pictures(sites[0]), await pictures(sites[1])];
  for (const key of ["board", "help", "errorBox"])
    console.log(`pixels that differ between the two builds, ${key}: ${differing(a[key], b[key])} of ${W * H}`);
}
