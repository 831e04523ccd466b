// A cold start over an emulated mobile network (CDP
// Network.emulateNetworkConditions), in a fresh browser: when the page's
// first picture is on screen (its first contentful paint: ours, the loading
// screen that index.html draws), and, for ours, when the menu is reached and
// when the whole game is playable (the menu up and every sound decoded). The
// peers are playable once their first frame is drawn.
'use strict';

const { launchBrowser, PHONE } = require('../../tools/web/browser.js');

// Chromium DevTools' presets of these names: round trip, and bytes per second.
const NETWORKS = [
  { key: 'slow3g', title: 'slow 3G (400 ms, 400 kbit/s)', latency: 400, bytesPerSecond: 400000 / 8 },
  { key: 'slow4g', title: 'slow 4G (150 ms, 1.6 Mbit/s)', latency: 150, bytesPerSecond: 1600000 / 8 },
];

// In the page: the times that are there so far.
function readTimes(ours) {
  const paint = performance.getEntriesByName('first-contentful-paint')[0];
  const times = { screenMs: paint ? paint.startTime : null, menuMs: null, playableMs: null };
  if (ours) {
    const probe = window.__benchNetwork;
    times.menuMs = probe ? probe.menuMs : null;
    times.playableMs = probe ? probe.playableMs : null;
  } else if (window.benchPage && window.benchPage.firstFrameMs !== null) {
    times.menuMs = times.playableMs = window.benchPage.firstFrameMs;
  }
  return times;
}

// Installed before our page's scripts: notes, at each animation frame, when
// the menu first shows and when every sound has been decoded with it.
function watchMenu() {
  const probe = { menuMs: null, playableMs: null };
  Object.defineProperty(window, '__benchNetwork', { value: probe });
  const look = (ts) => {
    const inspect = window.kuisInspect;
    if (inspect) {
      if (probe.menuMs === null && inspect.frame().label === 'depan') probe.menuMs = ts;
      if (probe.menuMs !== null && inspect.sounds().every((s) => s !== 'loading')) probe.playableMs = ts;
    }
    if (probe.playableMs === null) requestAnimationFrame(look);
  };
  requestAnimationFrame(look);
}

async function networkStart(target, url, rate, network) {
  const browser = await launchBrowser();
  try {
    const context = await browser.newContext(PHONE);
    if (target.ours) await context.addInitScript(watchMenu);
    const page = await context.newPage();
    const cdp = await context.newCDPSession(page);
    await cdp.send('Emulation.setCPUThrottlingRate', { rate });
    await cdp.send('Network.enable');
    await cdp.send('Network.emulateNetworkConditions', {
      offline: false, latency: network.latency,
      downloadThroughput: network.bytesPerSecond, uploadThroughput: network.bytesPerSecond,
    });
    await page.goto(url, { waitUntil: 'commit', timeout: 120000 });
    const deadline = Date.now() + 120000;
    for (;;) {
      const times = await page.evaluate(readTimes, Boolean(target.ours));
      if (times.screenMs !== null && times.playableMs !== null) return times;
      if (Date.now() > deadline) throw new Error(target.title + ' on ' + network.title + ': not playable in 120 s');
      await page.waitForTimeout(200);
    }
  } finally {
    await browser.close();
  }
}

module.exports = { NETWORKS, networkStart };
