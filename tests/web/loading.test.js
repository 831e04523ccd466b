// Loading through to the menu. index.html shows the loading screen itself,
// drawn at build time, before any script, font or module has arrived; its
// percentage counts the bytes of the module, the movie and the sounds as
// they are read, in steps of a tenth at most, and the game's first frame
// takes over with the same picture and the same count. The intro plays once
// loading is complete, and the menu comes up with its two buttons.
'use strict';

const assert = require('node:assert/strict');
const { after, before, describe, test } = require('node:test');
const { startSuite, openGame } = require('./support/game.js');
const { shoot, compareInPage } = require('./support/picture.js');

let suite;
before(async () => { suite = await startSuite(); });
after(async () => { await suite.close(); });

// menu_picture.test.js's: antialiased vector renders of different libraries
// (or of one browser's SVG and its canvas) differ a little at edges and
// glyphs; shapes, places and colours must not.
const TOLERANCE = { meanDifference: 1.0, shareOver64: 0.005, worstTileShare: 0.6 };

function assertSamePicture(result, what) {
  assert.deepEqual(result.reference, result.shown, what + ': the same pixel size');
  const measured = what + ': measured ' + JSON.stringify(result);
  assert.ok(result.meanDifference <= TOLERANCE.meanDifference, measured);
  assert.ok(result.shareOver[64] <= TOLERANCE.shareOver64, measured);
  assert.ok(result.worstTileShare <= TOLERANCE.worstTileShare, measured);
}

const comparison = (reference, shown) => ({
  reference, masked: reference, shown, margin: 0, thresholds: [64], tile: 12, tileThreshold: 48,
});

// Records, from the page's first animation frame on, every change of what
// the loading screen says: the page's own picture's text while it shows,
// then the game's loader_txt while the game is on frame 1, until the menu.
function recordTexts() {
  const seen = (window.textsSeen = []);
  const svgText = () => {
    const group = document.getElementById('kloader_txt');
    return group ? Array.from(group.children, (use) => String.fromCodePoint(Number(use.getAttribute('href')
      .split('-').pop()))).join('') : null;
  };
  const sample = () => {
    const page = document.getElementById('loading');
    const inspect = window.kuisInspect;
    let entry = null;
    if (page && page.style.display !== 'none') {
      entry = { by: 'page', text: svgText() };
    } else if (inspect) {
      const frame = inspect.frame();
      entry = { by: 'game', number: frame.number, label: frame.label,
                text: frame.number === 1 ? inspect.text('loader_txt') : null };
      if (frame.label === 'depan') {
        seen.push(entry);
        return;
      }
    }
    const last = seen[seen.length - 1];
    if (entry && (!last || last.by !== entry.by || last.text !== entry.text || last.number !== entry.number)) {
      seen.push(entry);
    }
    requestAnimationFrame(sample);
  };
  requestAnimationFrame(sample);
}

// One file the loading count counts and no one fetches: the count never ends.
function neverLoaded() {
  let facts = null;
  Object.defineProperty(window, 'kuisSite', {
    configurable: true,
    get: () => facts,
    set(value) {
      if (value) value.load.push({ file: 'never-fetched', bytes: 1e12 });
      facts = value;
    },
  });
}

const NETWORKS = [
  { name: 'on localhost, where whole files come at once', conditions: null },
  { name: 'on an emulated slow 4G link', conditions: { latency: 150, downloadThroughput: 200000, uploadThroughput: 200000 } },
];

const percentOf = (text) => Number(/^(\d+)%$/.exec(text)[1]);

// The screen as the phone shows it, in device pixels, as base64 PNG.
async function screenshot(game) {
  return (await game.page.screenshot()).toString('base64');
}

describe('the loading screen', () => {
  test('is on screen from index.html alone, with no script, font or module, as kuis-shot draws frame 1', async () => {
    const game = await openGame(suite, { open: false });
    try {
      await game.page.route((url) => !/\/(\?.*)?$/.test(url.pathname + url.search) && !url.pathname.endsWith('index.html'),
                            () => {});  // held: never answered
      await game.page.goto(game.url, { waitUntil: 'commit' });
      await game.page.waitForFunction(() => performance.getEntriesByName('kuis-loading-screen').length === 1);
      assert.deepEqual(await game.page.evaluate(() => performance.getEntriesByType('resource').map((r) => r.name)), [],
                       'nothing but the page has arrived');
      // Through CDP: Playwright's own screenshot waits for the held fonts.
      const clip = { x: 0, y: 0, width: 360, height: 740, scale: 3 };
      const { data } = await game.cdp.send('Page.captureScreenshot', { format: 'png', clip });
      const result = await game.page.evaluate(compareInPage, comparison(shoot(1, 1080, 2220).toString('base64'), data));
      assertSamePicture(result, 'the page against kuis-shot');
      assert.equal(await game.page.evaluate(() => typeof window.createKuisCore), 'undefined', 'no script has run');
    } finally {
      await game.close();
    }
  });

  test('is replaced by the game\'s first frame, the same picture in the same place', async () => {
    const game = await openGame(suite, { initScripts: [neverLoaded], open: false });
    try {
      await game.page.goto(game.url);
      await game.waitFor(() => window.kuisInspect && window.kuisInspect.firstFrameMs !== null, null, 30000);
      const state = await game.page.evaluate(() => ({
        page: document.getElementById('loading').style.display,
        canvas: document.querySelector('canvas').style.visibility,
        text: window.kuisInspect.text('loader_txt'),
        frame: window.kuisInspect.frame().number,
      }));
      assert.deepEqual(state, { page: 'none', canvas: 'visible', text: '0%', frame: 1 });
      // The page's own picture shown again where the canvas is, and the two
      // compared: the canvas keeps its pixels while hidden.
      await game.page.evaluate(() => new Promise((resolve) => {
        document.querySelector('canvas').style.visibility = 'hidden';
        document.getElementById('loading').style.display = '';
        requestAnimationFrame(() => requestAnimationFrame(resolve));
      }));
      const result = await game.page.evaluate(compareInPage, comparison(await screenshot(game), undefined));
      assertSamePicture(result, 'the game\'s canvas against the page\'s picture');
      assert.deepEqual(game.problems, []);
    } finally {
      await game.close();
    }
  });

  test('steps by a tenth of the percentage, 0 % to 100 %, whatever the total', async () => {
    const game = await openGame(suite, { open: false });
    try {
      await game.page.goto(game.url);
      await game.waitForMenu();
      // Stepping by a tenth of the bytes instead showed 89 % after 80 % for
      // most totals, then 100 %.
      const climbs = await game.page.evaluate(() => {
        const early = window.kuisEarly;
        return [early.total, 600003, 199999, 1234567, 101].map((total) => {
          const counted = { ...early, total };
          const shown = [counted.percent(0)];
          for (let bytes = 0; bytes < total && shown.length < 20;) {
            bytes = Math.min(total, counted.nextStep(bytes));
            shown.push(counted.percent(bytes));
          }
          return { total, shown };
        });
      });
      for (const { total, shown } of climbs) {
        assert.deepEqual(shown, [0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100], 'a total of ' + total + ' bytes');
      }
    } finally {
      await game.close();
    }
  });

  for (const network of NETWORKS) {
    test('counts the bytes as they arrive, a tenth at most at a step, ' + network.name, async () => {
      const game = await openGame(suite, { initScripts: [recordTexts], open: false });
      try {
        if (network.conditions) {
          await game.cdp.send('Network.enable');
          await game.cdp.send('Network.emulateNetworkConditions', { offline: false, ...network.conditions });
        }
        await game.page.goto(game.url);
        await game.waitForMenu();
        const seen = await game.page.evaluate(() => window.textsSeen);
        const loading = seen.filter((s) => s.by === 'page' || s.number === 1);
        const told = JSON.stringify(loading);
        assert.equal(loading[0].by, 'page', 'the page\'s own picture first: ' + told);
        assert.equal(loading[0].text, '0%');
        assert.equal(loading[loading.length - 1].text, '100%', told);
        const values = loading.map((s) => percentOf(s.text));
        for (let i = 1; i < values.length; i++) {
          assert.ok(values[i] >= values[i - 1] && values[i] - values[i - 1] <= 10,
                    'from ' + values[i - 1] + ' % to ' + values[i] + ' %: ' + told);
        }
        // The game takes the count over where the page left it.
        const handOver = loading.findIndex((s) => s.by === 'game');
        assert.ok(handOver > 0, told);
        assert.equal(loading[handOver].text, loading[handOver - 1].text, 'no jump as the game draws: ' + told);
        assert.ok(loading.length >= 12, 'the count seen climbing: ' + told);
        // Then the intro, frames 2 to 75 in order, and the menu on frame 76.
        const intro = seen.slice(seen.indexOf(loading[loading.length - 1]) + 1).map((s) => s.number);
        assert.ok(intro.length > 10, 'the intro was seen playing: ' + intro.join(' '));
        assert.deepEqual([...intro].sort((a, b) => a - b), intro, 'frames in order');
        assert.equal(intro[intro.length - 1], 76);
        assert.deepEqual(game.problems, []);
      } finally {
        await game.close();
      }
    });
  }

  test('stays until the sounds are in, counting each, then the intro plays through to the menu', async () => {
    const game = await openGame(suite, { open: false });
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
      const total = site.load.reduce((sum, f) => sum + f.bytes, 0);
      const percent = (bytes) => Math.floor((bytes / total) * 100) + '%';
      const beforeSounds = site.load.filter((f) => !f.file.startsWith('sounds/')).reduce((sum, f) => sum + f.bytes, 0);

      // With the module and the movie in, the loading screen stays and says so.
      assert.notEqual(percent(beforeSounds), '100%');
      await game.waitForText('loader_txt', percent(beforeSounds));
      assert.equal((await game.frame()).number, 1);

      const [music, ...others] = site.sounds;
      await held.get(music.file).continue();
      await game.waitForText('loader_txt', percent(beforeSounds + music.bytes));
      assert.equal((await game.frame()).number, 1, 'still loading');

      for (const sound of others) await held.get(sound.file).continue();
      await game.waitForMenu();
      assert.deepEqual(await game.frame(), { number: 76, label: 'depan' });
      const viewport = await game.page.evaluate(() => ({ width: innerWidth, height: innerHeight }));
      for (const name of ['btn_play', 'btn_keluar']) {
        assert.equal(await game.visible(name), true, name + ' shown');
        const r = await game.bounds(name);
        assert.ok(r.x >= 0 && r.y >= 0 && r.x + r.width <= viewport.width && r.y + r.height <= viewport.height,
                  name + ' within the phone\'s screen: ' + JSON.stringify(r));
      }
      assert.ok(await game.inspect('firstFrameMs') > 0, 'firstFrameMs set');
      assert.deepEqual(game.problems, []);
    } finally {
      await game.close();
    }
  });
});
