// SPDX-FileCopyrightText: 2026 Contolesto developers
// SPDX-License-Identifier: GPL-3.0-or-later
// What the offline tests share: sites laid out with packaging/web/site.py
// from the build's inputs (a newer program, a newer worker), visits of a
// page and what its service worker keeps, and a choice judged as a screen reader hears it.

import fs from "node:fs";
import path from "node:path";
import { engine, evaluate, press, run, timeScale, waitFor, within } from "./browser.mjs";

const here = path.dirname(new URL(import.meta.url).pathname);

// What a site holds: its version, its id (its service worker's cache) and
// its files with their hashes, as site.py wrote them into sw.js.
export function siteOf(folder) {
  const text = fs.readFileSync(path.join(folder, "sw.js"), "utf8");
  const m = /const SITE = (?:\/\*[^*]*\*\/ )?(\{.*\});/.exec(text);
  return { folder, ...JSON.parse(m[1]) };
}

// A site laid out in out from the build's inputs, as the build does (out
// must not be there yet): version, if given, in place of the build's; the
// .wasm changed, if program is given, by a custom section named after it
// (a name and bytes the program never reads: a rebuild changes the bytes,
// the program runs the same); the worker's code followed by worker, if
// given (a release that changes only sw.js).
export function layOut(inputs, scratch, out, { version, program, worker } = {}) {
  const given = JSON.parse(fs.readFileSync(inputs, "utf8"));
  const args = [path.join(here, "../../packaging/web/site.py")];
  const tag = path.basename(out);
  if (worker) {
    const changed = path.join(scratch, `sw-${tag}.js`);
    fs.writeFileSync(changed, fs.readFileSync(given.worker, "utf8") + worker);
    const changedInputs = path.join(scratch, `inputs-${tag}.json`);
    fs.writeFileSync(changedInputs, JSON.stringify({ ...given, worker: changed }));
    args.push(changedInputs);
  } else {
    args.push(inputs);
  }
  args.push(out, "--fast");
  if (version) args.push("--version", version);
  if (program) {
    const name = Buffer.from("contolesto-test");
    const payload = Buffer.concat([Buffer.from([name.length]), name, Buffer.from(program)]);
    const section = Buffer.concat([Buffer.from([0, payload.length]), payload]); // payload < 128 bytes
    const wasm = path.join(scratch, `Contolesto-${tag}.wasm`);
    fs.writeFileSync(wasm, Buffer.concat([fs.readFileSync(given.program[1]), section]));
    args.push("--wasm", wasm);
  }
  run("python3", args);
  return siteOf(out);
}

// The page's state once a visit of url has ended: "pronto" (the board
// shown), "errore" (the page says what went wrong), or "no page" (the
// browser's own error page: nothing answered).
export async function visit(page, url, what) {
  await page.goto("about:blank");
  try {
    await page.goto(url, { waitUntil: "domcontentloaded" });
  } catch (error) {
    if (!/ERR_/.test(error.message)) throw error;
  }
  return waitFor(what, 120, async () => {
    if ((await evaluate(page, "location.protocol")) === "chrome-error:") return "no page";
    const s = await evaluate(page, "document.documentElement.dataset.stato || ''");
    return (s === "pronto" || s === "errore") && s;
  });
}

// The page's caches: each name with the addresses it holds, without
// making any: the page's caches.open() would make again, empty, a cache a
// worker drops between caches.keys() and it, and that cache would then
// stay. Where the engine has DevTools (Chromium), read over its protocol,
// which only reads, every address; elsewhere, of the addresses given,
// those each cache holds (caches.match() in a cache named, which is never
// made by it).
const sessions = new WeakMap();
export async function caches(page, addresses = []) {
  if (engine !== "chromium")
    return evaluate(page, `(async () => {
      const out = {};
      for (const cacheName of await caches.keys()) {
        out[cacheName] = [];
        for (const address of ${JSON.stringify(addresses)})
          if (await caches.match(address, { cacheName })) out[cacheName].push(address);
      }
      return out;
    })()`);
  if (!sessions.has(page)) sessions.set(page, await within(60000 * timeScale, "a DevTools session", page.createCDPSession()));
  const cdp = sessions.get(page);
  const securityOrigin = new URL(page.url()).origin;
  const { caches: found } = await cdp.send("CacheStorage.requestCacheNames", { securityOrigin });
  const out = {};
  for (const { cacheId, cacheName } of found) {
    try {
      const { cacheDataEntries } = await cdp.send("CacheStorage.requestEntries", { cacheId, skipCount: 0, pageSize: 1000 });
      out[cacheName] = cacheDataEntries.map((entry) => entry.requestURL).sort();
    } catch { /* dropped meanwhile */ }
  }
  return out;
}

// The addresses of site's files under scope.
export const addressesOf = (site, scope) => site.files.map((f) => new URL(f.name, scope).href);

// The names of the caches that hold every file of site under scope.
export const holding = (kept, site, scope) => Object.keys(kept).filter(
  (name) => addressesOf(site, scope).every((address) => kept[name].includes(address)));

// The caches named for scope (the worker's and the page's, sw.js).
export const ofScope = (kept, scope) => Object.keys(kept).filter((name) => name.startsWith(`contolesto ${scope} `));

// Until scope's service worker is active with nothing installing or
// waiting, and site whole in a cache; then whether that cache is the one
// of site's version, and the only one of its scope. Returns what it found.
export async function installed(page, site, scope, what) {
  let kept;
  // The caches read after the worker is seen activated: read before, they
  // could be those of the moment between its cache written whole and its
  // activation, which drops the older ones.
  await waitFor(what, 120, async () => {
    if (!(await evaluate(page, `navigator.serviceWorker.getRegistration(${JSON.stringify(scope)}).then((r) => ` +
                               "Boolean(r && r.active && r.active.state === 'activated' && !r.installing && !r.waiting))")))
      return false;
    kept = await caches(page, addressesOf(site, scope));
    return holding(kept, site, scope).length > 0;
  }, 200);
  const own = `contolesto ${scope} ${site.id}`;
  const scoped = ofScope(kept, scope);
  return { kept, alone: scoped.length === 1 && scoped[0] === own, names: Object.keys(kept) };
}

// A choice judged: F2 says the problem and the choices, Alt and the right
// one's digit chooses it, and the page says the verdict for a screen
// reader (as the window's mirror tells the test: heard, browser.mjs's
// watchMirror). Returns the problem and the verdict.
export async function judged(page, heard) {
  const count = async () => (await heard()).said.length;
  const last = async () => (await heard()).said.slice(-1)[0];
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
}
