// The three pages measured side by side, and how the benchmark plays each:
// ours (the built site, with ?inspect; its start-up at its start URL), the minimal Phaser 3 page and the
// empty Canvas 2D page. `record` names the page's own record of its frames.
'use strict';

const { drag, line, tap, wiggle } = require('./touch.js');


const TOUCH_SPACING_MS = 8;  // a 120 Hz touch screen
const STEP = 2;              // CSS pixels between touch samples
const WIGGLE_MS = 2000;

async function waitFor(page, condition, arg, timeout, what) {
  try {
    await page.waitForFunction(condition, arg, { polling: 100, timeout });
  } catch (error) {
    throw new Error('waiting for ' + what + ': ' + error.message.split('\n')[0]);
  }
}

// Until the page has drawn nothing for quietMs.
async function settle(page, record, quietMs) {
  let last = -1;
  for (let i = 0; i < 100; i++) {
    const drawn = await page.evaluate((name) => window[name].framesDrawn, record);
    if (drawn === last) return;
    last = drawn;
    await page.waitForTimeout(quietMs);
  }
}

const centre = (box) => ({ x: box.x + box.width / 2, y: box.y + box.height / 2 });
const bounds = (page, name) => page.evaluate((n) => window.kuisInspect.bounds(n), name);
const recording = (page, on) => page.evaluate((value) => { window.__benchProbe.recording = value; }, on);

const kuis = {
  key: 'kuis',
  title: 'Kuis',
  record: 'kuisInspect',
  ours: true,
  url: (servers) => servers.site.url + '?inspect',
  // Start-ups are measured at the manifest's start URL, as a player opens the
  // game, by the mark the page makes when its loading screen is up.
  launchUrl: (servers) => servers.site.url,
  firstFrame: { mark: 'kuis-loading-screen' },

  // The menu, after the intro, with nothing left to draw.
  async rest(page) {
    await waitFor(page, () => window.kuisInspect && window.kuisInspect.frame().label === 'depan', null, 60000,
                  'the menu (label depan)');
    await settle(page, 'kuisInspect', 1000);
  },

  // A short game: question 1 answered rightly by a drag around the obstacles,
  // the ball held and moved about on the next question until its time runs
  // out. Touch samples are recorded while the ball follows the finger.
  async play(page, cdp) {
    await tap(cdp, ...Object.values(centre(await bounds(page, 'btn_play'))));
    await waitFor(page, () => window.kuisInspect.frame().label === '1a', null, 10000, 'question 1 (label 1a)');
    const ball = await bounds(page, 'bola');
    const yes = await bounds(page, 'mc_yes');
    const start = centre(ball);
    // Straight up between kotak1 and kotak2, then left onto mc_yes.
    for (const obstacle of ['kotak1', 'kotak2']) {
      const box = await bounds(page, obstacle);
      if (box && box.x < ball.x + ball.width && ball.x < box.x + box.width) {
        throw new Error('question 1 changed: the ball no longer has a clear way up past ' + obstacle);
      }
    }
    const up = { x: start.x, y: yes.y + yes.height / 2 };
    const beside = { x: yes.x + yes.width + ball.width / 2 + STEP, y: up.y };  // just short of mc_yes
    const onYes = centre(yes);
    await recording(page, true);
    const way = [...line(start, up, STEP), ...line(up, beside, STEP).slice(1)];
    const finger = await drag(cdp, way, TOUCH_SPACING_MS, { release: false });
    await recording(page, false);
    // On until the answer counts, then the finger lifts at once: a finger
    // that goes on moving over the ball after the answer leaves the ball
    // where it was dropped on the next question in the browser (not on the
    // desktop), and the benchmark should not depend on that.
    for (const point of line(beside, onYes, STEP).slice(1)) {
      await finger.move(point);
      if (await page.evaluate(() => window.kuisInspect.frame().label !== '1a')) break;
    }
    await finger.lift();
    await waitFor(page, () => /^(?!1a$)\d+a$/.test(window.kuisInspect.frame().label || '') ||
                              window.kuisInspect.visible('mc_gameover') === true,
                  null, 15000, 'the next question after question 1');
    if (await page.evaluate(() => window.kuisInspect.visible('bola') === true)) {
      const held = centre(await bounds(page, 'bola'));
      await recording(page, true);
      await drag(cdp, wiggle(held, 12, STEP, WIGGLE_MS, TOUCH_SPACING_MS), TOUCH_SPACING_MS);
      await recording(page, false);
    }
    await waitFor(page, () => window.kuisInspect.visible('mc_gameover') === true, null, 30000, 'game over');
    await page.waitForTimeout(1000);
  },

  // From game over back to the menu, where the music now plays. Null when the
  // way back is covered (an interstitial that the stand-in network showed).
  async backToMenu(page, cdp) {
    const button = await bounds(page, 'btn_menuakhir');
    if (!button) return 'no btn_menuakhir on game over';
    await tap(cdp, ...Object.values(centre(button)));
    try {
      await page.waitForFunction(() => window.kuisInspect.frame().label === 'depan', null,
                                 { polling: 100, timeout: 5000 });
    } catch (error) {
      return 'the menu did not come back after btn_menuakhir (an interstitial in the way?)';
    }
    await settle(page, 'kuisInspect', 1000);
    return null;
  },
};

// The peers: the ball (Phaser's circle, the empty page's dot) held and moved
// about, then dragged straight up.
function peer(key, title, path) {
  return {
    key,
    title,
    record: 'benchPage',
    ours: false,
    url: (servers) => servers.peers.url + path,
    launchUrl: (servers) => servers.peers.url + path,
    firstFrame: { record: 'benchPage' },
    swUrl: (servers) => servers.peers.url + path + '?sw',
    async rest(page) {
      await waitFor(page, () => window.benchPage && window.benchPage.firstFrameMs !== null, null, 60000,
                    'the first frame');
      await page.waitForTimeout(1000);
    },
    async play(page, cdp) {
      const held = centre(await page.evaluate(() => window.benchPage.ballBounds()));
      const top = { x: held.x, y: held.y - 150 };
      await recording(page, true);
      await drag(cdp, [...wiggle(held, 12, STEP, WIGGLE_MS, TOUCH_SPACING_MS), ...line(held, top, STEP).slice(1)],
                 TOUCH_SPACING_MS);
      await recording(page, false);
      await page.waitForTimeout(500);
    },
    backToMenu: null,
  };
}

const PAGES = [kuis, peer('phaser', 'Phaser 3', 'phaser/'), peer('empty', 'empty Canvas 2D', 'empty/')];

module.exports = { PAGES, waitFor };
