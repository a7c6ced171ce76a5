// SPDX-FileCopyrightText: 2026 Contolesto developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The page's load in a headless browser (the engine CONTOLESTO_ENGINE
// names: tests/web/browser.mjs) from a local server, this build paired with
// another (today's, say) in one run: in each round each site in turn, the
// first of the two alternating, so that the machine's load weighs on both
// alike. For each site:
// - a first visit in a fresh browser (nothing cached) as fast as the
//   loopback, then at 20 and at 4 Mbit/s (the server's line, as a school's,
//   its downloads sharing it, 20 ms before each answer: the same in every
//   engine): navigation to the first frame after the program's window shows
//   (the board drawn), and the bytes the server sent, the service worker's
//   included;
// - in the fast browser, a second visit (the files from the service
//   worker's cache, if the site has one) and a third with the server gone
//   (offline), with, in Chromium, whether it took the program's compiled
//   code from its code cache (its trace);
// - once, the same board, help and error box drawn by both (the clock the
//   problem is drawn from held still): how many pixels differ;
// - this build's first visit at 20 Mbit/s on a phone's and a whiteboard's
//   screen, beside the designed size's (the window scaled to the view):
//   Chromium emulates each device (its density, touch), Firefox the size
//   and the density, WebKitGTK the size alone (the density it drew at is
//   said).
// The view is the designed size's height, where the window is at its
// designed size, as on the desktop.
// usage: sh tests/web/contained-node.sh bench/web.mjs LAYOUT SITE [OTHER [ROUNDS]]
// LAYOUT: the layout table as the build printed it (build-web/layout.json).
// SITE is served as docs/web.md asks of a school's server (the brotli and
// gzip copies, the hashed files cached); OTHER too if it is a build made
// for that (it has a service worker), otherwise as the project's server did
// before (every file as it is, nothing cached: in Chromium, its cache off).

import fs from "node:fs";
import os from "node:os";
import { click, engine, engineName, evaluate, launch, pixels, press, readLayout, screenshot, serve, waitFor, watchMirror }
  from "../tests/web/browser.mjs";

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
// The designed size's height: the window at its designed size, as on the desktop.
const viewport = { width: 1024, height: 599 };
// The first board at 20 Mbit/s on screens of other sizes, beside the
// designed size's (this build alone: the window scaled to the view, drawn
// at the density of its size).
const screens = [
  { name: "designed size, 1024 by 599", width: 1024, height: 599, ratio: 1, touch: false },
  { name: "phone, 390 by 844 at 3 device pixels per pixel", width: 390, height: 844, ratio: 3, touch: true },
  { name: "whiteboard, 1920 by 1080", width: 1920, height: 1080, ratio: 1, touch: true },
];
const screenMbit = 20;
// The line at mbit Mbit/s (0: as fast as the loopback), the same in every
// engine: the server's, 20 ms before each answer.
const line = (server, mbit) => {
  server.rate = mbit * 1e6 / 8;
  server.latency = mbit ? 20 : 0;
};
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
// within the limit, with why (the page's message, or the wait's).
async function visit(page, url, limit = 120) {
  await page.goto("about:blank");
  try {
    await page.goto(url, { waitUntil: "domcontentloaded" });
    await waitFor("the board drawn", limit, async () => (await drawnAt(page)) > 0
      || (await evaluate(page, "document.documentElement.dataset.stato || ''")) === "errore", 50);
  } catch (error) {
    console.log(`  no board: ${error.message.split("\n")[0]}`);
    return null;
  }
  const t = await drawnAt(page);
  if (!(t > 0)) console.log(`  no board: the page says "${await evaluate(page, "document.getElementById('messaggio').textContent")}"`);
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
  if (engine !== "chromium") return { result: await fn(), cacheHit: false };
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
    if (site.options.uncached && engine === "chromium") await page.setCacheEnabled(false);
    line(server, mbit);
    const row = { first: await visit(page, server.url, 300) };
    row.kept = site.worker && row.first !== null && await workerSettled(page).catch(() => false);
    row.bytes = sent(server, 0);
    if (!mbit) {
      // Later visits, as fast as the loopback (the service worker's cache
      // is not the network).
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

// A first visit in a fresh browser on a screen, at screenMbit.
async function screenVisit(site, screen, rows) {
  const server = await serve(site.dir, "/contolesto/", 0, site.options);
  const chrome = await launch({ width: screen.width, height: screen.height });
  try {
    const { page, cdp } = chrome;
    if (cdp) {
      await cdp.send("Emulation.setDeviceMetricsOverride", {
        width: screen.width, height: screen.height, deviceScaleFactor: screen.ratio, mobile: screen.touch });
      await cdp.send("Emulation.setTouchEmulationEnabled", { enabled: screen.touch, maxTouchPoints: screen.touch ? 5 : 1 });
    } else if (engine === "firefox") {
      await page.setViewport({ width: screen.width, height: screen.height, deviceScaleFactor: screen.ratio });
    }
    line(server, screenMbit);
    const row = { first: await visit(page, server.url, 300), bytes: sent(server, 0), scale: null, drawnAt: null };
    if (row.first === null) {
      rows.push(row);
      return;
    }
    // (The density the page tells Qt is the one the scaled window is drawn
    // at: targets/web/WebView.js.)
    [row.scale, row.drawnAt] = await evaluate(page, "[document.getElementById('schermo').getBoundingClientRect().width / " +
                                                    "document.getElementById('schermo').offsetWidth, devicePixelRatio]");
    rows.push(row);
    console.log(`  ${site.name}, ${screen.name}: board ${row.first === null ? "none" : `${row.first.toFixed(0)} ms`}, ` +
                `${(row.bytes / 1e6).toFixed(2)} MB sent, the window scaled ${row.scale.toFixed(3)}, ` +
                `drawn at ${row.drawnAt.toFixed(2)} device pixels per pixel of the window`);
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

const fixed = (x, digits) => (x === null ? "" : x.toFixed(digits));
const median = (xs) => {
  const s = xs.filter((x) => x !== null && x !== undefined).sort((a, b) => a - b);
  return s.length ? s[Math.floor(s.length / 2)] : null;
};
const results = sites.map(() => Object.fromEntries(speeds.map((mbit) => [mbit, []])));
const load = () => os.loadavg().map((l) => l.toFixed(1)).join(" ");
console.log(`${engineName}; machine: ${os.cpus().length} cores, load average ${load()}`);
for (let round = 1; round <= rounds; round++) {
  console.log(`round ${round} of ${rounds} (load average ${load()})`);
  const order = round % 2 ? [0, 1] : [1, 0];
  for (const mbit of speeds)
    for (const i of order.filter((j) => j < sites.length)) await firstVisits(sites[i], mbit, results[i][mbit]);
}
console.log(`\n${engineName}, medians of ${rounds} rounds (load average now ${load()}):`);
const ms = (t) => (t === null ? "no board" : `${(t / 1000).toFixed(2)} s`);
console.log("| | " + sites.map((s) => s.name).join(" | ") + " |");
console.log("|---|" + sites.map(() => "---|").join(""));
const row = (what, f) => console.log(`| ${what} | ${results.map(f).join(" | ")} |`);
const has = (mbit) => speeds.includes(mbit);
if (has(0)) row("first visit: sent by the server", (r) => `${(median(r[0].map((x) => x.bytes)) / 1e6).toFixed(2)} MB`);
for (const mbit of speeds)
  row(`first board, ${mbit ? `${mbit} Mbit/s` : "loopback"}`, (r) => ms(median(r[mbit].map((x) => x.first))));
if (has(0)) {
  row("second visit: sent by the server", (r) => `${(median(r[0].map((x) => x.secondBytes)) / 1e6).toFixed(2)} MB`);
  const codeCache = (r, key) => (engine === "chromium" ? ` (code cache ${r[0].filter((x) => x[key]).length} of ${r[0].length})` : "");
  row("second visit's board", (r) => ms(median(r[0].map((x) => x.second))) + codeCache(r, "secondCodeCache"));
  row("offline visit's board", (r) => (median(r[0].map((x) => x.offline)) === null ? "no board"
    : ms(median(r[0].map((x) => x.offline)))) + codeCache(r, "offlineCodeCache"));
}

// The screens, this build alone, in turns (the order reversed every other
// round); each screen's first board against the designed size's of the
// same round.
const screenRows = screens.map(() => []);
for (let round = 1; round <= rounds; round++) {
  console.log(`screens, round ${round} of ${rounds}, ${screenMbit} Mbit/s (load average ${load()})`);
  const order = [...screens.keys()];
  if (round % 2 === 0) order.reverse();
  for (const i of order) await screenVisit(sites[0], screens[i], screenRows[i]);
}
console.log(`\n${engineName}, this build at ${screenMbit} Mbit/s, by screen (medians of ${rounds} rounds, ` +
            `load average now ${load()}):`);
console.log("| screen | first board | against the designed size | sent by the server | the window's scale | drawn at, device pixels per pixel of the window |\n" +
            "|---|---|---|---|---|---|");
for (const [i, screen] of screens.entries()) {
  const r = screenRows[i];
  const ratios = r.map((x, k) => (x.first && screenRows[0][k].first ? x.first / screenRows[0][k].first : null));
  const against = median(ratios);
  console.log(`| ${screen.name} | ${ms(median(r.map((x) => x.first)))} | ${against === null ? "" : against.toFixed(3)} | ` +
              `${(median(r.map((x) => x.bytes)) / 1e6).toFixed(2)} MB | ${fixed(median(r.map((x) => x.scale)), 3)} | ` +
              `${fixed(median(r.map((x) => x.drawnAt)), 2)} |`);
}

let files = 0;
for (const name of fs.readdirSync(siteDir)) if (!/\.(br|gz)$/.test(name) && fs.statSync(`${siteDir}/${name}`).isFile()) files++;
console.log(`\n${siteDir}: ${files} files, each large one with its .br and .gz`);
if (sites.length === 2) {
  const [a, b] = [await pictures(sites[0]), await pictures(sites[1])];
  for (const key of ["board", "help", "errorBox"])
    console.log(`pixels that differ between the two builds, ${key}: ${differing(a[key], b[key])} of ${W * H}`);
}
// (The X server of the engines that need one would keep Node running.)
process.exit(0);
