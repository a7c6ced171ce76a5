// SPDX-FileCopyrightText: 2026 Contolesto developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The page on a school's line and with no line, in a browser (the engine
// CONTOLESTO_ENGINE names: tests/web/browser.mjs), headless: the compressed copies served and decoded; the program
// downloaded once; installable as an app; a second visit with the server
// gone that draws the board and judges a choice; a newer version served
// over an older one taking over whole on the next visit; a download cut in
// the middle (the first visit's, and a newer version's) leaving the next
// visit working.
// Newer versions are laid out here with packaging/web/site.py from the
// build's inputs, the program changed (tests/web/visits.mjs).
//
// usage: sh tests/web/contained-node.sh tests/web/offline.mjs SITE INPUTS SCREENSHOTS
// INPUTS: the build's site-inputs.json (build-web/site-inputs.json).

import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { check, engineName, evaluate, finish, launch, lost, pageConsole, screenshot, serve, steps,
         waitFor, watchMirror } from "./browser.mjs";
import { caches as cachesOf, installed, judged as judgedIn, layOut, siteOf, visit as visitOf } from "./visits.mjs";

const [site, inputs, shots] = process.argv.slice(2);
if (!site || !inputs || !shots) {
  console.error("usage: offline.mjs SITE INPUTS SCREENSHOTS");
  process.exit(2);
}
fs.mkdirSync(shots, { recursive: true });
const scratch = fs.mkdtempSync(path.join(os.tmpdir(), "contolesto-offline-"));

const newer = (version) => layOut(inputs, scratch, path.join(scratch, `site-${version}`), { version, program: version });

const prefix = "/scuola/contolesto/";
const older = siteOf(site);
let cut = null; // (name) -> bytes after which the server breaks the connection
const server = await serve(site, prefix, 0, { cut: (name) => (cut ? cut(name) : undefined) });
const browser = await launch({ width: 1024, height: 599 });
const { page } = browser;
const js = (expression) => evaluate(page, expression);
const pageSaid = pageConsole(page);
const step = steps(browser, shots, "web-offline");
const mirrorHeard = await watchMirror(page);
const shown = () => js("JSON.parse(document.getElementById('contolesto-programma').textContent).version");
const visit = (what) => visitOf(page, server.url, what);
const caches = () => cachesOf(page);
const judged = () => judgedIn(page, mirrorHeard);
// Until the service worker of version site is active and its cache whole,
// the only one of the page's folder; true if so.
const activeVersion = async (site, what) => {
  const { alone, names } = await installed(page, site, server.url, what);
  return check(alone, `${what}: its own cache alone in its folder (${names.join(", ")})`);
};
// The copy a browser that accepts what it accepted is sent: brotli's,
// else gzip's (WebKitGTK takes no brotli over plain HTTP).
const best = (record) => (/\bbr\b/.test(record.accepted) ? "br" : "gzip");

await step("the first visit", async () => {
  // As a school's server sends it (compressed copies).
  check((await visit("the first visit")) === "pronto", "the first visit draws the board");
  const first = server.requests.filter((r) => !r.url.endsWith("sw.js"));
  const wasm = older.files.find((f) => f.name.endsWith(".wasm"));
  const wasmSent = first.filter((r) => r.url.endsWith(wasm.name));
  check(wasmSent.length === 1 && wasmSent[0].encoding === best(wasmSent[0]) && wasmSent[0].bytes < wasm.size / 2,
        `the program is sent once, compressed: ${wasmSent.map((r) => `${r.encoding}, ${r.bytes} bytes of ${wasm.size}`)}`);
  const script = older.files.find((f) => f.name.endsWith(".js"));
  check(first.some((r) => r.url.endsWith(script.name) && r.encoding === best(r)) &&
        first.some((r) => r.url.endsWith(prefix) && r.encoding === best(r)),
        "the page and the script are sent compressed too");
  await activeVersion(older, "the site kept by its service worker");
  check(server.requests.filter((r) => r.url.endsWith(wasm.name)).length === 1,
        "the service worker keeps the program the page downloaded (not downloaded twice)");
}, { needed: true });

await step("the caches read as they are", async () => {
  // A cache the worker drops between caches.keys() and its read: its name
  // listed, the cache gone. What the test reads must not make it again
  // (it would then stay, and no version would ever be alone in its folder).
  const dropped = `contolesto ${server.url} dropped`;
  await js(`(() => {
    const keys = CacheStorage.prototype.keys;
    globalThis.contolestoTestKeys = keys;
    CacheStorage.prototype.keys = async function () { return [...(await keys.call(this)), ${JSON.stringify(dropped)}]; };
  })()`);
  try {
    await caches();
  } finally {
    await js("CacheStorage.prototype.keys = globalThis.contolestoTestKeys");
  }
  check(!(await js(`caches.has(${JSON.stringify(dropped)})`)), "reading the caches makes none that was dropped meanwhile");
});

await step("installable", async () => {
  // Chromium's own verdict, and the manifest it read (the other engines
  // have no call for theirs).
  if (!browser.cdp) {
    console.log(`     (not asked of ${engineName}: installability is Chromium's DevTools' call)`);
    return;
  }
  const { installabilityErrors } = await browser.cdp.send("Page.getInstallabilityErrors");
  check(installabilityErrors.length === 0,
        `installable as an app: ${installabilityErrors.map((e) => e.errorId).join(", ") || "Chromium reports no error"}`);
  const manifest = await browser.cdp.send("Page.getAppManifest");
  const parsed = JSON.parse(manifest.data || "{}");
  check(manifest.errors.length === 0 && parsed.name === "Contolesto" && parsed.display === "standalone",
        `the manifest: name "${parsed.name}", display ${parsed.display}, ${manifest.errors.length} errors`);
});

await step("offline", async () => {
  // The server gone, the board drawn from the cache, a choice judged.
  await server.stop();
  check((await visit("the visit with no server")) === "pronto"
        && (await js("document.documentElement.dataset.origine")) === "cache",
        "with no server the next visit draws the board from the cache");
  const verdict = await judged();
  check(/ESATTO!/.test(verdict), `and judges a choice: ${verdict}`);
  await screenshot(page, path.join(shots, "web-offline.png"));
});

let v2 = null;
await step("a newer version", async () => {
  // The next visit is still the older (from the cache) while the newer
  // installs; the one after is the newer, whole, and the older is gone.
  v2 = newer("9.0.0");
  server.folder = v2.folder;
  await server.start();
  check((await visit("the visit that finds a newer version")) === "pronto" && (await shown()) === older.version,
        `the visit that finds version ${v2.version} is still version ${older.version}, whole`);
  await activeVersion(v2, `version ${v2.version} installed`);
  await server.stop();
  check((await visit("the visit after the update")) === "pronto" && (await shown()) === v2.version,
        `the next visit is version ${v2.version}, with no server`);
  const loaded = await js("performance.getEntriesByType('resource').map((e) => e.name.slice(e.name.lastIndexOf('/') + 1))");
  const v2files = new Set(v2.files.map((f) => f.name));
  check(loaded.filter((n) => n.startsWith("Contolesto.")).every((n) => v2files.has(n)) &&
        loaded.includes(v2.files.find((f) => f.name.endsWith(".wasm")).name),
        `its program is version ${v2.version}'s: ${loaded.filter((n) => n.startsWith("Contolesto.")).join(", ")}`);
  check(/ESATTO!/.test(await judged()), `version ${v2.version} judges a choice`);
}, { needed: true });

await step("a newer version's download broken", async () => {
  // The next visit still works (the version before, whole), and nothing
  // of the broken one is kept; once the line is whole, it installs.
  const v3 = newer("9.0.1");
  const v3wasm = v3.files.find((f) => f.name.endsWith(".wasm")).name;
  server.folder = v3.folder;
  cut = (name) => (name === v3wasm ? 500000 : undefined);
  await server.start();
  const before = server.requests.length;
  check((await visit("the visit that finds a version it cannot download")) === "pronto" && (await shown()) === v2.version,
        `the visit that finds version ${v3.version} is version ${v2.version}`);
  await waitFor("the broken download", 60, () => server.requests.slice(before).some((r) => r.cut));
  // The browser may try the install again at once (its own check for a new
  // version on the visit, and the page's), each try in a cache it drops
  // when it fails: what is kept is what is there once no try is running.
  let afterCut = {};
  const onlyOlder = () => JSON.stringify(Object.keys(afterCut)) === JSON.stringify([`contolesto ${server.url} ${v2.id}`]);
  try {
    await waitFor("the install given up, nothing of it kept", 60, async () => {
      const idle = await js("navigator.serviceWorker.getRegistration().then((r) => r && !r.installing && !r.waiting)");
      afterCut = await caches();
      return idle && onlyOlder();
    });
  } catch (error) {
    if (lost()) throw error;
  }
  const tries = server.requests.slice(before).filter((r) => r.cut).length;
  check(onlyOlder(), `the broken download is not kept (${tries} tries cut): caches ${Object.keys(afterCut).join(", ")}`);
  await server.stop();
  check((await visit("the visit after the broken download")) === "pronto" && (await shown()) === v2.version,
        `the next visit, with no server, is version ${v2.version}, whole`);
  check(/ESATTO!/.test(await judged()), "and judges a choice");
  cut = null;
  await server.start();
  await visit("a visit with the line whole again");
  await activeVersion(v3, `version ${v3.version} installed once its download is whole`);
});
const firstProblems = await browser.problems();
await browser.close();
await server.close();

// The first visit's download cut in the middle, in a fresh browser, from a
// server that offers only the gzip copies: the page says so, nothing is
// kept, and the next visit works, from the gzip copies.
const wasm = older.files.find((f) => f.name.endsWith(".wasm")).name;
let cutFirst = true;
const fresh = await serve(site, prefix, 0, { compressed: ["gzip"],
                                             cut: (name) => (name === wasm && cutFirst ? 400000 : undefined) });
const second = await launch({ width: 1024, height: 599 });
const p = second.page;
const stepOfSecond = steps(second, shots, "web-offline-cut");
let cutProblems = 0;
const ended = (what) => waitFor(what, 120, async () => {
  const s = await evaluate(p, "document.documentElement.dataset.stato || ''");
  return (s === "pronto" || s === "errore") && s;
});
await stepOfSecond("a first visit cut in the middle", async () => {
  await p.goto(fresh.url, { waitUntil: "domcontentloaded" });
  const end = await ended("the cut first visit");
  const message = await evaluate(p, "document.getElementById('messaggio').textContent");
  check(end === "errore" && /non si è potuto caricare: il programma non è arrivato intero \(\d+ kB di \d+ kB\)/.test(message),
        `a first visit cut in the middle says so: "${message}"`);
  check((await evaluate(p, "caches.keys()")).length === 0
        && !(await evaluate(p, "navigator.serviceWorker.getRegistration().then((r) => Boolean(r))")),
        "and keeps nothing");
  // What the page reports of the download it lost is no fault; from the
  // next visit on, nothing is.
  cutProblems = (await second.problems()).length;
  cutFirst = false;
  await p.goto("about:blank");
  await p.goto(fresh.url, { waitUntil: "domcontentloaded" });
  check((await ended("the visit after")) === "pronto", "the next visit draws the board");
  const sent = fresh.requests.filter((r) => r.url.endsWith(wasm) && !r.cut);
  check(sent.length === 1 && sent[0].encoding === "gzip",
        `from the gzip copy: ${sent.map((r) => `${r.encoding}, ${r.bytes} bytes`)}`);
});
check(firstProblems.length === 0, `${engineName} reported no error in the page of the first browser` +
      (firstProblems.length ? `: ${firstProblems.map((x) => x.split("\n")[0]).join(" | ")}` : ""));

const afterCut = (await second.problems()).slice(cutProblems);
check(afterCut.length === 0, `${engineName} reported no error in the page after the cut visit` +
      (afterCut.length ? `: ${afterCut.map((x) => x.split("\n")[0]).join(" | ")}` : ""));

await finish("offline", { close: [second.close, fresh.close, () => fs.rmSync(scratch, { recursive: true, force: true })],
                          console: pageSaid });
