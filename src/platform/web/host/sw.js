// The site's service worker: it keeps one whole build of the site in a cache
// of its own, so that the next launch starts from the phone's storage at once
// and plays offline.
//
// One build at a time, never a mix: assemble_site.py writes into this file
// the build's version (a hash of every file) and each file's SHA-256, so the
// worker's own bytes change with every build and the browser installs the new
// worker beside the old. The new worker fetches every file of its build,
// checked against its hash, into a cache named by its version; if any file
// fails (offline, an error status, the server already holding yet another
// build), the install fails, its cache is dropped and the next launch tries
// again. It takes over only once no page of the old build is open (the next
// launch), never in the middle of one, and then deletes the old build's cache.
// A page is served from its worker's cache alone.
//
// Everything is relative to the worker's scope, the site's folder, so the
// site works from any HTTPS host and path, and from localhost.
'use strict';

const BUILD = /*KUIS_BUILD*/ null;  // {version, files: [[path, integrity], ...]}

const SCOPE = new URL(self.registration.scope);
// Other sites on the same origin keep caches of their own.
const PREFIX = 'kuis ' + SCOPE.pathname + ' ';
const CACHE = PREFIX + BUILD.version;
const PAGE = 'index.html';
const INTEGRITY = new Map(BUILD.files.map(([file, integrity]) => [new URL(file, SCOPE).pathname, integrity]));

let opened = null;
function cache() {
  if (opened === null) opened = caches.open(CACHE);
  return opened;
}

// A file of this build from the network, whole and checked against its hash,
// as a plain response to keep: no redirect, no error status.
async function fetchChecked(url, integrity) {
  const response = await fetch(url, { cache: 'no-cache', credentials: 'same-origin', integrity });
  if (!response.ok) throw new Error(url.pathname + ': HTTP ' + response.status);
  const headers = { 'Content-Type': response.headers.get('Content-Type') || 'application/octet-stream' };
  return new Response(await response.arrayBuffer(), { headers });
}

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    try {
      const store = await cache();
      await Promise.all(BUILD.files.map(async ([file, integrity]) => {
        const url = new URL(file, SCOPE);
        await store.put(url, await fetchChecked(url, integrity));
      }));
    } catch (error) {
      opened = null;
      await caches.delete(CACHE);
      throw error;
    }
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) {
      if (name.startsWith(PREFIX) && name !== CACHE) await caches.delete(name);
    }
  })());
});

async function respond(path) {
  const url = new URL(path, self.location.origin);
  const kept = await (await cache()).match(url);
  if (kept) return kept;
  // Gone from the cache behind our back (storage cleared): this build's file
  // from the network, or a network error rather than another build's file.
  const fresh = await fetchChecked(url, INTEGRITY.get(path));
  (await cache()).put(url, fresh.clone()).catch(() => {});
  return fresh;
}

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || request.headers.has('Range')) return;
  const url = new URL(request.url);
  if (url.origin !== SCOPE.origin) return;
  // The site's folder and its page, with any query (?inspect), are the page.
  let path = url.pathname;
  if (request.mode === 'navigate' && path === SCOPE.pathname) path = new URL(PAGE, SCOPE).pathname;
  if (!INTEGRITY.has(path)) return;
  event.respondWith(respond(path));
});
