// SPDX-FileCopyrightText: 2026 Contolesto developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Contolesto's service worker: it keeps every file the page needs in a
// cache of its version, so that the next visit starts with no network, and
// a newer version, once it is whole, replaces the older one whole.
//
// - Its own version: the files of the site, each with its size and SHA-256
//   (site.py writes them here). A new version on the server is a new sw.js,
//   which the browser notices on a visit and installs beside the old one.
// - Installing takes each file from a cache where it already is (the page
//   puts aside the program it has just downloaded; an older version may hold
//   the same file) or from the server, and keeps it only if its size and
//   hash are this version's: a file cut short, or of another version, fails
//   the install, which leaves the old version in place (the browser tries
//   again on a later visit).
// - Once installed it takes over at once; the older version's cache goes,
//   and the next visit is the new version, whole.
// - A request for one of its files is answered from its cache, the folder's
//   address with index.html; anything else goes to the network as usual.
"use strict";

const SITE = /* filled in by site.py */ {};
const PREFIX = "contolesto-";
const CACHE = PREFIX + SITE.id;
const base = self.registration.scope;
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
  await caches.delete(CACHE); // what an earlier, failed try left
  const cache = await caches.open(CACHE);
  try {
    for (const [url, file] of ours) {
      let response = await checked(await caches.match(url), file);
      if (!response) response = await checked(await fetch(url, { cache: "no-cache" }), file);
      if (!response) throw new Error(`${file.name} is not the one of version ${SITE.version} (${SITE.id})`);
      await cache.put(url, response);
    }
  } catch (error) {
    await caches.delete(CACHE);
    throw error;
  }
  await self.skipWaiting();
}

async function activate() {
  for (const name of await caches.keys())
    if (name.startsWith(PREFIX) && name !== CACHE) await caches.delete(name);
  await self.clients.claim();
}

self.addEventListener("install", (event) => event.waitUntil(install()));
self.addEventListener("activate", (event) => event.waitUntil(activate()));
self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET") return;
  const url = new URL(request.url);
  url.hash = "";
  const key = request.mode === "navigate" && url.href === base ? start : url.href;
  if (!ours.has(key)) return;
  event.respondWith((async () => (await (await caches.open(CACHE)).match(key)) || fetch(request))());
});
