// The page's life on a phone during play: going back does not leave the
// game, and a page hidden for a while comes back to the same countdown.
'use strict';

const assert = require('node:assert/strict');
const { after, before, describe, test } = require('node:test');
const { startSuite, openGame, Game } = require('./support/game.js');
const { launchRawChromium } = require('./support/raw_chromium.js');
const { serveSite } = require('../../tools/web/browser.js');

describe('history back', () => {
  let suite;
  before(async () => { suite = await startSuite(); });
  after(async () => { await suite.close(); });

  test('going back twice during a question keeps the page and the game', async () => {
    const game = await openGame(suite);
    try {
      await game.play();
      const url = game.page.url();
      // Set in this document only: gone if the page were left or reloaded.
      await game.page.evaluate(() => { window.stillThisDocument = true; });
      for (let i = 0; i < 2; i++) {
        await game.page.goBack();
        await game.waitFor(() => history.state && history.state.kuis === true);
        assert.equal(game.page.url(), url);
        assert.equal(await game.page.evaluate(() => window.stillThisDocument), true, 'back ' + (i + 1));
        assert.equal((await game.frame()).label, '1a', 'the question is still open');
      }
      // The game goes on under the finger.
      await game.answer('right');
      await game.waitForText('text_skor', '3');
      assert.deepEqual(game.problems, []);
    } finally {
      await game.close();
    }
  });
});

describe('hidden and shown again', () => {
  let server;
  let chrome;
  before(async () => {
    server = await serveSite();
    chrome = await launchRawChromium();
  });
  after(async () => {
    await chrome.close();
    await server.close();
  });

  test('a page hidden for 10 s during a question comes back to the same countdown', async () => {
    const page = await chrome.openPhonePage(server.url + '?inspect');
    const game = new Game(page, page, server.url + '?inspect');
    await game.play();
    await game.waitForText('text_waktutimer1a', '4');
    // What the page shows at each change of visibility, seen from inside.
    await page.evaluate(() => {
      window.visibilitySeen = [];
      document.addEventListener('visibilitychange', () => {
        window.visibilitySeen.push({
          hidden: document.hidden,
          at: performance.now(),
          countdown: window.kuisInspect.text('text_waktutimer1a'),
          framesDrawn: window.kuisInspect.framesDrawn,
        });
      });
    });

    // The touch on Play unlocked the sound; hidden, it pauses.
    assert.equal(await page.evaluate(() => window.kuisInspect.audioState()), 'running');
    const cover = await chrome.coverWithTab();
    await page.waitForFunction(() => document.hidden);
    const hiddenAt = Date.now();
    const shown = await page.evaluate(() => window.kuisInspect.text('text_waktutimer1a'));
    await page.waitForFunction(() => window.kuisInspect.audioState() === 'suspended', undefined, { timeout: 2000 });
    // The inherent wait: ten seconds in the background.
    await new Promise((resolve) => setTimeout(resolve, 10000 - (Date.now() - hiddenAt)));
    assert.equal(await page.evaluate(() => window.kuisInspect.text('text_waktutimer1a')), shown,
                 'no tick while hidden');
    await cover.remove();
    await chrome.activate(page);
    await page.waitForFunction(() => !document.hidden);

    const [hide, show] = await page.evaluate(() => window.visibilitySeen);
    assert.equal(hide.hidden, true);
    assert.equal(show.hidden, false);
    assert.ok(show.at - hide.at >= 10000, 'hidden for ' + (show.at - hide.at) + ' ms');
    assert.equal(show.countdown, hide.countdown, 'the countdown shows what it showed before');
    assert.equal(show.countdown, shown);
    assert.equal(show.framesDrawn, hide.framesDrawn, 'no frames drawn while hidden');
    assert.equal((await page.evaluate(() => window.kuisInspect.frame())).label, '1a', 'the question is open');
    await page.waitForFunction(() => window.kuisInspect.audioState() === 'running', undefined, { timeout: 2000 });
    // The game's clock runs again: the countdown goes on from where it was.
    await game.waitForText('text_waktutimer1a', String(Number(shown) - 1), 1500);
  });
});
