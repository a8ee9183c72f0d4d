// The offline copy: the page, the module and the icons, cached under this
// build's name. A new build's worker installs beside the old one, takes over
// at once and drops the old cache, so the next visit plays the new build.
//
// Nothing is downloaded twice. On a first visit the page has just fetched
// the game itself: once it runs, it tells the worker what it loaded, and the
// worker takes those files from the browser's own cache (what this visit
// got). Anything the page asks for while the worker serves it and the copy
// lacks is kept as it passes. Only a new build's worker downloads the build
// while the old one still plays: those files are new.
"use strict";
const CACHE = "ornel-@BUILD@";
const FILES = ["./", "index.html", "ornel.js", "ornel.wasm", "manifest.webmanifest", "icon-192.png", "icon-512.png"];
const PAGE = ["./", "index.html"]; // one page under two names

const scope = () => new URL(self.registration.scope);
// The name in FILES of an address of this site, or null.
function fileOf(url) {
  const u = new URL(url, scope());
  if (u.origin !== scope().origin || !u.pathname.startsWith(scope().pathname)) return null;
  const rest = u.pathname.slice(scope().pathname.length);
  return FILES.includes(rest) ? rest : rest === "" ? "./" : null;
}
const keyOf = (file) => new URL(file, scope()).href;

self.addEventListener("install", (event) => {
  event.waitUntil(
    caches
      .keys()
      .then((keys) => {
        const update = keys.some((k) => k.startsWith("ornel-") && k !== CACHE);
        return update ? caches.open(CACHE).then((cache) => cache.addAll(FILES)) : undefined;
      })
      .then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(
    caches.keys()
      .then((keys) => Promise.all(keys.filter((k) => k.startsWith("ornel-") && k !== CACHE).map((k) => caches.delete(k))))
      .then(() => self.clients.claim()));
});

// Fills what the copy lacks. Files the page says this visit loaded come
// from the browser's cache ("force-cache": a stored answer, however old,
// which is why only this visit's loads are taken so); the others from the
// network. Answers whether the copy is now whole.
async function fill(loaded) {
  const cache = await caches.open(CACHE);
  const sources = new Map(); // file → the address this visit loaded it from
  for (const url of loaded) {
    const file = fileOf(url);
    if (file) for (const f of PAGE.includes(file) ? PAGE : [file]) sources.set(f, url);
  }
  const fetched = new Map(); // one fetch per address
  const results = await Promise.all(
    FILES.map(async (file) => {
      if (await cache.match(keyOf(file))) return true;
      const source = sources.get(file);
      const address = source || keyOf(file);
      if (!fetched.has(address)) fetched.set(address, fetch(address, { cache: source ? "force-cache" : "no-cache" }));
      try {
        const response = (await fetched.get(address)).clone();
        if (!response.ok) return false;
        await cache.put(keyOf(file), response);
        return true;
      } catch (e) {
        return false;
      }
    }));
  return results.every(Boolean);
}

self.addEventListener("message", (event) => {
  const data = event.data;
  if (!data || data.type !== "loaded" || !Array.isArray(data.urls)) return;
  const urls = data.urls.filter((u) => typeof u === "string");
  event.waitUntil(
    fill(urls).then((whole) => {
      if (event.source) event.source.postMessage({ type: "offline", whole });
    }));
});

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(
    caches.open(CACHE).then((cache) =>
      cache.match(request, { ignoreSearch: true }).then((hit) => {
        if (hit) return hit;
        return fetch(request).then((response) => {
          const file = fileOf(request.url);
          if (file && response.ok) {
            const copy = response.clone();
            event.waitUntil(cache.put(keyOf(file), copy));
          }
          return response;
        });
      })));
});
