// A peer page's service worker (the Phaser page's, and the empty page's as the
// floor), of the kind our site has: every file of the page cached at install under a cache named by a content hash of the
// files, served from that cache (by the browser's static routes where it has
// them, as ours is), older caches dropped once it takes over. The benchmark
// fills in the file list and the hash when it stages the page.
'use strict';

const CACHE = 'peer-page-' + /*VERSION*/'unstaged';
const FILES = /*FILES*/[];
// The benchmark opens the page as ./?sw: kept under that address too.
const LAUNCH = './?sw';

function addRoutes(event) {
  if (typeof event.addRoutes !== 'function' || typeof URLPattern !== 'function') return null;
  return event.addRoutes([...FILES, LAUNCH].map((file) => {
    const url = new URL(file, location.href);
    return {
      condition: { urlPattern: new URLPattern({ pathname: url.pathname, search: url.search.slice(1), hash: '*',
                                                baseURL: url.href }) },
      source: { cacheName: CACHE },
    };
  }));
}

self.addEventListener('install', (event) => {
  const routed = addRoutes(event);
  // addAll fails on any error response, so no error is ever cached.
  event.waitUntil(caches.open(CACHE).then(async (cache) => {
    await cache.addAll(FILES.map((file) => new Request(file, { cache: 'reload' })));
    await cache.put(LAUNCH, await cache.match('./'));
    await routed;
  }));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((name) => name !== CACHE).map((name) => caches.delete(name)))));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== location.origin) return;
  const lookup = request.mode === 'navigate' ? new URL('./', location.href).href : request;
  event.respondWith(caches.open(CACHE)
    .then((cache) => cache.match(lookup, { ignoreSearch: true }))
    .then((cached) => cached || fetch(request)));
});
