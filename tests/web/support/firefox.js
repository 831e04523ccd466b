// Debian's Firefox ESR for the browser tests, driven over WebDriver BiDi
// through npm's puppeteer-core, headless, in a phone's shape with touch.
//
//   const firefox = await launchFirefox();
//   const page = await firefox.openPage(url);  // evaluate, waitForFunction, reload, touchscreen
//   await page.hide(); await page.show();      // another tab in front, then this one again
//   await page.close(); await firefox.close();
//
// Each page has a browser context of its own (its own storage and service
// workers). The browser is KUIS_FIREFOX, or firefox-esr or firefox on PATH.
'use strict';

const fs = require('node:fs');
const path = require('node:path');
const puppeteer = require('puppeteer-core');
const { PHONE } = require('../../../tools/web/browser.js');

function findFirefox() {
  if (process.env.KUIS_FIREFOX) return process.env.KUIS_FIREFOX;
  for (const dir of (process.env.PATH || '').split(path.delimiter)) {
    for (const name of ['firefox-esr', 'firefox']) {
      const candidate = path.join(dir, name);
      if (fs.existsSync(candidate)) return candidate;
    }
  }
  throw new Error('no firefox-esr on PATH (apt-get install firefox-esr, or set KUIS_FIREFOX)');
}

// Beside puppeteer's own, which already keep updates, telemetry and safe
// browsing off the network: the checks Firefox makes of its connection.
const QUIET_PREFS = {
  'network.captive-portal-service.enabled': false,
  'network.connectivity-service.enabled': false,
  'network.dns.disablePrefetch': true,
};

class FirefoxPage {
  constructor(context, page) {
    this.context = context;
    this.page = page;
    this.cover = null;
    this.problems = [];
    page.on('pageerror', (error) => this.problems.push('page error: ' + error.message));
    page.on('console', (message) => {
      if (message.type() === 'error') this.problems.push('console error: ' + message.text());
    });
  }

  evaluate(fn, arg) {
    return this.page.evaluate(fn, arg);
  }

  // As Playwright's: fn(arg) polled until truthy, its value. Polled on a
  // timer rather than on animation frames, which stop while hidden.
  async waitForFunction(fn, arg, { timeout = 10000 } = {}) {
    const handle = await this.page.waitForFunction(fn, { timeout, polling: 20 }, arg);
    try {
      return await handle.jsonValue();
    } finally {
      await handle.dispose();
    }
  }

  reload() {
    return this.page.reload();
  }

  async hide() {
    this.cover = await this.context.newPage();
    await this.cover.bringToFront();
  }

  async show() {
    await this.cover.close();
    this.cover = null;
    await this.page.bringToFront();
  }

  close() {
    return this.context.close();
  }
}

async function launchFirefox() {
  const browser = await puppeteer.launch({
    browser: 'firefox', executablePath: findFirefox(), headless: true, extraPrefsFirefox: QUIET_PREFS,
  });
  return {
    async openPage(url) {
      const context = await browser.createBrowserContext();
      const page = await context.newPage();
      await page.setViewport({ ...PHONE.viewport, deviceScaleFactor: PHONE.deviceScaleFactor,
                               hasTouch: PHONE.hasTouch, isMobile: PHONE.isMobile });
      const opened = new FirefoxPage(context, page);
      await page.goto(url);
      return opened;
    },
    close: () => browser.close(),
  };
}

module.exports = { launchFirefox };
