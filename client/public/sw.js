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

self.addEventListener("install", (event) => {
  event.waitUntil(
    caches
      .open(CACHE_NAME)
      .then((cache) => cache.addAll(PRECACHE))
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
async function networkFirst(request, cacheKey) {
  const cache = await caches.open(CACHE_NAME);
  try {
    const response = await fetch(request);
    if (response.ok) await cache.put(cacheKey, response.clone());
    return response;
  } catch (error) {
    const cached = await cache.match(cacheKey);
    if (cached) return cached;
    throw error;
  }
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
