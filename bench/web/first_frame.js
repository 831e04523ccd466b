// Navigation to the first frame on screen, each in a fresh browser (a cold
// start: nothing cached, nothing compiled), as the page itself records it,
// with, for ours, the steps of the start-up and the files fetched before the
// first frame.
'use strict';

const fs = require('fs');
const os = require('os');
const path = require('path');
const { launchBrowser, launchPersistent, PHONE } = require('../../tools/web/browser.js');
const { installStartupProbe } = require('./startup_probe.js');

async function waitFirstFrame(page, record) {
  await page.waitForFunction((name) => window[name] && typeof window[name].firstFrameMs === 'number', record,
                             { polling: 20, timeout: 60000 });
  return page.evaluate((name) => {
    const firstFrameMs = window[name].firstFrameMs;
    return {
      firstFrameMs,
      phases: window.__benchStartup ? { ...window.__benchStartup } : null,
      files: performance.getEntriesByType('resource').filter((r) => r.startTime < firstFrameMs).map((r) => ({
        file: new URL(r.name).pathname.split('/').pop() || 'index.html',
        startMs: r.startTime,
        endMs: r.responseEnd,
        bytes: r.transferSize,
      })),
      htmlEndMs: performance.getEntriesByType('navigation')[0].responseEnd,
      controlled: Boolean(navigator.serviceWorker && navigator.serviceWorker.controller),
    };
  }, record);
}

async function throttledPage(context, page, rate) {
  const cdp = await context.newCDPSession(page);
  await cdp.send('Emulation.setCPUThrottlingRate', { rate });
  return cdp;
}

async function coldStart(target, url, rate) {
  const browser = await launchBrowser();
  try {
    const context = await browser.newContext(PHONE);
    if (target.ours) await context.addInitScript(installStartupProbe);
    const page = await context.newPage();
    await throttledPage(context, page, rate);
    await page.goto(url, { waitUntil: 'commit' });
    return await waitFirstFrame(page, target.record);
  } finally {
    await browser.close();
  }
}

// The first launch in a fresh profile installs the page's service worker and
// waits until it is active; the second, in a new browser on that profile, is
// the one measured. Null when the page registers no service worker.
async function secondLaunch(target, url, rate, served) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'kuis-bench-'));
  try {
    let context = await launchPersistent(profile, PHONE);
    try {
      const page = context.pages()[0] || await context.newPage();
      await page.goto(url);
      await waitFirstFrame(page, target.record);
      const active = await page.evaluate(() => new Promise((resolve) => {
        if (!navigator.serviceWorker) return resolve(false);
        const timer = setTimeout(() => resolve(false), 15000);
        navigator.serviceWorker.ready.then(() => { clearTimeout(timer); resolve(true); });
      }));
      if (!active) return null;
    } finally {
      await context.close();
    }
    context = await launchPersistent(profile, PHONE);
    try {
      if (target.ours) await context.addInitScript(installStartupProbe);
      const page = context.pages()[0] || await context.newPage();
      await throttledPage(context, page, rate);
      const before = served.count;
      await page.goto(url, { waitUntil: 'commit' });
      const result = await waitFirstFrame(page, target.record);
      result.requests = served.count - before;
      return result;
    } finally {
      await context.close();
    }
  } finally {
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

module.exports = { coldStart, secondLaunch };
