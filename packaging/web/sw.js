// SPDX-FileCopyrightText: 2026 Contolesto developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Contolesto's service worker: it keeps every file the page needs in a
// cache of its version, so that the next visit starts with no network, and
// a newer version, once it is whole, replaces the older one whole.
//
// - Its own version: the files of the site, each with its size and SHA-256,
//   and an id made of them, of the version's name and of this worker's own
//   code (site.py writes them here): any change to what it serves, or to
//   how, is a new sw.js, which the browser notices on a visit and installs
//   beside the old one, in a cache of another name.
// - Its caches are named by its scope (the page's folder) and its id: two
//   copies of the page in two folders of one site never touch each other's.
// - Installing takes each file from a cache where it already is (the page
//   puts aside the program it has just downloaded; an older version holds
//   the files it shares) or from the server, and keeps it only if its size
//   and hash are this version's. Its cache is written only once every file
//   has arrived whole: a file cut short, or of another version, fails the
//   install and writes nothing, and the old version goes on serving from
//   its own cache, which no other worker writes or deletes.
// - Once installed it takes over at once; the older versions' caches of its
//   own scope go, and the next visit is the new version, whole.
// - A request for one of its files is answered from its cache, the folder's
//   address (with or without a query, as a bookmark for a class may have)
//   with index.html; anything else goes to the network as usual.
"use strict";

const SITE = /* filled in by site.py */ {};
const base = self.registration.scope;
// This scope's caches: its versions', and what the page puts aside for it.
const OURS = `contolesto ${base} `;
const CACHE = OURS + SITE.id;
// Names of the form an older worker gave its caches, with no scope.
const UNSCOPED = "contolesto-";
const start = new URL("index.html", base).href;
const ours = new Map(SITE.files.map((file) => [new URL(file.name, base).href, file]));

const hex = (buffer) => [...new Uint8Array(buffer)].map((b) => b.toString(16).padStart(2, "0")).join("");

// The response as this version's file, or null: not there, an error, cut
// short, or other bytes.
async function checked(response, file) {
  if (!response || !response.ok) return null;
  let bytes;
  try {
    bytes = await response.arrayBuffer();
  } catch {
    return null; // the connection broke in the middle
  }
  if (bytes.byteLength !== file.size || hex(await crypto.subtle.digest("SHA-256", bytes)) !== file.sha256)
    return null;
  return new Response(bytes, { headers: { "Content-Type": file.type } });
}

async function install() {
  const arrived = [];
  for (const [url, file] of ours) {
    let response = await checked(await caches.match(url), file);
    if (!response) response = await checked(await fetch(url, { cache: "no-cache" }), file);
    if (!response) throw new Error(`${file.name} is not the one of version ${SITE.version} (${SITE.id})`);
    arrived.push([url, response]);
  }
  // Whole: only now is there a cache of this version.
  const cache = await caches.open(CACHE);
  for (const [url, response] of arrived) await cache.put(url, response);
  await self.skipWaiting();
}

// Whether a cache named as an older worker named them holds only this
// folder's files (each copy of the page kept its own under such a name).
async function unscopedOurs(name) {
  const keys = await (await caches.open(name)).keys();
  return keys.every((request) => request.url.startsWith(base) && !request.url.slice(base.length).includes("/"));
}

async function activate() {
  for (const name of await caches.keys()) {
    if (name === CACHE) continue;
    if (name.startsWith(OURS) || (name.startsWith(UNSCOPED) && (await unscopedOurs(name))))
      await caches.delete(name);
  }
  await self.clients.claim();
}

self.addEventListener("install", (event) => event.waitUntil(install()));
self.addEventListener("activate", (event) => event.waitUntil(activate()));
self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET") return;
  const url = new URL(request.url);
  url.hash = "";
  if (request.mode === "navigate") {
    url.search = "";
    if (url.href === base) url.href = start;
  }
  const key = url.href;
  if (!ours.has(key)) return;
  event.respondWith((async () => (await caches.match(key, { cacheName: CACHE })) || fetch(request))());
});
