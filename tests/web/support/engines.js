// The three browser engines the game is tested in, each from Debian and
// each over its own protocol, behind one shape of page:
//
//   const browser = await engine.launch();
//   const page = await browser.openPage(url);   // a fresh phone, its own storage
//   page.evaluate(fn, arg), page.waitForFunction(fn, arg, { timeout }), page.reload()
//   page.screen                                  // fingers (tools/web/touch.js)
//   await page.hide(); await page.show();        // the page really hidden, then shown
//   page.problems                                // uncaught errors and console errors, where the protocol shows them
//   await page.close(); await browser.close();
//
// What each engine does here that a phone would do otherwise is written
// beside it, and in the README's browser section.
'use strict';

const { bidiScreen, devToolsScreen, webDriverScreen } = require('../../../tools/web/touch.js');
const { launchFirefox } = require('./firefox.js');
const { launchRawChromium } = require('./raw_chromium.js');
const { launchWebKit } = require('./webkit.js');

// Chromium over its DevTools protocol, not Playwright: a page Playwright
// drives never becomes hidden. A fresh browser per page keeps storage apart.
async function launchChromium() {
  const browsers = new Set();
  return {
    async openPage(url) {
      const chrome = await launchRawChromium();
      browsers.add(chrome);
      const page = await chrome.openPhonePage(url);
      let cover = null;
      return {
        evaluate: (fn, arg) => page.evaluate(fn, arg),
        waitForFunction: (fn, arg, options) => page.waitForFunction(fn, arg, options),
        reload: () => page.reload(),
        screen: devToolsScreen((method, params) => page.send(method, params)),
        async hide() { cover = await chrome.coverWithTab(); },
        async show() {
          await cover.remove();
          await chrome.activate(page);
        },
        problems: page.problems,
        async close() {
          browsers.delete(chrome);
          await chrome.close();
        },
      };
    },
    async close() {
      await Promise.all([...browsers].map((chrome) => chrome.close()));
    },
  };
}

async function launchFirefoxEngine() {
  const firefox = await launchFirefox();
  return {
    async openPage(url) {
      const page = await firefox.openPage(url);
      page.screen = bidiScreen(page.page);
      return page;
    },
    close: () => firefox.close(),
  };
}

async function launchWebKitEngine() {
  const webkit = await launchWebKit();
  return {
    async openPage(url) {
      const page = await webkit.openPage(url);
      page.screen = webDriverScreen(page);
      return page;
    },
    close: () => webkit.close(),
  };
}

// pointerType: what the page's pointer events say a test's finger is.
// audioRuns: whether an AudioContext can run here at all, once touched.
const ENGINES = [
  { name: 'Chromium', launch: launchChromium, pointerType: 'touch', audioRuns: true },
  // Headless Firefox here opens no audio output: its contexts stay suspended
  // whatever the page does.
  { name: 'Firefox ESR', launch: launchFirefoxEngine, pointerType: 'touch', audioRuns: false },
  // WebKitGTK's WebDriver performs touch actions as a mouse (no touch screen
  // on a virtual display), so the page sees a mouse's pointer events.
  { name: 'WebKitGTK', launch: launchWebKitEngine, pointerType: 'mouse', audioRuns: true },
];

module.exports = { ENGINES };
