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
// Where the browser has static routes, the launch itself (the page at the
// site's folder, and the build's files) is answered from the cache by the
// browser without waking the worker: starting a worker costs a launch tens of
// milliseconds. Anything the routes leave (the page with a query such as
// ?inspect) comes to the fetch handler below, which answers from the same
// cache. A routed file missing from the cache (storage cleared under a live
// worker) is the browser's to fetch from the network, unchecked; the fetch
// handler's own fallback checks it against this build.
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

// The browser's own routes into this build's cache. A route's pattern
// matches no query, and the cache keeps the page under the folder's address
// as well as its own, so that every request routed here finds its file. A
// browser that takes no such routes (or not these) leaves every request to the
// fetch handler: that costs time, not the offline copy.
function addRoutes(event) {
  if (typeof event.addRoutes !== 'function' || typeof URLPattern !== 'function') return Promise.resolve();
  const refused = (error) => console.info('kuis: no static routes, the worker answers every request: ' + error);
  try {
    const source = { cacheName: CACHE };
    const exactly = (pathname) =>
      ({ urlPattern: new URLPattern({ pathname, search: '', hash: '*', baseURL: SCOPE.href }) });
    return Promise.resolve(event.addRoutes([
      { condition: exactly(SCOPE.pathname), source },
      ...BUILD.files.map(([file]) => ({ condition: exactly(new URL(file, SCOPE).pathname), source })),
    ])).catch(refused);
  } catch (error) {
    refused(error);
    return Promise.resolve();
  }
}

self.addEventListener('install', (event) => {
  // Routes are added while the install event is dispatched, and die with this
  // worker if its install fails.
  const routed = addRoutes(event);
  event.waitUntil((async () => {
    try {
      const store = await cache();
      await Promise.all(BUILD.files.map(async ([file, integrity]) => {
        const url = new URL(file, SCOPE);
        const response = await fetchChecked(url, integrity);
        if (file === PAGE) await store.put(SCOPE, response.clone());
        await store.put(url, response);
      }));
      await routed;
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
