// One traced run of our page, for where its main thread's time goes: from
// navigation to the first frame, resting on the menu, and holding the ball
// on question 1 and moving it about. The trace is kept for DevTools.
'use strict';

const fs = require('fs');
const { launchBrowser, PHONE } = require('../../tools/web/browser.js');
const { signalFirstFrame } = require('./first_frame.js');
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
    const page = await context.newPage();
    const cdp = await context.newCDPSession(page);
    await cdp.send('Emulation.setCPUThrottlingRate', { rate });
    const firstFrame = await signalFirstFrame(context, cdp, target.record);
    await browser.startTracing(page, { categories: CATEGORIES });
    const url = target.url(servers);
    await page.goto(url, { waitUntil: 'commit' });
    const { firstFrameMs, shownMs } = await firstFrame.shown;
    await target.rest(page);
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
      'start-up': [0, firstFrameMs],
      'from the first frame drawn to the next animation frame': [firstFrameMs, shownMs],
      'resting on the menu': [restStart, restEnd],
      'moving the ball': [dragStart, dragEnd],
    });
    summary['moving the ball'].frames = framesAfter - framesBefore;
    return summary;
  } finally {
    await browser.close();
  }
}

module.exports = { traceRun };
