// The paths the page keeps for the module: the movie's, made once each, and
// nothing for the paths drawn afresh at each draw (the stand-in ads'), so
// that however often the screen is drawn at new sizes, what the page holds
// stays bounded by the movie.
'use strict';

const assert = require('node:assert/strict');
const { after, before, describe, test } = require('node:test');
const { startSuite, openGame } = require('./support/game.js');

let suite;
before(async () => { suite = await startSuite(); });
after(async () => { await suite.close(); });

// Whether the stand-in interstitial covers the screen: its veil, (24, 28, 40)
// at 240/255 over whatever lies beneath, at the bottom-left corner, away
// from its card and its close button.
function interstitialShown() {
  const canvas = document.getElementById('game');
  const ratio = window.devicePixelRatio || 1;
  const context = canvas.getContext('2d');
  const [r, g, b] = context.getImageData(Math.round(8 * ratio), canvas.height - Math.round(8 * ratio), 1, 1).data;
  return r >= 20 && r <= 40 && g >= 24 && g <= 44 && b >= 35 && b <= 55;
}

const nextFrame = () => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));

describe('the paths the page keeps', () => {
  test('stay the same while the interstitial is drawn again at one new size after another', async () => {
    const game = await openGame(suite);
    try {
      await game.play();
      // A wrong answer to question 1 asks for an interstitial; it comes up
      // over the game over.
      await game.answer('wrong');
      await game.waitFor(interstitialShown, undefined, 15000);
      await game.page.evaluate(nextFrame);
      const kept = await game.inspect('keptPaths');
      assert.ok(kept > 0, 'the movie\'s paths on screen are kept');

      const seen = [];
      for (const [width, height] of [[400, 740], [360, 800], [414, 896], [390, 700], [360, 740]]) {
        await game.page.setViewportSize({ width, height });
        await game.waitFor(([w, h]) => window.innerWidth === w && window.innerHeight === h, [width, height]);
        await game.page.evaluate(nextFrame);
        assert.equal(await game.page.evaluate(interstitialShown), true, 'the interstitial drawn at ' + width + 'x' + height);
        seen.push(await game.inspect('keptPaths'));
      }
      assert.deepEqual(seen, seen.map(() => kept), 'paths kept after each new size');
      assert.deepEqual(game.problems, []);
    } finally {
      await game.close();
    }
  });
});
