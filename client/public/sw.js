// The web client's service worker: keeps the app shell available offline.
// Paths are relative to this file, so the same worker serves the client under any base path.
"use strict";

const CACHE_NAME = "quorvel-app-shell-v2";
const OLD_CACHES = ["quorvel-app-shell-v1"];
const INDEX_URL = new URL("./", self.location.href).href;
const API_PREFIX = new URL("./api/", self.location.href).pathname;
const ASSETS_PREFIX = new URL("./assets/", self.location.href).pathname;

const PRECACHE = [
  "./",
  "./manifest.webmanifest",
  "./logo.svg",
  "./logo-light.svg",
  "./logo-dark.svg",
  "./default_kittens.jpg",
  "./themes/default.css",
  "./themes/velvane-desktop.css",
  "./themes/velvane-high-contrast.css",
  "./themes/fonts/italianno-400-latin.woff2",
  "./themes/fonts/italianno-400-latin-ext.woff2",
  "./themes/fonts/italianno-400-vietnamese.woff2",
  "./locales/en/common.json",
  "./locales/en/auth.json",
  "./locales/cs/common.json",
  "./locales/cs/auth.json",
];

// How long a page or an unhashed file may wait for the network before the cached copy is
// served: a service that accepts connections and never answers must not hold the app.
const NETWORK_WAIT_MS = 4000;

/** The hashed scripts and styles index.html loads: the first visit fetched them before this
 * worker was in charge, so they are cached here, or the app could not start offline. */
async function entryAssets() {
  const html = await (await fetch(INDEX_URL, { cache: "no-cache" })).text();
  const found = new Set();
  for (const match of html.matchAll(/(?:src|href)="([^"]+)"/g)) {
    const url = new URL(match[1], INDEX_URL);
    if (url.origin === self.location.origin && url.pathname.startsWith(ASSETS_PREFIX)) {
      found.add(url.href);
    }
  }
  return [...found];
}

self.addEventListener("install", (event) => {
  event.waitUntil(
    caches
      .open(CACHE_NAME)
      .then(async (cache) => {
        await cache.addAll(PRECACHE);
        await cache.addAll(await entryAssets());
      })
      .then(() => self.skipWaiting()),
  );
});

self.addEventListener("activate", (event) => {
  event.waitUntil(
    caches
      .keys()
      .then((names) =>
        Promise.all(
          names
            .filter(
              (name) =>
                OLD_CACHES.includes(name) ||
                (name.startsWith("quorvel-app-shell-") && name !== CACHE_NAME),
            )
            .map((name) => caches.delete(name)),
        ),
      )
      .then(() => self.clients.claim()),
  );
});

// Pages and unhashed files (themes, catalogues) come from the network while it answers, so a
// deployment shows at once; the cached copy is the offline fallback.
// A network answer that is an error page (a proxy's 502) counts as no answer when a copy exists.
async function networkFirst(request, cacheKey) {
  const cache = await caches.open(CACHE_NAME);
  const fromNetwork = fetch(request).then(async (response) => {
    if (response.ok) await cache.put(cacheKey, response.clone());
    return response;
  });
  let timer;
  const slow = new Promise((resolve) => {
    timer = setTimeout(() => resolve(null), NETWORK_WAIT_MS);
  });
  try {
    const response = await Promise.race([fromNetwork, slow]);
    if (response && response.status < 500) return response;
  } catch {
    // unreachable: the cached copy below
  } finally {
    clearTimeout(timer);
  }
  const cached = await cache.match(cacheKey);
  if (cached) {
    fromNetwork.catch(() => {});
    return cached;
  }
  return fromNetwork;
}

// Hashed bundles never change under their name, so the cached copy is always right.
async function cacheFirst(request) {
  const cache = await caches.open(CACHE_NAME);
  const cached = await cache.match(request);
  if (cached) return cached;
  const response = await fetch(request);
  if (response.ok) await cache.put(request, response.clone());
  return response;
}

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET") return;
  const url = new URL(request.url);
  if (url.origin !== self.location.origin || url.pathname.startsWith(API_PREFIX)) return;
  if (request.mode === "navigate") {
    // Every page of the client is the same index.html; its router takes over.
    event.respondWith(networkFirst(request, INDEX_URL));
  } else if (url.pathname.startsWith(ASSETS_PREFIX)) {
    event.respondWith(cacheFirst(request));
  } else {
    event.respondWith(networkFirst(request, request));
  }
});
