// One page in one fresh browser, for the figures that need a page at rest and
// a page in play: main-thread time and frames drawn while resting, memory
// after loading and after a played game, and each touch sample's way to the
// screen.
'use strict';

const { launchBrowser, PHONE } = require('../../tools/web/browser.js');
const { installProbe } = require('./page_probe.js');
const { drawRate, sleep, touchLatency } = require('./touch.js');

async function memory(page, cdp, record) {
  await cdp.send('HeapProfiler.collectGarbage');
  const heap = await cdp.send('Runtime.getHeapUsage');
  const wasm = await page.evaluate((name) => (window[name].wasmMemoryBytes ? window[name].wasmMemoryBytes() : null),
                                   record);
  return { heapBytes: heap.usedSize, wasmBytes: wasm };
}

function metric(metrics, name) {
  const found = metrics.metrics.find((m) => m.name === name);
  return found ? found.value : 0;
}

// What the page does in restMs while nothing happens.
async function resting(page, cdp, record, restMs) {
  const counters = () => page.evaluate((name) => ({
    frames: window[name].framesDrawn,
    rafCalls: window.__benchProbe.rafCalls,
    timeoutCalls: window.__benchProbe.timeoutCalls,
  }), record);
  // Wall time of the main thread's tasks, which CPU throttling stretches.
  await cdp.send('Performance.enable', { timeDomain: 'timeTicks' });
  const before = await cdp.send('Performance.getMetrics');
  const counted = await counters();
  await sleep(restMs);
  const after = await cdp.send('Performance.getMetrics');
  const now = await counters();
  await cdp.send('Performance.disable');
  const ms = (name) => (metric(after, name) - metric(before, name)) * 1000;
  return {
    taskMs: ms('TaskDuration'),
    scriptMs: ms('ScriptDuration'),
    framesDrawn: now.frames - counted.frames,
    rafCalls: now.rafCalls - counted.rafCalls,
    timeoutCalls: now.timeoutCalls - counted.timeoutCalls,
  };
}

async function session(target, servers, rate, restMs) {
  const browser = await launchBrowser();
  try {
    const context = await browser.newContext(PHONE);
    await context.addInitScript(installProbe);
    const page = await context.newPage();
    const errors = [];
    page.on('pageerror', (error) => errors.push(error.message));
    const cdp = await context.newCDPSession(page);
    await cdp.send('Emulation.setCPUThrottlingRate', { rate });
    await page.goto(target.url(servers));
    await target.rest(page);
    const frameMs = await page.evaluate(() => window.__benchProbe.frameInterval());
    const result = { frameMs };
    result.loaded = await memory(page, cdp, target.record);
    result.rest = await resting(page, cdp, target.record, restMs);
    await target.play(page, cdp);
    result.played = await memory(page, cdp, target.record);
    if (target.backToMenu) {
      const problem = await target.backToMenu(page, cdp);
      result.restAfterGame = problem ? { skipped: problem } : await resting(page, cdp, target.record, restMs);
    }
    // Last, as the garbage that fetching them leaves would be collected in
    // the time at rest.
    const probe = await page.evaluate(() => ({ samples: window.__benchProbe.samples,
                                               draws: window.__benchProbe.draws }));
    result.touch = touchLatency(probe.samples, probe.draws, frameMs);
    result.dragFps = drawRate(probe.draws);
    if (errors.length > 0) throw new Error(target.title + ': the page failed: ' + errors.join('; '));
    return result;
  } finally {
    await browser.close();
  }
}

module.exports = { session };
