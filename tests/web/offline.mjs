// SPDX-FileCopyrightText: 2026 Contolesto developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The page on a school's line and with no line, in Debian's Chromium,
// headless: the compressed copies served and decoded; the program
// downloaded once; installable as an app; a second visit with the server
// gone that draws the board and judges a choice; a newer version served
// over an older one taking over whole on the next visit; a download cut in
// the middle (the first visit's, and a newer version's) leaving the next
// visit working.
// Newer versions are laid out here with packaging/web/site.py from the
// build's inputs, the program changed by a custom section of the .wasm
// (as a rebuild changes its bytes; the program runs the same).
//
// usage: sh tests/web/contained-node.sh tests/web/offline.mjs SITE INPUTS SCREENSHOTS
// INPUTS: the build's site-inputs.json (build-web/site-inputs.json).

import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { check, evaluate, failures, launch, lost, pageConsole, press, run, screenshot, serve, waitFor, watchMirror } from "./browser.mjs";

const [site, inputs, shots] = process.argv.slice(2);
if (!site || !inputs || !shots) {
  console.error("usage: offline.mjs SITE INPUTS SCREENSHOTS");
  process.exit(2);
}
fs.mkdirSync(shots, { recursive: true });
const here = path.dirname(new URL(import.meta.url).pathname);
const scratch = fs.mkdtempSync(path.join(os.tmpdir(), "contolesto-offline-"));

// What a site holds: its version, its id (its service worker's cache) and
// its files with their hashes, as site.py wrote them into sw.js.
function siteOf(folder) {
  const text = fs.readFileSync(path.join(folder, "sw.js"), "utf8");
  const m = /const SITE = (?:\/\*[^*]*\*\/ )?(\{.*\});/.exec(text);
  return { folder, ...JSON.parse(m[1]) };
}

// A newer version: the build's program with a custom section appended to
// its .wasm (a name and bytes the program never reads).
function newer(version) {
  const wasm = JSON.parse(fs.readFileSync(inputs, "utf8")).program[1];
  const name = Buffer.from("contolesto-test");
  const payload = Buffer.concat([Buffer.from([name.length]), name, Buffer.from(version)]);
  const section = Buffer.concat([Buffer.from([0, payload.length]), payload]); // payload < 128 bytes
  const changed = path.join(scratch, `Contolesto-${version}.wasm`);
  fs.writeFileSync(changed, Buffer.concat([fs.readFileSync(wasm), section]));
  const out = path.join(scratch, `site-${version}`);
  run("python3", [path.join(here, "../../packaging/web/site.py"), inputs, out, "--version", version, "--wasm", changed,
                  "--fast"]);
  return siteOf(out);
}

const prefix = "/scuola/contolesto/";
const older = siteOf(site);
let cut = null; // (name) -> bytes after which the server breaks the connection
const server = await serve(site, prefix, 0, { cut: (name) => (cut ? cut(name) : undefined) });
const chrome = await launch({ width: 1024, height: 768 });
const { page, cdp } = chrome;
const js = (expression) => evaluate(page, expression);
const pageSaid = pageConsole(page);
try {
  const mirrorHeard = await watchMirror(page);
  const state = () => js("document.documentElement.dataset.stato || ''");
  const shown = () => js("JSON.parse(document.getElementById('contolesto-programma').textContent).version");
  // A visit: the state the page ends in ("pronto" once the board is
  // shown, or "errore").
  const visit = async (what) => {
    await page.goto("about:blank");
    await page.goto(server.url, { waitUntil: "domcontentloaded" });
    const end = await waitFor(what, 120, async () => {
      const s = await state();
      return (s === "pronto" || s === "errore") && s;
    });
    return end;
  };
  // The page's caches: each name with the files it holds.
  const caches = () => js("(async () => { const out = {}; for (const name of await caches.keys()) " +
    "out[name] = (await (await caches.open(name)).keys()).map((r) => r.url.slice(r.url.lastIndexOf('/') + 1)).sort(); " +
    "return out; })()");
  // Until the service worker of version site is active and its cache whole.
  const activeVersion = (site, what) => waitFor(what, 120, async () => {
    const kept = await caches();
    const names = Object.keys(kept);
    return names.length === 1 && names[0] === `contolesto-${site.id}`
      && JSON.stringify(kept[names[0]]) === JSON.stringify(site.files.map((f) => f.name).sort())
      && (await js("navigator.serviceWorker.getRegistration().then((r) => r && r.active && " +
                          "r.active.state === 'activated' && !r.installing && !r.waiting)"));
  }, 200);
  // A choice judged: F2 says the problem and the choices, Alt and the
  // right one's digit chooses it, and the page says the verdict for a
  // screen reader (as the window's mirror tells the test).
  const judged = async () => {
    const count = async () => (await mirrorHeard()).said.length;
    const last = async () => (await mirrorHeard()).said.slice(-1)[0];
    let n = await waitFor("the problem announced", 30, count);
    await press(page, "F2");
    await waitFor("F2's announcement", 30, async () => (await count()) > n);
    const text = await last();
    const m = /Quanto fa (\d+) (più|meno|per|diviso) (\d+)\?/.exec(text);
    const [a, op, b] = [Number(m[1]), m[2], Number(m[3])];
    const result = { più: a + b, meno: a - b, per: a * b, diviso: Math.trunc(a / b) }[op];
    const captions = [...text.matchAll(/Risposta (\d): (-?\d+)\./g)].map((x) => Number(x[2]));
    n = await count();
    await press(page, `Alt+${captions.indexOf(result) + 1}`);
    await waitFor("the verdict", 30, async () => (await count()) > n);
    return `${a} ${op} ${b}: ${await last()}`;
  };

  // The first visit, as a school's server sends it (compressed copies).
  check((await visit("the first visit")) === "pronto", "the first visit draws the board");
  const first = server.requests.filter((r) => !r.url.endsWith("sw.js"));
  const wasm = older.files.find((f) => f.name.endsWith(".wasm"));
  const wasmSent = first.filter((r) => r.url.endsWith(wasm.name));
  check(wasmSent.length === 1 && wasmSent[0].encoding === "br" && wasmSent[0].bytes < wasm.size / 2,
        `the program is sent once, compressed: ${wasmSent.map((r) => `${r.encoding}, ${r.bytes} bytes of ${wasm.size}`)}`);
  const script = older.files.find((f) => f.name.endsWith(".js"));
  check(first.some((r) => r.url.endsWith(script.name) && r.encoding === "br") &&
        first.some((r) => r.url.endsWith(prefix) && r.encoding === "br"),
        "the page and the script are sent compressed too");
  await activeVersion(older, "the site kept by its service worker");
  check(server.requests.filter((r) => r.url.endsWith(wasm.name)).length === 1,
        "the service worker keeps the program the page downloaded (not downloaded twice)");

  // Installable: Chromium's own verdict, and the manifest it read.
  const { installabilityErrors } = await cdp.send("Page.getInstallabilityErrors");
  check(installabilityErrors.length === 0,
        `installable as an app: ${installabilityErrors.map((e) => e.errorId).join(", ") || "Chromium reports no error"}`);
  const manifest = await cdp.send("Page.getAppManifest");
  const parsed = JSON.parse(manifest.data || "{}");
  check(manifest.errors.length === 0 && parsed.name === "Contolesto" && parsed.display === "standalone",
        `the manifest: name "${parsed.name}", display ${parsed.display}, ${manifest.errors.length} errors`);

  // Offline: the server gone, the board drawn from the cache, a choice judged.
  await server.stop();
  check((await visit("the visit with no server")) === "pronto"
        && (await js("document.documentElement.dataset.origine")) === "cache",
        "with no server the next visit draws the board from the cache");
  const verdict = await judged();
  check(/ESATTO!/.test(verdict), `and judges a choice: ${verdict}`);
  await screenshot(page, path.join(shots, "web-offline.png"));

  // A newer version on the server: the next visit is still the older
  // (from the cache) while the newer installs; the one after is the newer,
  // whole, and the older is gone.
  const v2 = newer("9.0.0");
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

  // A newer version whose download breaks in the middle: the next visit
  // still works (the version before, whole), and nothing of the broken one
  // is kept; once the line is whole, it installs.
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
  const onlyOlder = () => JSON.stringify(Object.keys(afterCut)) === JSON.stringify([`contolesto-${v2.id}`]);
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
  check(await activeVersion(v3, `version ${v3.version} installed once its download is whole`),
        `version ${v3.version} installed once its download is whole`);
} catch (error) {
  check(false, error.stack || String(error));
  try { await screenshot(page, path.join(shots, "web-offline-failure.png")); } catch { /* the browser is gone */ }
  console.log("page console:\n" + pageSaid.join("\n"));
} finally {
  await chrome.close();
  await server.close();
  fs.rmSync(scratch, { recursive: true, force: true });
}

// The first visit's download cut in the middle, in a fresh browser, from a
// server that offers only the gzip copies: the page says so, nothing is
// kept, and the next visit works, from the gzip copies.
{
  const wasm = older.files.find((f) => f.name.endsWith(".wasm")).name;
  let cutFirst = true;
  const fresh = await serve(site, prefix, 0, { compressed: ["gzip"],
                                               cut: (name) => (name === wasm && cutFirst ? 400000 : undefined) });
  const browser = await launch({ width: 1024, height: 768 });
  const p = browser.page;
  const ended = (what) => waitFor(what, 120, async () => {
    const s = await evaluate(p, "document.documentElement.dataset.stato || ''");
    return (s === "pronto" || s === "errore") && s;
  });
  try {
    await p.goto(fresh.url, { waitUntil: "domcontentloaded" });
    const end = await ended("the cut first visit");
    const message = await evaluate(p, "document.getElementById('messaggio').textContent");
    check(end === "errore" && /non si è potuto caricare/.test(message), `a first visit cut in the middle says so: "${message}"`);
    check((await evaluate(p, "caches.keys()")).length === 0
          && !(await evaluate(p, "navigator.serviceWorker.getRegistration().then((r) => Boolean(r))")),
          "and keeps nothing");
    cutFirst = false;
    await p.goto("about:blank");
    await p.goto(fresh.url, { waitUntil: "domcontentloaded" });
    check((await ended("the visit after")) === "pronto", "the next visit draws the board");
    const sent = fresh.requests.filter((r) => r.url.endsWith(wasm) && !r.cut);
    check(sent.length === 1 && sent[0].encoding === "gzip",
          `from the gzip copy: ${sent.map((r) => `${r.encoding}, ${r.bytes} bytes`)}`);
  } catch (error) {
    check(false, error.stack || String(error));
  } finally {
    await browser.close();
    await fresh.close();
  }
}

console.log(failures() ? `${failures()} offline check(s) failed` : "every offline check passed");
process.exit(failures() ? 1 : 0);
