#!/usr/bin/env node
// Screenshots of the browser game's own screens at 3x, from the built site
// (build/web/site, make web) in Debian's headless Chromium:
//   loading_page_3x.png   the loading screen as index.html alone draws it,
//                         nothing else arrived (a phone of 360 x 740 points)
//   turn_phone_3x.png     a phone held sideways (740 x 360): the turn screen
//   continue_3x.png       back from the background during a question: the
//                         countdown waits behind the touch-to-continue screen
//   node docs/screenshots/make_page_screenshots.js
'use strict';

const fs = require('node:fs');
const path = require('node:path');
const { launchBrowser, serveSite, PHONE } = require('../../tools/web/browser.js');
const { Game } = require('../../tests/web/support/game.js');

const HERE = __dirname;

async function loadingScreen(browser, server) {
  const context = await browser.newContext(PHONE);
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  await page.route((url) => url.pathname !== '/' && !url.pathname.endsWith('index.html'), () => {});
  await page.goto(server.url, { waitUntil: 'commit' });
  await page.waitForFunction(() => performance.getEntriesByName('kuis-loading-screen').length === 1);
  // Through CDP: Playwright's own screenshot would wait for the held fonts.
  const clip = { x: 0, y: 0, width: 360, height: 740, scale: 3 };
  const { data } = await cdp.send('Page.captureScreenshot', { format: 'png', clip });
  fs.writeFileSync(path.join(HERE, 'loading_page_3x.png'), Buffer.from(data, 'base64'));
  await context.close();
}

async function turnScreen(browser, server) {
  const context = await browser.newContext({ ...PHONE, viewport: { width: 740, height: 360 } });
  const page = await context.newPage();
  await page.goto(server.url + '?inspect');
  await page.waitForFunction(() => document.querySelector('#turn.shown svg') !== null, null, { timeout: 30000 });
  await page.screenshot({ path: path.join(HERE, 'turn_phone_3x.png') });
  await context.close();
}

async function continueScreen(browser, server) {
  const context = await browser.newContext(PHONE);
  const page = await context.newPage();
  const game = new Game(page, await context.newCDPSession(page), server.url + '?inspect');
  await page.goto(game.url);
  await game.play();
  await game.waitForText('text_waktutimer1a', '4');
  // The page hidden and shown again, as the phone's app switcher does.
  for (const hidden of [true, false]) {
    await page.evaluate((value) => {
      Object.defineProperty(document, 'hidden', { configurable: true, get: () => value });
      document.dispatchEvent(new Event('visibilitychange'));
    }, hidden);
  }
  await page.waitForFunction(() => document.getElementById('continue').classList.contains('shown'));
  await page.screenshot({ path: path.join(HERE, 'continue_3x.png') });
  await context.close();
}

async function main() {
  const server = await serveSite();
  const browser = await launchBrowser();
  try {
    await loadingScreen(browser, server);
    await turnScreen(browser, server);
    await continueScreen(browser, server);
  } finally {
    await browser.close();
    await server.close();
  }
}

main().catch((error) => {
  console.error('make_page_screenshots: ' + (error && error.message ? error.message : error));
  process.exit(1);
});
