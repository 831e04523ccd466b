// The player's main journeys in each of the three engines, by touch: load
// to the menu, a right answer dragged round the obstacles, a wrong answer
// ending the game with the best score kept over a reload, the page hidden
// and shown during a question (the countdown waiting for a touch), the sound
// button, and offline on the second launch. What an
// engine cannot do here is written in engines.js beside it.
'use strict';

const assert = require('node:assert/strict');
const { after, afterEach, before, describe, test } = require('node:test');
const { serveSite } = require('../../tools/web/browser.js');
const { ENGINES } = require('./support/engines.js');
const { Game } = require('./support/game.js');

// What the player would see instead of the game, and the page's own
// complaints where the engine's protocol shows them.
async function assertNoTrouble(game, page) {
  const message = await game.page.evaluate(() => document.getElementById('message').classList.contains('shown'));
  assert.equal(message, false, 'the page shows its failure message');
  assert.deepEqual(page.problems, []);
}

// The pointer types the page has seen, from now on.
function watchPointerTypes() {
  window.pointerTypesSeen = [];
  document.addEventListener('pointerdown', (event) => {
    if (!window.pointerTypesSeen.includes(event.pointerType)) window.pointerTypesSeen.push(event.pointerType);
  }, true);
}

for (const engine of ENGINES) {
  describe(engine.name, () => {
    let server;
    let browser;
    const opened = [];
    before(async () => {
      server = await serveSite();
      browser = await engine.launch();
    });
    // A page lasts one test (WebKitWebDriver drives one session at a time).
    afterEach(async () => {
      await Promise.all(opened.splice(0).map((page) => page.close()));
    });
    after(async () => {
      await browser?.close();
      await server?.close();
    });

    async function open(site = server) {
      const url = site.url + '?inspect';
      const page = await browser.openPage(url);
      opened.push(page);
      return { page, game: new Game(page, null, url, page.screen) };
    }

    test('loads to the menu, with every sound decoded', async () => {
      const { page, game } = await open();
      await game.waitForMenu();
      assert.ok(await game.inspect('firstFrameMs') > 0, 'the first frame was shown');
      assert.equal(await game.visible('btn_play'), true);
      const sounds = await game.waitFor(() => {
        const states = window.kuisInspect.sounds();
        return states.every((state) => state !== 'loading') && states;
      });
      assert.ok(sounds.length > 0 && sounds.every((state) => state === 'decoded'), sounds.join(' '));
      await assertNoTrouble(game, page);
    });

    test('touch MAIN, drag the ball round the obstacles onto the right answer, and see the score', async () => {
      const { page, game } = await open();
      await game.waitForMenu();
      await game.page.evaluate(watchPointerTypes);
      await game.play();
      await game.answer('right');
      await game.waitForText('text_skor', '3');
      await game.waitForQuestion(1);
      assert.deepEqual(await game.page.evaluate(() => window.pointerTypesSeen), [engine.pointerType]);
      // The touch opened the sound, and unlocked it where a context can run.
      const audio = await game.inspect('audioState');
      if (engine.audioRuns) assert.equal(audio, 'running');
      else assert.notEqual(audio, 'none', 'the touch opened an audio context');
      // The game asked to keep the screen awake at its start; a browser that
      // refused before any touch (WebKit) grants it once touched.
      await game.waitFor(() => window.kuisInspect.screenKeptAwake());
      await assertNoTrouble(game, page);
    });

    test('a wrong answer ends the game, and the best score is kept over a reload', async () => {
      const { page, game } = await open();
      const score = await game.scoreThenLose();
      assert.equal(await game.text('mc_skorakhir'), score);
      await game.tapObject('btn_menuakhir');
      await game.waitForMenu();

      await page.reload();
      await game.waitForMenu();
      assert.equal(await game.inspect('bestScore'), score);
      await game.tapObject('btn_play');
      await game.waitForLabel('1a');
      assert.equal(await game.text('mc_best'), score, 'the next game starts from the stored best');
      await assertNoTrouble(game, page);
    });

    test('hidden during a question, the countdown stands still until the page shows again and the player touches', async () => {
      const { page, game } = await open();
      await game.play();
      await game.waitForText('text_waktutimer1a', '4');
      // What the page shows at each change of visibility, seen from inside.
      await game.page.evaluate(() => {
        window.visibilitySeen = [];
        document.addEventListener('visibilitychange', () => {
          window.visibilitySeen.push({ hidden: document.hidden, countdown: window.kuisInspect.text('text_waktutimer1a'),
                                       framesDrawn: window.kuisInspect.framesDrawn });
        });
      });
      await page.hide();
      await game.waitFor(() => document.hidden);
      // The inherent wait: longer hidden than one tick of the countdown.
      await new Promise((resolve) => setTimeout(resolve, 2500));
      await page.show();
      const [hide, show] = await game.waitFor(() => window.visibilitySeen.length >= 2 && window.visibilitySeen);
      assert.deepEqual([hide.hidden, show.hidden], [true, false]);
      assert.equal(show.countdown, hide.countdown, 'no tick while hidden');
      assert.equal(show.framesDrawn, hide.framesDrawn, 'no frame drawn while hidden');
      assert.equal((await game.frame()).label, '1a', 'the question is still open');
      // Back, the countdown waits behind a screen for the player's touch,
      // which goes no further: not to the question's MENU button under it.
      assert.equal(await game.page.evaluate(() => document.getElementById('continue').classList.contains('shown')),
                   true, 'the touch-to-continue screen');
      await new Promise((resolve) => setTimeout(resolve, 1500));
      assert.equal(await game.text('text_waktutimer1a'), hide.countdown, 'no tick before the touch');
      await game.tapObject('btn_menu1a');
      await game.waitFor(() => !document.getElementById('continue').classList.contains('shown'));
      // The clock runs again from where it stood.
      await game.waitForText('text_waktutimer1a', String(Number(hide.countdown) - 1), 3000);
      assert.equal((await game.frame()).label, '1a', 'the touch did not reach the game');
      await assertNoTrouble(game, page);
    });

    test('the sound button mutes the game and unmutes it, in the menu and in play', async () => {
      const { page, game } = await open();
      await game.waitForMenu();
      await game.tapObject('btn_suara');
      await game.waitFor(() => window.kuisInspect.muted() === true);
      await game.tapObject('btn_play');
      await game.waitForLabel('1a');
      assert.equal(await game.inspect('muted'), true);
      if (engine.audioRuns) assert.equal(await game.inspect('soundGain'), 0);
      await game.tapObject('btn_suara');
      await game.waitFor(() => window.kuisInspect.muted() === false);
      if (engine.audioRuns) assert.equal(await game.inspect('soundGain'), 1.5);
      assert.equal((await game.frame()).label, '1a', 'the button\'s touch is the button\'s');
      await assertNoTrouble(game, page);
    });

    test('plays offline on the second launch, from the service worker\'s copy', async () => {
      const site = await serveSite();
      let closed = false;
      try {
        const { page, game } = await open(site);
        await game.waitForMenu();
        // The worker is registered once the sounds are in, and installs the whole build.
        await game.waitFor(async () => {
          const registration = await navigator.serviceWorker.getRegistration();
          return registration && registration.active && registration.active.state === 'activated';
        }, undefined, 30000);
        await site.close();
        closed = true;
        await page.reload();
        await game.waitForMenu();
        assert.equal(await game.page.evaluate(() => navigator.serviceWorker.controller !== null), true);
        await game.play();
        await assertNoTrouble(game, page);
      } finally {
        if (!closed) await site.close();
      }
    });
  });
}
