// The offline copy: every file of the game is kept once fetched. The network comes first, so a
// new build reaches the player as soon as there is a connection; without one, the kept copy plays.
"use strict";
const cacheName = "dirtline";
const files = ["./", "index.html", "page.js", "dirtline.js", "dirtline.wasm", "dirtline.data",
               "manifest.webmanifest", "icon-192.png", "icon-512.png"];

self.addEventListener("install", (event) => {
  event.waitUntil(caches.open(cacheName).then((cache) => cache.addAll(files)).then(() => self.skipWaiting()));
});
self.addEventListener("activate", (event) => event.waitUntil(self.clients.claim()));
self.addEventListener("fetch", (event) => {
  if (event.request.method !== "GET") return;
  event.respondWith(
    fetch(event.request)
      .then((response) => {
        if (response.ok) {
          const copy = response.clone();
          caches.open(cacheName).then((cache) => cache.put(event.request, copy));
        }
        return response;
      })
      .catch(() => caches.match(event.request, { ignoreSearch: true })
        .then((kept) => kept || Promise.reject(new Error("offline and not kept: " + event.request.url)))));
});
