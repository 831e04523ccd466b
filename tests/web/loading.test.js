// Loading through to the menu: the loading screen counts the bytes as they
// arrive, the intro plays once loading is complete, and the menu comes up
// with its two buttons.
'use strict';

const assert = require('node:assert/strict');
const { after, before, describe, test } = require('node:test');
const { startSuite, openGame } = require('./support/game.js');

let suite;
before(async () => { suite = await startSuite(); });
after(async () => { await suite.close(); });

// Records, from the page's first animation frame on, every change of the
// frame shown and of the loading text, until the menu.
function recordFrames() {
  const seen = (window.framesSeen = []);
  const sample = () => {
    const inspect = window.kuisInspect;
    if (inspect) {
      const frame = inspect.frame();
      const text = frame.number === 1 ? inspect.text('loader_txt') : null;
      const last = seen[seen.length - 1];
      if (!last || last.number !== frame.number || last.text !== text) seen.push({ ...frame, text });
      if (frame.label === 'depan') return;
    }
    requestAnimationFrame(sample);
  };
  requestAnimationFrame(sample);
}

describe('loading', () => {
  test('the loading screen counts the sounds\' bytes, then the intro plays through to the menu', async () => {
    const game = await openGame(suite, { initScripts: [recordFrames], open: false });
    // The sounds are held back until released here, one by one.
    const held = new Map();
    const arrived = new Promise((resolve) => {
      game.page.route('**/sounds/*.mp3', (route) => {
        held.set(new URL(route.request().url()).pathname.replace(/^\//, ''), route);
        if (held.size === 3) resolve();
      });
    });
    try {
      await game.page.goto(game.url);
      await arrived;
      const site = await game.page.evaluate(() => window.kuisSite);
      const total = site.movieBytes + site.sounds.reduce((sum, s) => sum + s.bytes, 0);
      const percent = (bytes) => Math.floor((bytes / total) * 100) + '%';

      // With only the movie in, the loading screen stays and says so.
      const onlyMovie = percent(site.movieBytes);
      assert.notEqual(onlyMovie, '100%');
      await game.waitForText('loader_txt', onlyMovie);
      assert.equal((await game.frame()).number, 1);

      const [music, ...others] = site.sounds;
      await held.get(music.file).continue();
      await game.waitForText('loader_txt', percent(site.movieBytes + music.bytes));
      assert.equal((await game.frame()).number, 1, 'still loading');

      for (const sound of others) await held.get(sound.file).continue();
      await game.waitForMenu();

      const seen = await game.page.evaluate(() => window.framesSeen);
      const loading = seen.filter((s) => s.number === 1);
      assert.ok(loading.length >= 3, 'several loading texts: ' + JSON.stringify(loading));
      const values = loading.map((s) => Number(/^(\d+)%$/.exec(s.text)[1]));
      assert.deepEqual([...values].sort((a, b) => a - b), values, 'the percentage only rises');
      assert.equal(loading[loading.length - 1].text, '100%');
      // The intro, frames 2 to 75 in order, then the menu on frame 76.
      const intro = seen.slice(seen.indexOf(loading[loading.length - 1]) + 1).map((s) => s.number);
      assert.ok(intro.length > 10, 'the intro was seen playing: ' + intro.join(' '));
      assert.deepEqual([...intro].sort((a, b) => a - b), intro, 'frames in order');
      assert.ok(intro.every((n) => n >= 2 && n <= 76));
      assert.equal(intro[intro.length - 1], 76);

      assert.deepEqual(await game.frame(), { number: 76, label: 'depan' });
      const viewport = await game.page.evaluate(() => ({ width: innerWidth, height: innerHeight }));
      for (const name of ['btn_play', 'btn_keluar']) {
        assert.equal(await game.visible(name), true, name + ' shown');
        const r = await game.bounds(name);
        assert.ok(r.x >= 0 && r.y >= 0 && r.x + r.width <= viewport.width && r.y + r.height <= viewport.height,
                  name + ' within the phone\'s screen: ' + JSON.stringify(r));
      }
      const firstFrameMs = await game.inspect('firstFrameMs');
      assert.ok(firstFrameMs > 0, 'firstFrameMs set');
      assert.ok(await game.inspect('framesDrawn') > 0);
      assert.deepEqual(game.problems, []);
    } finally {
      await game.close();
    }
  });
});
