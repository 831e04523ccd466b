// The browser draws the whole screen as the desktop and kuis-shot do, through
// the one compositor: on a 3x phone, the canvas's own pixels of the menu, of
// question 1 as it opens and of the game over by time-out under the
// interstitial that question asks for, each against kuis-shot's picture of
// the same frame at the same pixel size and pixel ratio (bars, banner, the
// shade over the whole screen and the interstitial included). The desktop's
// window is held to kuis-shot's pictures of the same frames by
// tests/sdl/same_frames_test.cpp.
//
// The stand-in ads name their units, which differ between the game and
// kuis-shot: the banner's box (where kuis-shot's pictures with and without it
// differ) and the line of the interstitial's card that names its unit are
// left out.
'use strict';

const assert = require('node:assert/strict');
const { after, before, describe, test } = require('node:test');
const { startSuite, openGame } = require('./support/game.js');
const { shoot, compareInPage } = require('./support/picture.js');

let suite;
before(async () => { suite = await startSuite(); });
after(async () => { await suite.close(); });

const OVERLAY = 'mc_gameover,mc_skorakhir,mc_best,btn_menuakhir,mc_salah,mc_waktuhabis,mc_rekorbaru';
// What the game-over overlay says: shown or not as the game shows them.
const SAYS = ['mc_salah', 'mc_waktuhabis', 'mc_rekorbaru'];
// menu_picture.test.js's: antialiased vector renders of different libraries
// differ a little at edges and glyphs; shapes, places and colours must not.
// Measured here: means of 0.2 to 0.5 levels, at most 0.2 % of pixels over
// 64, the worst 12 x 12 tile 31 % over 48; the interstitial drawn at the
// scale of one CSS pixel to a device pixel makes a mean of 53.
const TOLERANCE = { meanDifference: 1.0, shareOver64: 0.005, worstTileShare: 0.6 };

// The line of the interstitial's card that names its ad unit, in device
// pixels, on a screen of css CSS pixels at ratio: the card is centred in
// the screen, min(width - 40, 360) by min(height - 160, 300), its unit's
// name 24 above its bottom (standin_ad_layer.cpp).
function unitLine(css, ratio) {
  const w = Math.min(css.width - 40, 360);
  const h = Math.min(css.height - 160, 300);
  const x = (css.width - w) / 2;
  const bottom = (css.height - h) / 2 + h;
  return { x0: Math.floor(x * ratio), y0: Math.floor((bottom - 44) * ratio),
           x1: Math.ceil((x + w) * ratio), y1: Math.ceil((bottom - 10) * ratio) };
}

// The texts of names and whether each of shown is visible, and how many
// frames the page has drawn; after two animation frames when settle is set,
// read in the same task as the second, so that the canvas shows that state.
async function pageState([names, shown, settle]) {
  if (settle) {
    await new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));
  }
  return { drawn: window.kuisInspect.framesDrawn,
           texts: Object.fromEntries(names.map((n) => [n, window.kuisInspect.text(n)])),
           visible: Object.fromEntries(shown.map((n) => [n, window.kuisInspect.visible(n)])) };
}

// The canvas against kuis-shot's frame with the texts the page shows, taken
// again if the page drew between reading them and reading the canvas (the
// countdown ticks once a second).
async function matchesShot(game, { frame, names, shown = [], extra, leaveOut = [] }) {
  const size = await game.page.evaluate(() => ({
    width: document.querySelector('canvas').width, height: document.querySelector('canvas').height,
    css: { width: innerWidth, height: innerHeight }, ratio: devicePixelRatio }));
  for (let attempt = 0; attempt < 5; attempt++) {
    const before = await game.page.evaluate(pageState, [names, shown, true]);
    const texts = Object.entries(before.texts).flatMap(([n, t]) => ['--text', n + '=' + t]);
    const visibility = Object.entries(before.visible).flatMap(([n, v]) => [v ? '--show' : '--hide', n]);
    const common = ['--pixel-ratio', String(size.ratio), ...texts, ...visibility, ...extra];
    const reference = shoot(frame, size.width, size.height, ['--banner', ...common]).toString('base64');
    const masked = shoot(frame, size.width, size.height, common).toString('base64');
    const result = await game.page.evaluate(compareInPage, {
      reference, masked, margin: 3, thresholds: [64], tile: 12, tileThreshold: 48,
      leaveOut: leaveOut.map((f) => f(size.css, size.ratio)),
    });
    const afterwards = await game.page.evaluate(pageState, [names, shown, false]);
    if (JSON.stringify(afterwards) !== JSON.stringify(before)) continue;
    assert.deepEqual(result.reference, result.shown, 'the same pixel size');
    assert.ok(result.leftOut && result.leftOut.y1 - result.leftOut.y0 < size.height / 4,
              'the banner is a small part of the picture: ' + JSON.stringify(result.leftOut));
    return result;
  }
  throw new Error('the page kept drawing while frame ' + frame + ' was compared');
}

function assertClose(result, what) {
  const measured = what + ': measured ' + JSON.stringify(result);
  assert.ok(result.meanDifference <= TOLERANCE.meanDifference, measured);
  assert.ok(result.shareOver[64] <= TOLERANCE.shareOver64, measured);
  assert.ok(result.worstTileShare <= TOLERANCE.worstTileShare, measured);
}

describe('the same frames as kuis-shot', () => {
  test('the menu, question 1 and the game over under the interstitial match kuis-shot\'s pictures', async () => {
    const game = await openGame(suite);
    try {
      await game.waitForMenu();
      assertClose(await matchesShot(game, { frame: 76, names: [], extra: [] }), 'the menu');

      await game.play();
      const question = ['text_skor', 'text_waktutimer1a'];
      assertClose(await matchesShot(game, { frame: 81, names: question, extra: ['--hide', OVERLAY] }),
                  'question 1');

      // Question 1 runs out of time; its time-out asks for an interstitial,
      // which comes over the game over once the stand-in network has it.
      await game.waitForText('text_waktutimer1a', '0', 10000);
      await game.waitFor(() => window.kuisInspect.visible('mc_gameover') === true);
      await game.waitFor(() => {
        const [r, g, b] = document.querySelector('canvas').getContext('2d').getImageData(1, 1, 1, 1).data;
        return r < 40 && g < 40 && b < 60;
      }, undefined, 10000);
      const over = ['text_skor', 'text_waktutimer1a', 'mc_skorakhir', 'mc_best'];
      assertClose(await matchesShot(game, { frame: 83, names: over, shown: SAYS,
                                            extra: ['--interstitial'], leaveOut: [unitLine] }),
                  'the game over under the interstitial');
      assert.deepEqual(game.problems, []);
    } finally {
      await game.close();
    }
  });
});
