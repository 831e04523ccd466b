// One traced run of our page, for where its main thread's time goes: from
// navigation to the first frame, from there to the whole movie booted,
// resting on the menu, and holding the ball on question 1 and moving it
// about; and when the first frame was presented. The trace is kept for
// DevTools.
'use strict';

const fs = require('fs');
const { launchBrowser, PHONE } = require('../../tools/web/browser.js');
const { signalFirstFrame } = require('./first_frame.js');
const { installStartupProbe } = require('./startup_probe.js');
const { summarizeTrace } = require('./trace_summary.js');
const { drag, sleep, tap, wiggle } = require('./touch.js');

const CATEGORIES = [
  'devtools.timeline', 'disabled-by-default-devtools.timeline', 'toplevel', 'blink.user_timing', 'loading',
  'v8', 'v8.execute', 'disabled-by-default-v8.compile', 'v8.wasm', 'blink', 'cc',
];

const centre = (box) => ({ x: box.x + box.width / 2, y: box.y + box.height / 2 });

async function traceRun(target, servers, rate, restMs, traceFile) {
  const browser = await launchBrowser();
  try {
    const context = await browser.newContext(PHONE);
    await context.addInitScript(installStartupProbe);
    const page = await context.newPage();
    const cdp = await context.newCDPSession(page);
    await cdp.send('Emulation.setCPUThrottlingRate', { rate });
    const firstFrame = await signalFirstFrame(context, cdp, target.firstFrame);
    await browser.startTracing(page, { categories: CATEGORIES });
    const url = target.url(servers);
    await page.goto(url, { waitUntil: 'commit' });
    const firstFrameMs = await firstFrame.shown;
    await target.rest(page);
    const phases = await page.evaluate(() => ({ ...window.__benchStartup }));
    const restStart = await page.evaluate(() => performance.now());
    await sleep(restMs);
    const restEnd = await page.evaluate(() => performance.now());
    const play = centre(await page.evaluate(() => window.kuisInspect.bounds('btn_play')));
    await tap(cdp, play.x, play.y);
    await page.waitForFunction(() => window.kuisInspect.frame().label === '1a', null, { polling: 100, timeout: 10000 });
    const ball = centre(await page.evaluate(() => window.kuisInspect.bounds('bola')));
    const [dragStart, framesBefore] = await page.evaluate(() => [performance.now(), window.kuisInspect.framesDrawn]);
    await drag(cdp, wiggle(ball, 12, 2, 1500, 8), 8);
    const [dragEnd, framesAfter] = await page.evaluate(() => [performance.now(), window.kuisInspect.framesDrawn]);
    const trace = await browser.stopTracing();
    if (traceFile) fs.writeFileSync(traceFile, trace);
    const summary = summarizeTrace(trace, url, {
      'navigation to the first frame': [0, firstFrameMs],
      'from there to the whole movie booted and launched': [firstFrameMs, phases.launchEnd],
      'resting on the menu': [restStart, restEnd],
      'moving the ball': [dragStart, dragEnd],
    }, { fromMs: phases.drawStart, shownMs: firstFrameMs });
    const firstPresentedMs = summary.firstPresentedMs;
    delete summary.firstPresentedMs;
    summary['moving the ball'].frames = framesAfter - framesBefore;
    return { windows: summary, firstFrameMs, drawStartMs: phases.drawStart, firstPresentedMs };
  } finally {
    await browser.close();
  }
}

module.exports = { traceRun };
