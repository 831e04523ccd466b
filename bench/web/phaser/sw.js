// The Phaser page's service worker, of the kind our site has: every file of
// the page cached at install under a cache named by a content hash of the
// files, served from that cache, older caches dropped once it takes over.
// The benchmark fills in the file list and the hash when it stages the page.
'use strict';

const CACHE = 'phaser-page-' + /*VERSION*/'unstaged';
const FILES = /*FILES*/[];

self.addEventListener('install', (event) => {
  // addAll fails on any error response, so no error is ever cached.
  event.waitUntil(caches.open(CACHE)
    .then((cache) => cache.addAll(FILES.map((file) => new Request(file, { cache: 'reload' })))));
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
