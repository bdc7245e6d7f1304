// The site's service worker: keeps one version of the whole site (the page, the programs, the
// data, the icons) in a cache of its own, so that a visit after the first plays without the
// network. A new version (a new sw.js: its name and file list below differ) is installed beside
// the old one, every file of it fetched anew, and takes over once no page of the old one is open.
// A page is served by the version it was opened with, whole, even when the new one takes over
// while it loads; a version's files go once no open page was opened with it.
"use strict";

// Written by packaging/web/site.py: the version (the project's, and a digest of the files) and
// the files, relative to this script.
const SITE = { version: "", files: [] };
const PREFIX = "tarnis-";
const CACHE = PREFIX + SITE.version;
// Which version each open page was opened with: one entry per page, named by its client id.
const PAGES = "tarnis-pages";
const pageEntry = id => new URL("page/" + encodeURIComponent(id), self.registration.scope).href;

self.addEventListener("install", event => {
  // Past the browser's HTTP cache: an old copy of a file must not end up in the new version.
  event.waitUntil(caches.open(CACHE).then(cache =>
    cache.addAll(SITE.files.map(file => new Request(file, { cache: "reload" })))));
});

self.addEventListener("activate", event => {
  event.waitUntil(forgetClosedPages(null, true).then(() => self.clients.claim()));
});

// Drops the entries of pages no longer open; then, when this is the site's worker and no newer
// one is being installed or waits, every version's files but this one's and those of the pages
// still open (and of the page opening, whose client may not be listed yet).
async function forgetClosedPages(opening, activating) {
  const open = new Set((await self.clients.matchAll({ includeUncontrolled: true, type: "all" })).map(c => c.id));
  if (opening) open.add(opening);
  const pages = await caches.open(PAGES);
  const used = new Set([CACHE]);
  for (const entry of await pages.keys()) {
    const id = decodeURIComponent(entry.url.slice(pageEntry("").length));
    if (open.has(id)) used.add(await (await pages.match(entry)).text());
    else await pages.delete(entry);
  }
  // (A worker knows itself as self.serviceWorker where the browser says; on activation it is the
  // site's worker anyway.)
  const site = self.registration;
  if (!activating && site.active !== self.serviceWorker || !site.active || site.installing || site.waiting) return;
  for (const name of await caches.keys())
    if (name.startsWith(PREFIX) && name !== PAGES && !used.has(name)) await caches.delete(name);
}

async function answer(event) {
  const request = event.request;
  const url = new URL(request.url);
  if (request.mode === "navigate") {
    // The site's folder is its page, index.html; the page's options are in the query, which the
    // kept files are found without.
    const page = url.pathname.endsWith("/") ? new URL("index.html", url).href : request;
    const kept = await caches.match(page, { cacheName: CACHE, ignoreSearch: true });
    if (kept && event.resultingClientId) {
      await (await caches.open(PAGES)).put(pageEntry(event.resultingClientId), new Response(CACHE));
      event.waitUntil(forgetClosedPages(event.resultingClientId, false));
    }
    return kept || fetch(request);
  }
  // A file the page asks for, from the version the page was opened with while that is kept.
  let version = CACHE;
  if (event.clientId) {
    const entry = await caches.match(pageEntry(event.clientId), { cacheName: PAGES });
    if (entry) version = await entry.text();
  }
  return await caches.match(request, { cacheName: version, ignoreSearch: true }) ||
         await caches.match(request, { cacheName: CACHE, ignoreSearch: true }) || fetch(request);
}

self.addEventListener("fetch", event => {
  const request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== location.origin) return;
  event.respondWith(answer(event));
});
