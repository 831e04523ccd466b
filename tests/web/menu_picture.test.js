// The browser draws the menu as the desktop renderer does: the canvas's own
// pixels on a 3x phone against kuis-shot's picture of frame 76 at the same
// pixel size. Both are antialiased vector renders of different libraries, so
// edges and glyphs differ by a little; shapes, places and colours must not.
'use strict';

const assert = require('node:assert/strict');
const { after, before, describe, test } = require('node:test');
const { startSuite, openGame } = require('./support/game.js');
const { shoot, compareInPage } = require('./support/picture.js');

let suite;
before(async () => { suite = await startSuite(); });
after(async () => { await suite.close(); });

// Measured here: mean 0.36 levels, 0.18 % of pixels over 64 levels, the worst
// 12 x 12 tile 31 % over 48 levels (glyph edges of the small hint text); a
// missing banner makes tiles differ wholly.
const TOLERANCE = { meanDifference: 1.0, shareOver64: 0.005, worstTileShare: 0.6 };

describe('the menu\'s picture', () => {
  test('the menu\'s first frame matches kuis-shot\'s frame 76 at the phone\'s pixel size, and again once a lost context is back', async () => {
    const game = await openGame(suite);
    try {
      await game.waitForMenu();
      // The menu rests on its first frame: wait until it is on the canvas.
      await game.page.evaluate(() => new Promise((resolve) => {
        requestAnimationFrame(() => requestAnimationFrame(resolve));
      }));
      const size = await game.page.evaluate(() => {
        const canvas = document.querySelector('canvas');
        return { width: canvas.width, height: canvas.height,
                 expected: [Math.round(innerWidth * devicePixelRatio), Math.round(innerHeight * devicePixelRatio)] };
      });
      assert.deepEqual([size.width, size.height], size.expected, 'the canvas is sized in device pixels');
      assert.deepEqual([size.width, size.height], [1080, 2220]);

      // The stand-in banner names its ad unit, which differs between the
      // two: its box is left out, found where kuis-shot's pictures with and
      // without it differ.
      const reference = shoot(76, size.width, size.height, ['--banner']).toString('base64');
      const masked = shoot(76, size.width, size.height).toString('base64');
      const matches = async (when) => {
        const result = await game.page.evaluate(compareInPage, {
          reference, masked, margin: 3, thresholds: [64], tile: 12, tileThreshold: 48,
        });
        assert.deepEqual(result.reference, result.shown, when + ': the same pixel size');
        assert.ok(result.leftOut && result.leftOut.y1 - result.leftOut.y0 < size.height / 4,
                  when + ': the banner is a small part of the picture: ' + JSON.stringify(result.leftOut));
        const measured = when + ': measured ' + JSON.stringify(result);
        assert.ok(result.meanDifference <= TOLERANCE.meanDifference, measured);
        assert.ok(result.shareOver[64] <= TOLERANCE.shareOver64, measured);
        assert.ok(result.worstTileShare <= TOLERANCE.worstTileShare, measured);
      };
      await matches('first frame');

      // A context the browser lost and gave back is blank and has a fresh
      // context's state (ctx.reset() makes one); the page draws it whole again.
      await game.page.evaluate(() => new Promise((resolve) => {
        const canvas = document.querySelector('canvas');
        canvas.getContext('2d').reset();
        canvas.dispatchEvent(new Event('contextrestored'));
        requestAnimationFrame(() => requestAnimationFrame(resolve));
      }));
      await matches('after the context came back');
      assert.deepEqual(game.problems, []);
    } finally {
      await game.close();
    }
  });
});
