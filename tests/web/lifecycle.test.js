// The page's life on a phone during play: going back does not leave the
// game; a page hidden for a while comes back to the same countdown, which
// waits behind a screen for the player's touch; a phone held sideways shows
// a screen asking to turn it, with the game's time stopped, while a tablet
// plays sideways.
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

    // The countdown waits behind a screen until the player touches it, and
    // the sound with it.
    assert.equal(await page.evaluate(() => document.getElementById('continue').classList.contains('shown')), true,
                 'the touch-to-continue screen');
    await new Promise((resolve) => setTimeout(resolve, 1500));
    assert.equal(await page.evaluate(() => window.kuisInspect.text('text_waktutimer1a')), shown,
                 'no tick before the touch');
    assert.equal(await page.evaluate(() => window.kuisInspect.audioState()), 'suspended');
    // A touch where the question's MENU button lies: the screen takes it,
    // and the game does not go back to the menu.
    await game.tapObject('btn_menu1a');
    await page.waitForFunction(() => !document.getElementById('continue').classList.contains('shown'));
    await page.waitForFunction(() => window.kuisInspect.audioState() === 'running', undefined, { timeout: 2000 });
    // The game's clock runs again: the countdown goes on from where it was.
    await game.waitForText('text_waktutimer1a', String(Number(shown) - 1), 1500);
    assert.equal((await page.evaluate(() => window.kuisInspect.frame())).label, '1a', 'still the question');
  });

  test('a page hidden on the menu, where nothing is counted down, comes back to the menu with no screen over it', async () => {
    const page = await chrome.openPhonePage(server.url + '?inspect');
    const game = new Game(page, page, server.url + '?inspect');
    await game.waitForMenu();
    const cover = await chrome.coverWithTab();
    await page.waitForFunction(() => document.hidden);
    await cover.remove();
    await chrome.activate(page);
    await page.waitForFunction(() => !document.hidden);
    assert.equal(await page.evaluate(() => document.getElementById('continue').classList.contains('shown')), false);
    await game.tapObject('btn_play');
    await game.waitForLabel('1a');
  });
});

const SIDEWAYS = { width: 740, height: 360 };
const UPRIGHT = { width: 360, height: 740 };
const turnShown = () => document.getElementById('turn').classList.contains('shown');

describe('held sideways', () => {
  let suite;
  before(async () => { suite = await startSuite(); });
  after(async () => { await suite.close(); });

  test('a phone turned sideways during a question shows the turn screen and stops the countdown; turned back, it goes on', async () => {
    const game = await openGame(suite);
    try {
      await game.play();
      await game.waitForText('text_waktutimer1a', '4');
      await game.page.setViewportSize(SIDEWAYS);
      await game.waitFor(turnShown);
      // Its picture, drawn at build time, once fetched.
      await game.waitFor(() => document.querySelector('#turn svg') !== null);
      const shown = await game.text('text_waktutimer1a');
      // A touch on the screen goes no further: not even to the ball.
      await game.tap(SIDEWAYS.width / 2, SIDEWAYS.height / 2);
      await new Promise((resolve) => setTimeout(resolve, 1500));
      assert.equal(await game.text('text_waktutimer1a'), shown, 'no tick while sideways');
      assert.equal((await game.frame()).label, '1a');
      await game.page.setViewportSize(UPRIGHT);
      await game.waitFor(() => !document.getElementById('turn').classList.contains('shown'));
      await game.waitForText('text_waktutimer1a', String(Number(shown) - 1), 1500);
      assert.deepEqual(game.problems, []);
    } finally {
      await game.close();
    }
  });

  test('a tablet held sideways plays letterboxed, with no turn screen', async () => {
    const context = await suite.browser.newContext({
      viewport: { width: 1024, height: 768 }, deviceScaleFactor: 2, hasTouch: true, isMobile: true,
    });
    const page = await context.newPage();
    const cdp = await context.newCDPSession(page);
    const game = new Game(page, cdp, suite.server.url + '?inspect');
    try {
      await page.goto(game.url);
      await game.play();
      assert.equal(await page.evaluate(turnShown), false);
      await game.waitForText('text_waktutimer1a', '4', 2000);
      const stage = await game.bounds('bola');
      assert.ok(stage.x > 0 && stage.x < 1024, 'the ball on the letterboxed stage: ' + JSON.stringify(stage));
      await game.answer('right');
      await game.waitForText('text_skor', '3');
    } finally {
      await context.close();
    }
  });
});
