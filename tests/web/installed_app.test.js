// The game as an installed app, in Debian's Chromium with a profile kept on
// disk: a manifest with no installability errors and icons that are real
// PNGs of their stated sizes; a service worker that keeps the whole build, so
// that the second launch fetches nothing and an offline reload plays; a
// rebuilt site taken up whole at the next launch, never mixed with the old;
// an install that meets an error response or a file of another build keeps
// nothing; and a page without service workers that plays all the same.
//
// The site is served from a folder below the origin's root (/kuis/), as on a
// host that serves other things beside it.
'use strict';

const assert = require('node:assert/strict');
const { spawnSync } = require('node:child_process');
const crypto = require('node:crypto');
const fs = require('node:fs');
const http = require('node:http');
const os = require('node:os');
const path = require('node:path');
const { after, before, describe, it } = require('node:test');
const zlib = require('node:zlib');

const { launchPersistent, PHONE, SITE } = require('../../tools/web/browser.js');
const { createServer } = require('../../tools/web/serve.js');

const ROOT = path.resolve(__dirname, '..', '..');
const ASSEMBLE = path.join(ROOT, 'tools', 'web', 'assemble_site.py');
const FOLDER = 'kuis';
// Loading and the intro take about 3.5 s here; CI machines may be slower.
const MENU_TIMEOUT_MS = 30000;

// ---- A site on disk, served --------------------------------------------------

function tempDir(name) {
  return fs.mkdtempSync(path.join(os.tmpdir(), 'kuis-' + name + '-'));
}

// A copy of the built site, without its precompressed files (stamping makes them).
function copySite(dest) {
  fs.cpSync(SITE, dest, { recursive: true, filter: (file) => !/\.(gz|br)$/.test(file) });
  stamp(dest);
}

// The build's last step again: version, page facts, the worker's hashes.
function stamp(site) {
  const python = fs.existsSync('/usr/bin/python3') ? '/usr/bin/python3' : 'python3';
  const result = spawnSync(python, [ASSEMBLE, '--stamp', site], { encoding: 'utf8' });
  assert.equal(result.status, 0, 'assemble_site.py --stamp: ' + result.stderr);
}

function versionOf(site) {
  const page = fs.readFileSync(path.join(site, 'index.html'), 'utf8');
  return /"version":"([0-9a-f]+)"/.exec(page)[1];
}

// Every file of a site but the precompressed ones, by path, as SHA-256.
function siteHashes(site) {
  const hashes = {};
  const walk = (dir) => {
    for (const entry of fs.readdirSync(dir, { withFileTypes: true })) {
      const full = path.join(dir, entry.name);
      if (entry.isDirectory()) walk(full);
      else if (!/\.(gz|br)$/.test(entry.name)) {
        hashes[path.relative(site, full).split(path.sep).join('/')] =
          crypto.createHash('sha256').update(fs.readFileSync(full)).digest('hex');
      }
    }
  };
  walk(site);
  return hashes;
}

// Serves www/ on a free port and notes every request with its status.
async function serve(www) {
  const server = createServer(www);
  const requests = [];
  server.on('request', (request, response) => {
    response.on('finish', () => requests.push({ path: request.url, status: response.statusCode }));
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const origin = 'http://127.0.0.1:' + server.address().port;
  return {
    origin,
    url: origin + '/' + FOLDER + '/',
    requests,
    close() {
      server.closeAllConnections();
      return new Promise((resolve) => server.close(resolve));
    },
  };
}

// Puts the site in folder live/kuis, replacing whatever was there at once.
function deploy(site, www) {
  const live = path.join(www, FOLDER);
  const old = live + '.old';
  if (fs.existsSync(live)) fs.renameSync(live, old);
  fs.cpSync(site, live, { recursive: true });
  fs.rmSync(old, { recursive: true, force: true });
}

// ---- The browser ---------------------------------------------------------------

async function openProfile(contextOptions = {}) {
  const dir = tempDir('profile');
  const context = await launchPersistent(dir, { ...PHONE, ...contextOptions });
  return {
    context,
    async close() {
      await context.close();
      fs.rmSync(dir, { recursive: true, force: true });
    },
  };
}

// A launch: a new window on the site, up to the menu. Console lines of the
// game's host are kept in page.kuisConsole.
async function launch(context, url) {
  const page = await context.newPage();
  page.kuisConsole = [];
  page.on('console', (message) => page.kuisConsole.push(message.type() + ': ' + message.text()));
  await page.goto(url + '?inspect');
  await page.waitForFunction(() => window.kuisInspect && window.kuisInspect.frame().label === 'depan', null,
                             { timeout: MENU_TIMEOUT_MS });
  return page;
}

// As a player opens the installed app: at the start URL, without ?inspect,
// until the first frame is on screen.
async function launchAtStart(context, url) {
  const page = await context.newPage();
  await page.goto(url);
  await page.waitForFunction(() => performance.getEntriesByName('kuis-first-frame', 'mark').length > 0, null,
                             { timeout: MENU_TIMEOUT_MS });
  return page;
}

// Play from the menu: question 1 opens and its countdown runs.
async function play(page) {
  const button = await page.evaluate(() => window.kuisInspect.bounds('btn_play'));
  assert.ok(button, 'btn_play is on the menu');
  await page.touchscreen.tap(button.x + button.width / 2, button.y + button.height / 2);
  await page.waitForFunction(() => window.kuisInspect.frame().label === '1a', null, { timeout: 5000 });
  await page.waitForFunction(() => window.kuisInspect.text('text_waktutimer1a') === '4', null, { timeout: 5000 });
}

// The worker's install, once the page has asked for it: 'activated' or
// 'redundant' (the install failed).
function installOutcome(page) {
  return page.evaluate(async () => {
    const registration = await navigator.serviceWorker.register('sw.js');
    const worker = registration.installing || registration.waiting || registration.active;
    const settled = () => worker.state === 'activated' || worker.state === 'redundant';
    if (!settled()) {
      await new Promise((resolve) => worker.addEventListener('statechange', () => settled() && resolve()));
    }
    return worker.state;
  });
}

// Waits, from a page of the origin outside the site's folder (no client of
// the worker), until the folder's registration has one worker, active, and
// only its cache is left.
async function waitForOneWorker(context, origin) {
  const probe = await context.newPage();
  try {
    await probe.goto(origin + '/outside');
    for (const started = Date.now(); ; ) {
      const settled = await probe.evaluate(async (scope) => {
        const registration = await navigator.serviceWorker.getRegistration(scope);
        const names = (await caches.keys()).filter((name) => name.startsWith('kuis '));
        return registration && !registration.installing && !registration.waiting && registration.active &&
               registration.active.state === 'activated' && names.length === 1;
      }, '/' + FOLDER + '/');
      if (settled) return;
      assert.ok(Date.now() - started < 20000, 'one worker is left within 20 s');
      await new Promise((resolve) => setTimeout(resolve, 100));
    }
  } finally {
    await probe.close();
  }
}

// Waits until the page's registration holds a new worker, installed and waiting.
async function waitForWaitingWorker(page) {
  for (const started = Date.now(); ; ) {
    const waiting = await page.evaluate(async () => {
      const registration = await navigator.serviceWorker.getRegistration();
      return registration.waiting !== null && registration.installing === null;
    });
    if (waiting) return;
    assert.ok(Date.now() - started < 20000, 'the new worker is installed within 20 s');
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
}

function kuisCaches(page) {
  return page.evaluate(async () => (await caches.keys()).filter((name) => name.startsWith('kuis ')));
}

// Every file of the build as the page gets it now, by path, as SHA-256.
function servedHashes(page, files) {
  return page.evaluate(async (names) => {
    const hashes = {};
    for (const name of names) {
      const response = await fetch(name);
      const digest = await crypto.subtle.digest('SHA-256', await response.arrayBuffer());
      hashes[name] = [...new Uint8Array(digest)].map((b) => b.toString(16).padStart(2, '0')).join('');
    }
    return hashes;
  }, files);
}

// Warnings of the host when a file did not come (the page plays on without sound).
function loadProblems(page) {
  return page.kuisConsole.filter((line) => /sound off|cannot be fetched|HTTP \d/.test(line));
}

// ---- PNG ------------------------------------------------------------------------

const CRC_TABLE = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});
function crc32(bytes) {
  let c = 0xffffffff;
  for (const b of bytes) c = CRC_TABLE[(c ^ b) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

// Reads a PNG's structure: signature, every chunk's CRC, the header, and the
// image data inflated to exactly the size its header calls for. Returns
// {width, height}; throws on anything else.
function readPng(bytes, name) {
  const signature = Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);
  assert.ok(bytes.subarray(0, 8).equals(signature), name + ': a PNG signature');
  let at = 8;
  let header = null;
  const data = [];
  let ended = false;
  while (at < bytes.length) {
    const length = bytes.readUInt32BE(at);
    const type = bytes.toString('latin1', at + 4, at + 8);
    const body = bytes.subarray(at + 8, at + 8 + length);
    assert.equal(crc32(bytes.subarray(at + 4, at + 8 + length)), bytes.readUInt32BE(at + 8 + length),
                 name + ': CRC of chunk ' + type);
    if (type === 'IHDR') {
      header = { width: body.readUInt32BE(0), height: body.readUInt32BE(4), depth: body[8], colour: body[9],
                 interlace: body[12] };
    } else if (type === 'IDAT') {
      data.push(body);
    } else if (type === 'IEND') {
      ended = true;
    }
    at += 12 + length;
  }
  assert.ok(header && ended, name + ': IHDR and IEND');
  assert.equal(header.interlace, 0, name + ': not interlaced');
  const channels = { 0: 1, 2: 3, 3: 1, 4: 2, 6: 4 }[header.colour];
  assert.ok(channels, name + ': a known colour type');
  const row = 1 + Math.ceil((header.width * channels * header.depth) / 8);
  assert.equal(zlib.inflateSync(Buffer.concat(data)).length, header.height * row, name + ': image data size');
  return { width: header.width, height: header.height };
}

function get(url) {
  return new Promise((resolve, reject) => {
    http.get(url, (response) => {
      const chunks = [];
      response.on('data', (chunk) => chunks.push(chunk));
      response.on('end', () => resolve({ status: response.statusCode, headers: response.headers,
                                         body: Buffer.concat(chunks) }));
    }).on('error', reject);
  });
}

// ---- The installed app -------------------------------------------------------------

describe('the site as an installed app', () => {
  let www, server, profile, page, version, firstLaunch;

  before(async () => {
    www = tempDir('www');
    copySite(path.join(www, FOLDER));
    version = versionOf(path.join(www, FOLDER));
    server = await serve(www);
    profile = await openProfile();
    page = await launch(profile.context, server.url);
    assert.equal(await installOutcome(page), 'activated');
    firstLaunch = server.requests.slice();
  });

  after(async () => {
    await profile?.close();
    await server?.close();
    fs.rmSync(www, { recursive: true, force: true });
  });

  it('is installable: a manifest Chromium reads without errors, and no installability errors', async () => {
    const cdp = await profile.context.newCDPSession(page);
    const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
    assert.deepEqual(installabilityErrors, []);
    const { url, errors, data } = await cdp.send('Page.getAppManifest');
    assert.equal(url, server.url + 'manifest.webmanifest');
    assert.deepEqual(errors, []);
    const manifest = JSON.parse(data);
    assert.equal(manifest.name, 'Kuis');
    assert.ok(manifest.short_name);
    assert.equal(manifest.display, 'standalone');
    assert.equal(manifest.orientation, 'portrait');
    assert.equal(new URL(manifest.start_url, url).href, server.url);
    assert.equal(new URL(manifest.scope, url).href, server.url);
    // The colours are the artwork's, and the page's bar has the manifest's.
    const movie = JSON.parse(fs.readFileSync(path.join(www, FOLDER, 'kuis.json'), 'utf8'));
    const backdrop = movie.stage.backdrop;
    assert.equal(manifest.background_color, movie.stage.background.slice(0, 7));
    assert.equal(manifest.theme_color, backdrop ? backdrop.above.slice(0, 7) : movie.stage.background.slice(0, 7));
    const head = await page.evaluate(() => ({
      theme: document.querySelector('meta[name="theme-color"]').content,
      touchIcon: document.querySelector('link[rel="apple-touch-icon"]').getAttribute('href'),
    }));
    assert.equal(head.theme, manifest.theme_color);
    assert.ok(manifest.icons.some((icon) => icon.src === head.touchIcon), 'the apple-touch-icon is an icon of the app');
  });

  it('has icons that are real PNGs of the sizes the manifest states: 192 and 512 px, and a maskable one', async () => {
    const manifest = JSON.parse((await get(server.url + 'manifest.webmanifest')).body);
    const stated = manifest.icons.map((icon) => icon.sizes);
    assert.ok(stated.includes('192x192') && stated.includes('512x512'), 'sizes ' + stated);
    assert.ok(manifest.icons.some((icon) => (icon.purpose || '').split(' ').includes('maskable')), 'a maskable icon');
    for (const icon of manifest.icons) {
      const response = await get(new URL(icon.src, server.url + 'manifest.webmanifest').href);
      assert.equal(response.status, 200, icon.src);
      assert.equal(response.headers['content-type'], 'image/png', icon.src);
      assert.equal(icon.type, 'image/png', icon.src);
      const { width, height } = readPng(response.body, icon.src);
      assert.equal(width + 'x' + height, icon.sizes, icon.src);
      // The browser decodes it to that size, and a maskable icon fills its
      // whole square, for the launcher's mask to cut from.
      const decoded = await page.evaluate(async (src) => {
        const bitmap = await createImageBitmap(await (await fetch(src)).blob());
        const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
        const context = canvas.getContext('2d');
        context.drawImage(bitmap, 0, 0);
        const pixels = context.getImageData(0, 0, bitmap.width, bitmap.height).data;
        let transparent = 0;
        for (let i = 3; i < pixels.length; i += 4) transparent += pixels[i] < 255;
        return { width: bitmap.width, height: bitmap.height, transparent };
      }, icon.src);
      assert.equal(decoded.width + 'x' + decoded.height, icon.sizes, icon.src + ' as the browser decodes it');
      if (icon.purpose === 'maskable') assert.equal(decoded.transparent, 0, icon.src + ': no transparent pixel');
    }
  });

  it('activates its service worker for the site\'s folder, keeping every file of the build in one cache', async () => {
    const registration = await page.evaluate(async () => {
      const r = await navigator.serviceWorker.ready;
      return { state: r.active.state, scope: r.scope, script: r.active.scriptURL };
    });
    assert.deepEqual(registration, { state: 'activated', scope: server.url, script: server.url + 'sw.js' });
    assert.deepEqual(await kuisCaches(page), ['kuis /' + FOLDER + '/ ' + version]);
    const kept = await page.evaluate(async (name) => {
      const cache = await caches.open(name);
      return (await cache.keys()).map((request) => new URL(request.url).pathname).sort();
    }, 'kuis /' + FOLDER + '/ ' + version);
    const files = Object.keys(siteHashes(path.join(www, FOLDER))).filter((name) => name !== 'sw.js');
    // The page also under the folder's own address, which the launch asks for.
    assert.deepEqual(kept, ['/' + FOLDER + '/', ...files.map((name) => '/' + FOLDER + '/' + name)].sort());
    // The first launch downloaded each file once: the worker's own fetches
    // found them in the browser's cache.
    const downloads = {};
    for (const { path: file, status } of firstLaunch) {
      if (status === 200) downloads[file] = (downloads[file] || 0) + 1;
    }
    for (const [file, count] of Object.entries(downloads)) assert.equal(count, 1, file + ' downloaded ' + count + ' times');
  });

  it('serves the second launch from its cache: no file of the site is fetched', async () => {
    const before = server.requests.length;
    await page.close();
    page = await launch(profile.context, server.url);
    await play(page);
    assert.ok(await page.evaluate(() => navigator.serviceWorker.controller !== null), 'the page is the worker\'s');
    const fetched = server.requests.slice(before).map((r) => r.path).filter((p) => p !== '/' + FOLDER + '/sw.js');
    assert.deepEqual(fetched, [], 'only the worker\'s update check reaches the server');
    assert.deepEqual(loadProblems(page), []);
  });

  it('opens at its start URL from the cache by the browser\'s own routes, without waking the worker', async () => {
    const before = server.requests.length;
    const opened = await launchAtStart(profile.context, server.url);
    try {
      const answered = await opened.evaluate(() => [performance.getEntriesByType('navigation')[0],
        ...performance.getEntriesByType('resource')].map((entry) => [new URL(entry.name).pathname,
                                                                      entry.workerMatchedSourceType]));
      const files = new Set(Object.keys(siteHashes(path.join(www, FOLDER))).map((name) => '/' + FOLDER + '/' + name));
      files.add('/' + FOLDER + '/');
      const ours = answered.filter(([file]) => files.has(file));
      assert.ok(ours.length >= 6, 'the page and its files: ' + JSON.stringify(answered));
      for (const [file, source] of ours) assert.equal(source, 'cache', file + ' answered by ' + source);
      const fetched = server.requests.slice(before).map((r) => r.path).filter((p) => p !== '/' + FOLDER + '/sw.js');
      assert.deepEqual(fetched, []);
    } finally {
      await opened.close();
    }
  });

  it('offline, reloads to the menu and plays, sounds and all', async () => {
    await profile.context.setOffline(true);
    await server.close();
    try {
      page.kuisConsole.length = 0;
      await page.reload();
      await page.waitForFunction(() => window.kuisInspect && window.kuisInspect.frame().label === 'depan', null,
                                 { timeout: MENU_TIMEOUT_MS });
      await play(page);
      assert.equal(await page.evaluate(() => window.kuisSite.version), version);
      assert.deepEqual(loadProblems(page), []);
    } finally {
      await profile.context.setOffline(false);
    }
  });
});

// ---- A new build --------------------------------------------------------------------

describe('a rebuilt site', () => {
  let work, server, profile;

  before(async () => {
    work = tempDir('builds');
    server = await serve(path.join(work, 'www'));
    profile = await openProfile();
  });

  after(async () => {
    await profile?.close();
    await server?.close();
    fs.rmSync(work, { recursive: true, force: true });
  });

  it('is taken up whole at the next launch, with no file of the old build mixed in', async () => {
    const first = path.join(work, 'first');
    const second = path.join(work, 'second');
    copySite(first);
    copySite(second);
    // One changed file: the page's host marks itself.
    fs.appendFileSync(path.join(second, 'kuis.js'), '\nwindow.kuisRebuilt = true;\n');
    stamp(second);
    const v1 = versionOf(first);
    const v2 = versionOf(second);
    assert.notEqual(v1, v2, 'the version follows the changed file');
    assert.notEqual(fs.readFileSync(path.join(first, 'sw.js'), 'utf8'),
                    fs.readFileSync(path.join(second, 'sw.js'), 'utf8'), 'the worker\'s bytes change');
    fs.mkdirSync(path.join(work, 'www'));
    deploy(first, path.join(work, 'www'));

    let page = await launch(profile.context, server.url);
    assert.equal(await installOutcome(page), 'activated');
    await page.close();

    // The new build goes up while the app is closed; this launch, from the
    // home screen (the start URL, which the browser's routes answer from the
    // cache), still runs the old one whole, and installs the new one beside it.
    deploy(second, path.join(work, 'www'));
    page = await launchAtStart(profile.context, server.url);
    assert.deepEqual(await page.evaluate(() => [window.kuisSite.version, window.kuisRebuilt === true]), [v1, false]);
    await waitForWaitingWorker(page);
    assert.deepEqual(await servedHashes(page, Object.keys(siteHashes(first)).filter((f) => f !== 'sw.js')),
                     Object.fromEntries(Object.entries(siteHashes(first)).filter(([f]) => f !== 'sw.js')),
                     'the running launch keeps to the old build');
    assert.deepEqual((await kuisCaches(page)).sort(), ['kuis /' + FOLDER + '/ ' + v1, 'kuis /' + FOLDER + '/ ' + v2].sort());
    await page.close();

    // With no window of the old build open, the new worker takes over and
    // drops the old cache; the next launch is the new build, every file of it.
    await waitForOneWorker(profile.context, server.origin);
    page = await launch(profile.context, server.url);
    assert.deepEqual(await page.evaluate(() => [window.kuisSite.version, window.kuisRebuilt === true]), [v2, true]);
    const expected = Object.fromEntries(Object.entries(siteHashes(second)).filter(([f]) => f !== 'sw.js'));
    assert.deepEqual(await servedHashes(page, Object.keys(expected)), expected);
    assert.deepEqual(await kuisCaches(page), ['kuis /' + FOLDER + '/ ' + v2]);
    await play(page);
    await page.close();
  });
});

// ---- Installs that fail ------------------------------------------------------------

describe('an install that meets a bad file', () => {
  // Each spoils one file of the served site after stamping.
  const cases = [
    { name: 'an error response (a file missing)', spoil: (site) => fs.rmSync(path.join(site, 'sounds', 'tring.mp3')) },
    { name: 'a file of another build (changed after stamping)',
      spoil: (site) => {
        fs.appendFileSync(path.join(site, 'kuis.json'), '\n');
        for (const copy of ['kuis.json.gz', 'kuis.json.br']) fs.rmSync(path.join(site, copy));
      } },
  ];
  for (const { name, spoil } of cases) {
    it('keeps nothing and leaves the page playing, then installs once the site is whole: ' + name, async () => {
      const work = tempDir('spoilt');
      const www = path.join(work, 'www');
      const site = path.join(work, 'site');
      copySite(site);
      fs.mkdirSync(www);
      deploy(site, www);
      spoil(path.join(www, FOLDER));
      const server = await serve(www);
      const profile = await openProfile();
      try {
        let page = await launch(profile.context, server.url);
        assert.equal(await installOutcome(page), 'redundant');
        assert.deepEqual(await kuisCaches(page), [], 'no cache is left');
        await play(page);
        await page.close();

        deploy(site, www);
        page = await launch(profile.context, server.url);
        assert.equal(await installOutcome(page), 'activated');
        assert.deepEqual(await kuisCaches(page), ['kuis /' + FOLDER + '/ ' + versionOf(site)]);
        await page.close();
      } finally {
        await profile.close();
        await server.close();
        fs.rmSync(work, { recursive: true, force: true });
      }
    });
  }
});

// ---- No service workers ----------------------------------------------------------------

describe('a browser that refuses the worker\'s static routes', () => {
  it('installs all the same, and the worker answers the next launch from its cache', async () => {
    const www = tempDir('unrouted');
    const site = path.join(www, FOLDER);
    copySite(site);
    // The browser's answer to routes it does not take: a rejected promise.
    const worker = path.join(site, 'sw.js');
    const source = fs.readFileSync(worker, 'utf8');
    assert.ok(source.includes('event.addRoutes(['), 'sw.js adds its routes with event.addRoutes([...])');
    fs.writeFileSync(worker, source.replace('event.addRoutes([', 'Promise.reject(new TypeError(\'refused\')) || (['));
    for (const copy of ['sw.js.gz', 'sw.js.br']) fs.rmSync(path.join(site, copy), { force: true });
    const server = await serve(www);
    const profile = await openProfile();
    try {
      let page = await launch(profile.context, server.url);
      assert.equal(await installOutcome(page), 'activated');
      await page.close();
      const before = server.requests.length;
      page = await launchAtStart(profile.context, server.url);
      // No route matched; the worker's fetch handler answered.
      const answered = await page.evaluate(() => {
        const navigation = performance.getEntriesByType('navigation')[0];
        return { routed: navigation.workerMatchedSourceType || null, byWorker: navigation.workerStart > 0,
                 controlled: navigator.serviceWorker.controller !== null };
      });
      assert.deepEqual(answered, { routed: null, byWorker: true, controlled: true });
      const fetched = server.requests.slice(before).map((r) => r.path).filter((p) => p !== '/' + FOLDER + '/sw.js');
      assert.deepEqual(fetched, []);
    } finally {
      await profile.close();
      await server.close();
      fs.rmSync(www, { recursive: true, force: true });
    }
  });
});

describe('a browser without service workers', () => {
  it('plays all the same', async () => {
    const www = tempDir('www');
    copySite(path.join(www, FOLDER));
    const server = await serve(www);
    const profile = await openProfile();
    try {
      await profile.context.addInitScript(() => {
        delete Navigator.prototype.serviceWorker;
      });
      const page = await launch(profile.context, server.url);
      assert.equal(await page.evaluate(() => 'serviceWorker' in navigator), false);
      await play(page);
      assert.deepEqual(loadProblems(page), []);
      assert.deepEqual(page.kuisConsole.filter((line) => line.startsWith('error')), []);
    } finally {
      await profile.close();
      await server.close();
      fs.rmSync(www, { recursive: true, force: true });
    }
  });
});
