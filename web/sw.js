// The offline copy: the game's files of one build, kept whole and served from the kept copy first,
// so a stalled or slow network, a server error or a Wi-Fi sign-in page answering in the game's
// place never reaches the player once the game has been opened. The build writes the list below
// with each file's SHA-256; a file is kept only when its bytes are exactly the build's, so a
// failed answer or a wrong page is never kept. A new build's worker downloads its files in the
// background and waits until the page, between races, asks it to take over.
"use strict";
const build = @DIRTLINE_BUILD@;
const cachePrefix = "dirtline-";
const cacheName = cachePrefix + build.version;
const page = "index.html";

const scope = new URL(self.registration.scope);
const keptPath = (url) => {
  const path = new URL(url).pathname;
  if (!path.startsWith(scope.pathname)) return null;
  const name = path.slice(scope.pathname.length) || page;
  return Object.hasOwn(build.files, name) ? name : null;
};

async function sha256(buffer) {
  const digest = new Uint8Array(await crypto.subtle.digest("SHA-256", buffer));
  return Array.from(digest, (b) => b.toString(16).padStart(2, "0")).join("");
}

// The browser's HTTP cache usually holds the file the page has just loaded, which saves a second
// download; a copy there from another build fails the hash and the server is asked again.
async function fetchExactly(name) {
  let last = "";
  for (const cache of ["default", "no-store"]) {
    const response = await fetch(new URL(name, scope), { cache });
    if (!response.ok) throw new Error(`${name}: the server answered ${response.status}`);
    const body = await response.arrayBuffer();
    if (await sha256(body) === build.files[name]) return { response, body };
    last = response.headers.get("content-type");
  }
  throw new Error(`${name}: the server sent other bytes than this build's (${last})`);
}

async function keep(cache, name) {
  const { response, body } = await fetchExactly(name);
  const headers = new Headers(response.headers);
  headers.delete("content-encoding");  // the body kept is the decoded one
  headers.set("content-length", String(body.byteLength));
  await cache.put(new URL(name, scope), new Response(body, { status: 200, headers }));
}

// Every file or none: a half-kept version would start a game with parts from two builds.
self.addEventListener("install", (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(cacheName);
    try {
      await Promise.all(Object.keys(build.files).map((name) => keep(cache, name)));
    } catch (error) {
      await caches.delete(cacheName);
      throw error;
    }
  })());
});

self.addEventListener("message", (event) => {
  if (event.data === "activate") self.skipWaiting();
});

self.addEventListener("activate", (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys())
      if ((name.startsWith(cachePrefix) || name === "dirtline") && name !== cacheName) await caches.delete(name);
    await self.clients.claim();
  })());
});

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET") return;
  const navigation = request.mode === "navigate";
  const name = navigation ? page : keptPath(request.url);
  if (!name) return;  // not the game's: the browser fetches it as usual
  event.respondWith((async () => {
    // Kept, the copy answers at once, however slow or wrong the network is; not kept (the browser
    // cleared the cache), the network is all there is, however long it takes.
    const kept = await caches.open(cacheName).then((cache) => cache.match(new URL(name, scope)));
    return kept || fetch(request);
  })());
});
