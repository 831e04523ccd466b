// When the game cannot start, the page says so in plain words instead of
// showing a blank canvas, and the console names the file that failed and why:
// no WebAssembly, a file that does not load, a movie that fails its check.
'use strict';

const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { after, before, test } = require('node:test');
const { launchBrowser, serveSite, PHONE, SITE } = require('../../tools/web/browser.js');

let browser;
before(async () => {
  browser = await launchBrowser();
});
after(async () => {
  await browser.close();
});

// A copy of the built site, changed by change(dir), served for one test.
async function servedCopy(change) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'kuis-site-'));
  fs.cpSync(SITE, dir, { recursive: true });
  change(dir);
  const server = await serveSite(dir);
  return {
    url: server.url,
    close: async () => {
      await server.close();
      fs.rmSync(dir, { recursive: true, force: true });
    },
  };
}

// Opens url and waits for the page's message; gives its text and the console's errors.
async function messageShown(url, initScript) {
  const context = await browser.newContext(PHONE);
  if (initScript) await context.addInitScript(initScript);
  const page = await context.newPage();
  const errors = [];
  page.on('console', (message) => {
    if (message.type() === 'error') errors.push(message.text());
  });
  await page.goto(url);
  await page.locator('#message').waitFor({ state: 'visible', timeout: 15000 });
  const text = await page.locator('#message').innerText();
  const canvasHidden = await page.evaluate(() => getComputedStyle(document.getElementById('game')).visibility === 'hidden');
  await context.close();
  return { text, errors, canvasHidden };
}

// Drops a file and its precompressed copies from a site copy.
function remove(dir, file) {
  for (const suffix of ['', '.gz', '.br']) fs.rmSync(path.join(dir, file + suffix), { force: true });
}

test('a browser without WebAssembly gets a message', async () => {
  const server = await serveSite();
  try {
    const shown = await messageShown(server.url, () => { delete window.WebAssembly; });
    assert.match(shown.text, /tidak bisa menjalankan Kuis/);
    assert.ok(shown.canvasHidden);
    assert.ok(shown.errors.some((e) => /no WebAssembly/.test(e)), shown.errors.join('\n'));
  } finally {
    await server.close();
  }
});

test('a file that does not load is named', async () => {
  const site = await servedCopy((dir) => remove(dir, 'kuis-core.wasm'));
  try {
    const shown = await messageShown(site.url);
    assert.match(shown.text, /gagal dimuat \(kuis-core\.wasm\)/);
    assert.ok(shown.errors.some((e) => /kuis-core\.wasm: HTTP 404/.test(e)), shown.errors.join('\n'));
  } finally {
    await site.close();
  }
});

test('a movie that fails its check says where', async () => {
  const site = await servedCopy((dir) => {
    remove(dir, 'kuis.json');
    const movie = JSON.parse(fs.readFileSync(path.join(SITE, 'kuis.json'), 'utf8'));
    movie.stage.frameRate = 0;
    fs.writeFileSync(path.join(dir, 'kuis.json'), JSON.stringify(movie));
  });
  try {
    const shown = await messageShown(site.url);
    assert.match(shown.text, /rusak \(kuis\.json\)/);
    assert.ok(shown.errors.some((e) => /kuis\.json: \/stage\/frameRate/.test(e)), shown.errors.join('\n'));
  } finally {
    await site.close();
  }
});
