// The offline worker: every file of the site (FILES, written above by the build) is kept in a
// cache named after the site's version; pages are answered from it, and the network is asked
// only for what it lacks. A new version is fetched in the background and waits: it takes over
// when the page asks (the player pressed "Restart" at a safe moment) or when every page of the
// game has closed, so a page never runs with files of two versions.
'use strict';
const CACHE = 'slots-' + VERSION;
const PREFIX = 'slots-';

// One file, from the network past every HTTP cache, tried again after 0.5, 1 and 2 s.
async function fetchFresh(url) {
  let wait = 500;
  for (let attempt = 1; ; attempt++) {
    try {
      const response = await fetch(new Request(url, {cache: 'no-store'}));
      if (response.ok) return response;
      if (response.status < 500 || attempt >= 4) throw new Error(url + ': HTTP ' + response.status);
    } catch (e) {
      if (attempt >= 4) throw e;
    }
    await new Promise((resolve) => setTimeout(resolve, wait));
    wait *= 2;
  }
}

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    // Files the last version already holds with the same bytes could be copied, but the site's
    // version changes with any file, and the files are small next to a phone's storage: fetch all.
    const responses = await Promise.all(FILES.map((f) => fetchFresh(f).then((r) => [f, r])));
    await Promise.all(responses.map(([f, r]) => cache.put(f, r)));
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const key of await caches.keys())
      if (key.startsWith(PREFIX) && key !== CACHE) await caches.delete(key);
    await self.clients.claim();
  })());
});

self.addEventListener('message', (event) => {
  if (event.data && event.data.type === 'take-over') self.skipWaiting();
  if (event.data && event.data.type === 'version') event.source.postMessage({type: 'version', version: VERSION});
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  if (url.origin !== self.location.origin) return;
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    // The page's address carries settings (?seed=..., ?scene=...): the same page either way.
    const key = request.mode === 'navigate' ? 'index.html' : request;
    const hit = await cache.match(key, {ignoreSearch: true});
    return hit || fetch(request);
  })());
});
