// SPDX-FileCopyrightText: 2026 Contolesto developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The offline copy through releases and beside a neighbour, in Debian's
// Chromium, headless, on one server holding two copies of the page
// (/a/ and /b/, as a school's stable copy and a trial one):
// - a release that changes only sw.js, whose install the server cuts (every
//   other file broken after 100 bytes): the next visit with no server still
//   draws the board and judges a choice;
// - a visit with a query string (a class's bookmark) with no server;
// - each copy updated in turn: the other still works with no server, from
//   its own cache, which the update did not touch; the updated one too,
//   with a query.
//
// usage: sh tests/web/contained-node.sh tests/web/offline-updates.mjs INPUTS SCREENSHOTS
// INPUTS: the build's site-inputs.json (build-web/site-inputs.json).

import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { check, evaluate, failures, launch, pageConsole, screenshot, serve, watchMirror } from "./browser.mjs";
import { caches, holding, installed, judged, layOut, ofScope, visit } from "./visits.mjs";

const [inputs, shots] = process.argv.slice(2);
if (!inputs || !shots) {
  console.error("usage: offline-updates.mjs INPUTS SCREENSHOTS");
  process.exit(2);
}
fs.mkdirSync(shots, { recursive: true });
const scratch = fs.mkdtempSync(path.join(os.tmpdir(), "contolesto-updates-"));
const served = path.join(scratch, "served");
fs.mkdirSync(served);
// A release copied to the server over the copy in folder: the old one
// moved aside whole, the new one put in its place.
let releases = 0;
const release = (folder, options) => {
  const made = layOut(inputs, scratch, path.join(scratch, `release-${++releases}`), options);
  fs.renameSync(path.join(served, folder), path.join(scratch, `replaced-${releases}`));
  fs.renameSync(made.folder, path.join(served, folder));
  return { ...made, folder: path.join(served, folder) };
};

let cutting = false; // every file but sw.js broken after 100 bytes
const server = await serve(served, "/", 0,
                           { cut: (name) => (cutting && !name.endsWith("sw.js") ? 100 : undefined) });
const at = { a: server.url + "a/", b: server.url + "b/" };
const chrome = await launch({ width: 1024, height: 768 });
const { page } = chrome;
const js = (expression) => evaluate(page, expression);
const pageSaid = pageConsole(page);
const mirrorHeard = await watchMirror(page);
const shown = () => js("JSON.parse(document.getElementById('contolesto-programma').textContent).version");
const origin = () => js("document.documentElement.dataset.origine");
// A visit with no server: the board, from the cache, and a choice judged.
const offline = async (url, what) => {
  const end = await visit(page, url, what);
  if (end !== "pronto") return `${end}, not the board`;
  return `version ${await shown()} from the ${await origin()}, ${await judged(page, mirrorHeard)}`;
};
// The page asks for its version's sw.js at once; the new worker's install
// runs to its end (activated or redundant).
const updated = () => js(`(async () => {
  const registration = await navigator.serviceWorker.getRegistration();
  await registration.update();
  const worker = registration.installing || registration.waiting;
  if (!worker) return "no new worker";
  const over = () => worker.state === "activated" || worker.state === "redundant";
  if (over()) return worker.state;
  return new Promise((resolve) => worker.addEventListener("statechange", () => over() && resolve(worker.state)));
})()`);

try {
  let a = layOut(inputs, scratch, path.join(served, "a"));
  check((await visit(page, at.a, "the first visit of /a/")) === "pronto", "the first visit of /a/ draws the board");
  await installed(page, a, at.a, "/a/ kept by its service worker");

  // A release that changes only the worker, cut mid-install.
  const onlyWorker = release("a", { worker: "\n// A release that changes only the service worker.\n" });
  check(onlyWorker.id !== a.id, `a release that changes only sw.js has an id of its own (${a.id}, ${onlyWorker.id})`);
  cutting = true;
  const outcome = await updated();
  const keptAfter = await caches(page);
  check(holding(keptAfter, a, at.a).length > 0 || holding(keptAfter, onlyWorker, at.a).length > 0,
        `its install cut (${outcome}): a version of /a/ is still whole in a cache (${Object.keys(keptAfter).join(", ")})`);
  cutting = false;
  await server.stop();
  let said = await offline(at.a, "the visit of /a/ after the cut release, with no server");
  check(/from the cache, .*ESATTO!/.test(said), `the next visit of /a/, with no server: ${said}`);
  if (outcome === "activated") a = onlyWorker;

  // A class's bookmark: the folder's address with a query.
  said = await offline(at.a + "?classe=3A", "a visit of /a/?classe=3A with no server");
  check(/from the cache, .*ESATTO!/.test(said), `a visit of /a/?classe=3A, with no server: ${said}`);
  await screenshot(page, path.join(shots, "web-offline-query.png"));

  // The second copy beside the first.
  fs.cpSync(a.folder, path.join(served, "b"), { recursive: true });
  let b = { ...a, folder: path.join(served, "b") };
  await server.start();
  check((await visit(page, at.b, "the first visit of /b/")) === "pronto", "the first visit of /b/ draws the board");
  await installed(page, b, at.b, "/b/ kept by its service worker");
  // Each updated in turn; the other, with no server, as it was.
  for (const [copy, other, version] of [["b", "a", "9.1.0"], ["a", "b", "9.1.1"], ["b", "a", "9.1.2"]]) {
    const made = release(copy, { version, program: version });
    if (copy === "a") a = made; else b = made;
    check((await visit(page, at[copy], `the visit of /${copy}/ that finds version ${version}`)) === "pronto",
          `the visit of /${copy}/ that finds version ${version} draws the board`);
    const { alone, kept } = await installed(page, made, at[copy], `version ${version} of /${copy}/ installed`);
    const otherSite = other === "a" ? a : b;
    check(alone, `/${copy}/'s own cache alone in its folder: ${ofScope(kept, at[copy]).join(", ")}`);
    check(holding(kept, otherSite, at[other]).length > 0,
          `/${other}/ still whole in a cache after /${copy}/'s update: ${Object.keys(kept).join(", ")}`);
    await server.stop();
    said = await offline(at[other], `the visit of /${other}/ with no server`);
    check(said.startsWith(`version ${otherSite.version} from the cache`) && /ESATTO!/.test(said),
          `after /${copy}/'s update to ${version}, /${other}/ with no server: ${said}`);
    said = await offline(at[copy] + "?classe=3A", `the visit of /${copy}/?classe=3A with no server`);
    check(said.startsWith(`version ${version} from the cache`) && /ESATTO!/.test(said),
          `and /${copy}/?classe=3A with no server: ${said}`);
    await server.start();
  }
} catch (error) {
  check(false, error.stack || String(error));
  try { await screenshot(page, path.join(shots, "web-offline-updates-failure.png")); } catch { /* the browser is gone */ }
  console.log("page console:\n" + pageSaid.join("\n"));
} finally {
  await chrome.close();
  await server.close();
  fs.rmSync(scratch, { recursive: true, force: true });
}

console.log(failures() ? `${failures()} check(s) of updates and neighbours failed` : "every check of updates and neighbours passed");
process.exit(failures() ? 1 : 0);
