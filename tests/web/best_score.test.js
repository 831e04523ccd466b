// The best score in the browser's storage: kept across a reload, and a
// storage that throws does not stop the game.
'use strict';

const assert = require('node:assert/strict');
const { after, before, describe, test } = require('node:test');
const { startSuite, openGame } = require('./support/game.js');

const KEY = 'kuis/hasil.txt';

let suite;
before(async () => { suite = await startSuite(); });
after(async () => { await suite.close(); });

describe('the best score', () => {
  test('a new best stored by the game-over menu button survives a reload', async () => {
    const game = await openGame(suite);
    try {
      await game.waitForMenu();
      assert.equal(await game.inspect('bestScore'), '0', 'the first launch stores "0"');
      const score = await game.scoreThenLose();
      assert.equal(await game.text('mc_skorakhir'), score);
      assert.equal(await game.text('mc_best'), score, 'the new best shown');
      assert.equal(await game.inspect('bestScore'), score, 'stored as soon as it shows');

      await game.tapObject('btn_menuakhir');
      await game.waitForMenu();
      assert.equal(await game.inspect('bestScore'), score);
      assert.equal(await game.page.evaluate((key) => localStorage.getItem(key), KEY), score,
                   'the exact bytes under the key');

      await game.page.reload();
      await game.waitForMenu();
      assert.equal(await game.inspect('bestScore'), score);
      await game.tapObject('btn_play');
      await game.waitForLabel('1a');
      assert.equal(await game.text('mc_best'), score, 'the next game starts from the stored best');
      assert.equal(await game.visible('mc_best'), false);
      assert.deepEqual(game.problems, []);
    } finally {
      await game.close();
    }
  });

  test('a new best survives a reload at the game over, before the menu button', async () => {
    const game = await openGame(suite);
    try {
      const score = await game.scoreThenLose();
      assert.equal(await game.text('mc_best'), score);
      await game.page.reload();
      await game.waitForMenu();
      assert.equal(await game.page.evaluate((key) => localStorage.getItem(key), KEY), score);
      await game.tapObject('btn_play');
      await game.waitForLabel('1a');
      assert.equal(await game.text('mc_best'), score, 'the next game starts from the new best');
      assert.deepEqual(game.problems, []);
    } finally {
      await game.close();
    }
  });
});

describe('a stored best too large to be the game\'s', () => {
  test('is refused unread, as the desktop refuses such a file: the game starts from 0, says why, and a new best replaces it', async () => {
    // 4 MB of digits, put there before the page's first load only.
    const seed = () => {
      if (sessionStorage.getItem('seeded')) return;
      sessionStorage.setItem('seeded', '1');
      localStorage.setItem('kuis/hasil.txt', '7'.repeat(4 * 1024 * 1024));
    };
    const game = await openGame(suite, { initScripts: [seed] });
    try {
      await game.play();
      assert.equal(await game.text('mc_best'), '0', 'the best is not read');
      assert.equal(await game.inspect('bestScore'), null, 'the page reads no more of it either');
      assert.ok((await game.inspect('log')).some((line) => /hasil\.txt: .*larger than 65536 bytes/.test(line)),
                'the log says why: ' + (await game.inspect('log')).join('\n'));
      const score = await game.scoreThenLose({ playing: true });
      assert.equal(await game.text('mc_best'), score, 'a new best over the refused one');
      assert.equal(await game.page.evaluate((key) => localStorage.getItem(key), KEY), score, 'and stored over it');
      assert.deepEqual(game.problems, []);
    } finally {
      await game.close();
    }
  });
});

// Storage that fails: every access throws, as with storage disabled; or
// reading works and every write fails, as with a full quota.
const BROKEN_STORAGE = [
  {
    name: 'every access to localStorage throws',
    script: () => {
      Object.defineProperty(window, 'localStorage', {
        configurable: true,
        get() { throw new DOMException('Access is denied for this document.', 'SecurityError'); },
      });
    },
    warning: /storage.*SecurityError/i,
  },
  {
    name: 'every write to localStorage fails for quota',
    script: () => {
      Storage.prototype.setItem = function setItem() {
        throw new DOMException('The quota has been exceeded.', 'QuotaExceededError');
      };
    },
    warning: /storage.*QuotaExceededError/i,
  },
];

describe('storage that throws', () => {
  for (const { name, script, warning } of BROKEN_STORAGE) {
    test('the game plays on, its best kept until the page closes, when ' + name, async () => {
      const game = await openGame(suite, { initScripts: [script] });
      try {
        const score = await game.scoreThenLose();
        assert.equal(await game.text('mc_skorakhir'), score);
        assert.equal(await game.text('mc_best'), score);
        assert.equal(await game.visible('btn_menuakhir'), true);

        // The best cannot be stored, but the next game still shows it.
        await game.tapObject('btn_menuakhir');
        await game.waitForMenu();
        await game.tapObject('btn_play');
        await game.waitForLabel('1a');
        assert.equal(await game.text('mc_best'), score);
        assert.equal(await game.inspect('bestScore'), null);
        await game.answer('right');
        await game.waitForText('text_skor', '3');

        assert.ok(game.consoleLines.some((line) => warning.test(line)),
                  'the console says why: ' + game.consoleLines.join('\n'));
        assert.deepEqual(game.problems, []);
      } finally {
        await game.close();
      }
    });
  }
});
