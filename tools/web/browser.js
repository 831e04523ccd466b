// Debian's Chromium for the browser tests and benchmarks, through
// playwright-core, with a served site: never a downloaded browser.
//
//   const { launchBrowser, serveSite } = require('../../tools/web/browser.js');
//   const server = await serveSite();            // build/web/site on a free port
//   const browser = await launchBrowser();       // headless Chromium
//   ... page.goto(server.url + '?inspect') ...
//
// The browser is KUIS_CHROMIUM, or chromium found on PATH.
'use strict';

const fs = require('fs');
const path = require('path');
const { chromium } = require('playwright-core');
const { createServer } = require('./serve.js');

const SITE = path.resolve(__dirname, '..', '..', 'build', 'web', 'site');

function findChromium() {
  if (process.env.KUIS_CHROMIUM) return process.env.KUIS_CHROMIUM;
  for (const dir of (process.env.PATH || '').split(path.delimiter)) {
    for (const name of ['chromium', 'chromium-browser']) {
      const candidate = path.join(dir, name);
      if (fs.existsSync(candidate)) return candidate;
    }
  }
  throw new Error('no chromium on PATH (apt-get install chromium, or set KUIS_CHROMIUM)');
}

// Flags that keep a headless Chromium off this machine's closed network.
const QUIET_FLAGS = ['--disable-background-networking', '--disable-component-update',
                     '--disable-sync', '--no-first-run', '--disable-quic'];

function launchOptions(extraArgs = []) {
  return { executablePath: findChromium(), headless: true, args: [...QUIET_FLAGS, ...extraArgs] };
}

async function launchBrowser(extraArgs = []) {
  return chromium.launch(launchOptions(extraArgs));
}

// A profile kept on disk (service workers, storage), in userDataDir.
async function launchPersistent(userDataDir, contextOptions = {}, extraArgs = []) {
  return chromium.launchPersistentContext(userDataDir, { ...launchOptions(extraArgs), ...contextOptions });
}

// Serves root (the built site by default) on 127.0.0.1 at a free port.
async function serveSite(root = SITE) {
  if (!fs.existsSync(path.join(root, 'index.html'))) {
    throw new Error(root + ' holds no site: run `make web` first');
  }
  const server = createServer(root);
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const { port } = server.address();
  return {
    url: 'http://127.0.0.1:' + port + '/',
    port,
    // Kept-alive connections too: once closed, the site is gone for the page.
    close: () => new Promise((resolve) => {
      server.close(resolve);
      server.closeAllConnections();
    }),
  };
}

// A phone's shape: 360 x 740 CSS pixels at 3 device pixels each, touch.
const PHONE = { viewport: { width: 360, height: 740 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true };

module.exports = { findChromium, launchBrowser, launchPersistent, serveSite, PHONE, SITE };
