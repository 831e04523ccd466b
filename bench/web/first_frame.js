// Navigation to the first picture on screen, each in a fresh browser (a
// cold start: nothing cached, nothing compiled), as the page itself records
// it (ours: its loading screen), with, for ours, the steps of the start-up to
// the game's own first frame and the files fetched before the first picture.
'use strict';

const fs = require('fs');
const os = require('os');
const path = require('path');
const { launchBrowser, launchPersistent, PHONE } = require('../../tools/web/browser.js');
const { installStartupProbe } = require('./startup_probe.js');

// Installed before the page's scripts. It reads the page's own record of when
// its first picture was on screen, as window.__benchFirstFrameMs (null until
// then): ours marks it (a User Timing mark, with or without ?inspect), the
// peers keep it in a global. Where the benchmark has bound __benchFirstFrame,
// it also tells the benchmark through that CDP binding when the frame is
// shown. Asking the page itself (page.waitForFunction) would load
// Playwright's own script into it, which takes the main thread for tens of
// milliseconds in the middle of the start-up being measured.
function watchFirstFrame(source) {
  const read = () => {
    if (source.mark) {
      const mark = performance.getEntriesByName(source.mark, 'mark')[0];
      return mark ? mark.startTime : null;
    }
    const record = window[source.record];
    return record && typeof record.firstFrameMs === 'number' ? record.firstFrameMs : null;
  };
  Object.defineProperty(window, '__benchFirstFrameMs', { get: read });
  if (typeof window.__benchFirstFrame !== 'function') return;
  const wait = window.setTimeout.bind(window);
  const look = () => {
    const shown = read();
    if (shown !== null) window.__benchFirstFrame(String(shown));
    else wait(look, 5);
  };
  look();
}

// Resolves, once set up, to {shown}: a promise of the page's first frame on
// screen. source: the target's firstFrame ({mark} or {record}).
async function signalFirstFrame(context, cdp, source) {
  let resolveShown;
  const shown = new Promise((resolve, reject) => {
    resolveShown = resolve;
    setTimeout(() => reject(new Error('no first frame in 60 s')), 60000).unref();
  });
  shown.catch(() => {});  // a run that fails earlier reports its own error
  cdp.on('Runtime.bindingCalled', (event) => {
    if (event.name === '__benchFirstFrame') resolveShown(Number(event.payload));
  });
  // Bindings reach the page only from a session with Runtime enabled.
  await cdp.send('Runtime.enable');
  await cdp.send('Runtime.addBinding', { name: '__benchFirstFrame' });
  await context.addInitScript(watchFirstFrame, source);
  return { shown };
}

// What the page recorded of its start-up, once its first picture is on
// screen and, for ours, the game has launched and drawn its first frame in
// the loading screen's place.
async function startupFigures(page) {
  for (let i = 0; i < 100; i++) {
    if (await page.evaluate(() => !window.__benchStartup ||
                                  performance.getEntriesByName('kuis-first-frame').length > 0)) break;
    await page.waitForTimeout(100);
  }
  return page.evaluate(() => {
    const firstFrameMs = window.__benchFirstFrameMs;
    const game = performance.getEntriesByName('kuis-first-frame')[0];
    return {
      firstFrameMs,
      gameFrameMs: game ? game.startTime : null,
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
  });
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
    const cdp = await throttledPage(context, page, rate);
    const firstFrame = await signalFirstFrame(context, cdp, target.firstFrame);
    await page.goto(url, { waitUntil: 'commit' });
    await firstFrame.shown;
    return await startupFigures(page);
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
      await context.addInitScript(watchFirstFrame, target.firstFrame);
      const page = context.pages()[0] || await context.newPage();
      await page.goto(url);
      await page.waitForFunction(() => window.__benchFirstFrameMs !== null, null, { polling: 50, timeout: 60000 });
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
      const cdp = await throttledPage(context, page, rate);
      const firstFrame = await signalFirstFrame(context, cdp, target.firstFrame);
      const before = served.count;
      await page.goto(url, { waitUntil: 'commit' });
      await firstFrame.shown;
      const result = await startupFigures(page);
      result.requests = served.count - before;
      return result;
    } finally {
      await context.close();
    }
  } finally {
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

module.exports = { coldStart, secondLaunch, signalFirstFrame };
