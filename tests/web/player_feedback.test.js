// What the phone gives the player besides the quiz's picture: the sound
// button mutes the music and the sounds for the session (nothing stored); a
// short vibration on a right answer and a longer one at game over, none while
// muted; the canvas's accessible name and a live region say what the screen
// shows; and with reduced motion asked for, the artwork's tweens do not move.
'use strict';

const assert = require('node:assert/strict');
const { after, before, describe, test } = require('node:test');
const { startSuite, openGame } = require('./support/game.js');
const { PHONE } = require('../../tools/web/browser.js');
const { Game } = require('./support/game.js');

let suite;
before(async () => { suite = await startSuite(); });
after(async () => { await suite.close(); });

// navigator.vibrate as the page calls it, recorded.
function recordVibrations() {
  window.vibrations = [];
  Object.defineProperty(navigator, 'vibrate', {
    configurable: true,
    value: (pattern) => {
      window.vibrations.push(pattern);
      return true;
    },
  });
}

const said = (game) => game.page.evaluate(() => ({
  name: document.querySelector('canvas').getAttribute('aria-label'),
  live: document.getElementById('said').textContent,
  polite: document.getElementById('said').getAttribute('aria-live'),
}));

describe('the sound button', () => {
  test('mutes the music and the sounds from the menu through play, and unmutes; the choice lasts the session, unstored', async () => {
    const game = await openGame(suite);
    try {
      await game.waitForMenu();
      // The first touch opens the audio; the button then mutes it.
      await game.tapObject('btn_suara');
      await game.waitFor(() => window.kuisInspect.muted() === true);
      assert.equal(await game.inspect('soundGain'), 0, 'silent');
      await game.tapObject('btn_play');
      await game.waitForLabel('1a');
      assert.equal(await game.inspect('muted'), true, 'still muted in play');
      await game.answer('right');
      await game.waitForText('text_skor', '3');
      assert.equal(await game.inspect('soundGain'), 0);
      await game.tapObject('btn_suara');
      await game.waitFor(() => window.kuisInspect.muted() === false);
      assert.equal(await game.inspect('soundGain'), 1.5, 'the game\'s volume back');
      await game.tapObject('btn_suara');
      await game.waitFor(() => window.kuisInspect.muted() === true);
      // Kept for the session only: the best score is the one thing stored.
      assert.deepEqual(await game.page.evaluate(() => Object.keys(localStorage)), ['kuis/hasil.txt']);
      await game.page.reload();
      await game.waitForMenu();
      assert.equal(await game.inspect('muted'), false, 'a new session starts with the sound on');
      assert.deepEqual(game.problems, []);
    } finally {
      await game.close();
    }
  });
});

describe('vibration', () => {
  test('a short pulse on a right answer and a longer one at game over, none while muted', async () => {
    const game = await openGame(suite, { initScripts: [recordVibrations] });
    try {
      await game.play();
      await game.answer('right');
      await game.waitForText('text_skor', '3');
      const [right] = await game.page.evaluate(() => window.vibrations);
      assert.ok(right > 0, 'a pulse on the right answer: ' + right);
      await game.waitForQuestion(1);
      await game.answer('wrong');
      await game.waitFor(() => window.kuisInspect.visible('mc_gameover') === true);
      const pulses = await game.page.evaluate(() => window.vibrations);
      assert.equal(pulses.length, 2, JSON.stringify(pulses));
      assert.ok(pulses[1] > right, 'longer at game over: ' + JSON.stringify(pulses));

      await game.tapObject('btn_menuakhir');
      await game.waitForMenu();
      await game.tapObject('btn_suara');
      await game.waitFor(() => window.kuisInspect.muted() === true);
      await game.tapObject('btn_play');
      await game.waitForLabel('1a');
      await game.answer('right');
      await game.waitForText('text_skor', '3');
      assert.equal((await game.page.evaluate(() => window.vibrations)).length, 2, 'none while muted');
    } finally {
      await game.close();
    }
  });
});

describe('the screen in words', () => {
  test('the canvas\'s accessible name and the live region follow the menu, the question and score, and the game over', async () => {
    const game = await openGame(suite);
    try {
      await game.waitForMenu();
      let now = await said(game);
      assert.equal(now.polite, 'polite');
      assert.match(now.name, /Menu/);
      await game.tapObject('btn_play');
      await game.waitForLabel('1a');
      now = await said(game);
      assert.match(now.name, /^Pertanyaan: Apakah ini kucing\? Skor 0\./, 'question 1\'s own wording');
      assert.equal(now.live, now.name);
      await game.answer('right');
      await game.waitFor(() => document.querySelector('canvas').getAttribute('aria-label') === 'Benar! Skor 3.');
      const next = await game.waitForQuestion(1);
      now = await said(game);
      assert.match(now.name, /^Pertanyaan: .+ Skor 3\./, 'question ' + next + ': ' + now.name);
      await game.answer('wrong');
      await game.waitFor(() => /Permainan selesai/.test(document.querySelector('canvas').getAttribute('aria-label')));
      now = await said(game);
      assert.match(now.name, /^Salah! Permainan selesai\. Skor akhir 3\. Terbaik 3\. Rekor baru!/);
      assert.equal(now.live, now.name);
      assert.deepEqual(game.problems, []);
    } finally {
      await game.close();
    }
  });
});

describe('reduced motion', () => {
  // The frames drawn over the intro (frames 2 to 75), in a phone that asks
  // for reduced motion or not.
  async function introDraws(reducedMotion) {
    const context = await suite.browser.newContext({ ...PHONE, reducedMotion });
    await context.addInitScript(() => {
      const look = () => {
        const inspect = window.kuisInspect;
        const frame = inspect ? inspect.frame().number : 0;
        if (frame >= 2 && window.introFrom === undefined) window.introFrom = inspect.framesDrawn;
        if (frame === 76) {
          window.introDrawn = inspect.framesDrawn - window.introFrom;
          return;
        }
        requestAnimationFrame(look);
      };
      requestAnimationFrame(look);
    });
    const page = await context.newPage();
    const game = new Game(page, await context.newCDPSession(page), suite.server.url + '?inspect');
    try {
      await page.goto(game.url);
      await game.waitForMenu();
      return await game.waitFor(() => window.introDrawn !== undefined && window.introDrawn);
    } finally {
      await context.close();
    }
  }

  test('the intro\'s tweens stand still at their ends when the phone asks for reduced motion', async () => {
    const moving = await introDraws('no-preference');
    const still = await introDraws('reduce');
    assert.ok(moving > 20, 'the intro moves: ' + moving + ' frames drawn');
    assert.ok(still < moving / 3, 'with reduced motion, a picture only as things appear: ' + still +
              ' frames drawn against ' + moving);
  });
});
