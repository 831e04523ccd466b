// An interstitial asked for at a game over never covers the next game: on a
// slow stand-in network (its delay set by ?adDelay), a player who leaves the
// game over and starts again before the ad is ready plays question 1 with
// nothing over it, the countdown and the drag theirs; and the ad still comes
// up over a game over that waits for it.
'use strict';

const assert = require('node:assert/strict');
const { after, before, describe, test } = require('node:test');
const { startSuite, openGame } = require('./support/game.js');
const { adOnWrongAnswer } = require('./support/catalogue.js');

let suite;
before(async () => { suite = await startSuite(); });
after(async () => { await suite.close(); });

const AD_DELAY_MS = 1500;

// Notes every animation frame in which the interstitial covers the screen.
function watchInterstitial() {
  window.interstitialSeen = [];
  const look = () => {
    const inspect = window.kuisInspect;
    if (inspect && inspect.interstitial()) {
      const frame = inspect.frame();
      window.interstitialSeen.push(frame.label || String(frame.number));
    }
    requestAnimationFrame(look);
  };
  requestAnimationFrame(look);
}

describe('a late interstitial', () => {
  test('asked for at a game over left at once, never covers the next game\'s question', async () => {
    assert.equal(await adOnWrongAnswer(1), true, 'question 1\'s wrong answer asks for an interstitial');
    const game = await openGame(suite, { initScripts: [watchInterstitial], query: '?inspect&adDelay=' + AD_DELAY_MS });
    try {
      await game.play();
      await game.answer('wrong');
      await game.waitFor(() => window.kuisInspect.visible('mc_gameover') === true);
      // Straight to the menu and into a new game, well before the ad is ready.
      await game.tapObject('btn_menuakhir');
      await game.waitForMenu();
      await game.tapObject('btn_play');
      await game.waitForLabel('1a');
      // Past the moment the network says the ad is ready, the question is
      // the player's: the countdown runs and nothing covers it.
      await game.waitForText('text_waktutimer1a', '3', 4000);
      assert.deepEqual(await game.page.evaluate(() => window.interstitialSeen), [], 'no interstitial over question 1');
      await game.answer('right');
      await game.waitForText('text_skor', '1');
      assert.deepEqual(await game.page.evaluate(() => window.interstitialSeen), []);
      assert.deepEqual(game.problems, []);
    } finally {
      await game.close();
    }
  });

  test('still comes up over a game over that waits for it', async () => {
    const game = await openGame(suite, { query: '?inspect&adDelay=' + AD_DELAY_MS });
    try {
      await game.play();
      await game.answer('wrong');
      await game.waitFor(() => window.kuisInspect.visible('mc_gameover') === true);
      await game.waitFor(() => window.kuisInspect.interstitial(), undefined, AD_DELAY_MS + 3000);
      assert.equal((await game.frame()).label, 'j1a', 'over the game over, at question 1\'s transition');
    } finally {
      await game.close();
    }
  });
});
