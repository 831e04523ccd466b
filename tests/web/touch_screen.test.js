// The page under a finger: dragging, swiping, pinching and double-tapping
// during play neither scroll, pan nor zoom it, while the same gestures do
// scroll and zoom an ordinary page in the same phone.
'use strict';

const assert = require('node:assert/strict');
const { after, before, describe, test } = require('node:test');
const { startSuite, openGame } = require('./support/game.js');

let suite;
before(async () => { suite = await startSuite(); });
after(async () => { await suite.close(); });

// Watches the viewport from now on: the furthest it strayed from rest.
function watchViewport() {
  const worst = (window.viewportWorst = { scrollX: 0, scrollY: 0, scale: 1, offsetLeft: 0, offsetTop: 0,
                                          pageLeft: 0, pageTop: 0, canvasLeft: 0, canvasTop: 0, events: 0 });
  const away = (value, rest, kept) => (Math.abs(value - rest) > Math.abs(kept - rest) ? value : kept);
  const sample = () => {
    const v = window.visualViewport;
    worst.scrollX = away(window.scrollX, 0, worst.scrollX);
    worst.scrollY = away(window.scrollY, 0, worst.scrollY);
    worst.scale = away(v.scale, 1, worst.scale);
    worst.offsetLeft = away(v.offsetLeft, 0, worst.offsetLeft);
    worst.offsetTop = away(v.offsetTop, 0, worst.offsetTop);
    worst.pageLeft = away(v.pageLeft, 0, worst.pageLeft);
    worst.pageTop = away(v.pageTop, 0, worst.pageTop);
    const canvas = document.querySelector('canvas');
    if (canvas) {
      const r = canvas.getBoundingClientRect();
      worst.canvasLeft = away(r.left, 0, worst.canvasLeft);
      worst.canvasTop = away(r.top, 0, worst.canvasTop);
    }
  };
  const counted = () => { worst.events++; sample(); };
  window.addEventListener('scroll', counted, true);
  window.visualViewport.addEventListener('scroll', counted);
  window.visualViewport.addEventListener('resize', counted);
  const loop = () => {
    sample();
    requestAnimationFrame(loop);
  };
  loop();
}

async function viewportWorst(page) {
  // Two frames for a gesture's last scroll or zoom to land.
  return page.evaluate(() => new Promise((resolve) => {
    requestAnimationFrame(() => requestAnimationFrame(() => resolve(window.viewportWorst)));
  }));
}

const AT_REST = { scrollX: 0, scrollY: 0, scale: 1, offsetLeft: 0, offsetTop: 0, pageLeft: 0, pageTop: 0,
                  canvasLeft: 0, canvasTop: 0, events: 0 };

// Gestures a player might make, in CSS pixels of the 360 x 740 phone.
function line(from, to, steps = 15) {
  return Array.from({ length: steps + 1 }, (_, i) => ({
    x: from.x + ((to.x - from.x) * i) / steps,
    y: from.y + ((to.y - from.y) * i) / steps,
  }));
}
async function swipe(game, from, to) {
  await game.drag(line(from, to));
}
async function pinch(game, centre, from, to, steps = 15) {
  const at = (d) => [{ x: centre.x - d, y: centre.y, id: 101 }, { x: centre.x + d, y: centre.y, id: 102 }];
  await game.touch('touchStart', at(from));
  for (let i = 1; i <= steps; i++) await game.touch('touchMove', at(from + ((to - from) * i) / steps));
  await game.touch('touchEnd', []);
}
async function doubleTap(game, x, y) {
  await game.tap(x, y);
  await game.tap(x, y);
}

describe('no scroll and no zoom', () => {
  test('the same gestures scroll and zoom an ordinary page in this phone', async () => {
    const game = await openGame(suite, { open: false });
    try {
      await game.page.setContent('<meta name="viewport" content="width=device-width, initial-scale=1">' +
                                 '<div style="width: 1200px; height: 3000px">a long, wide page</div>');
      await game.page.evaluate(watchViewport);
      await swipe(game, { x: 300, y: 650 }, { x: 100, y: 250 });
      const scrolled = await viewportWorst(game.page);
      assert.ok(scrolled.scrollY !== 0 || scrolled.pageTop !== 0, 'a swipe scrolls: ' + JSON.stringify(scrolled));
      await pinch(game, { x: 180, y: 370 }, 20, 150);
      const zoomed = await viewportWorst(game.page);
      assert.ok(zoomed.scale > 1.2, 'a pinch zooms: ' + JSON.stringify(zoomed));
    } finally {
      await game.close();
    }
  });

  test('dragging the ball, swiping, pinching and double-tapping during play leave the page still', async () => {
    const game = await openGame(suite);
    try {
      await game.play();
      await game.page.evaluate(watchViewport);

      // The ball up into the free space between the obstacles and back down.
      const ball = await game.bounds('bola');
      const from = { x: ball.x + ball.width / 2, y: ball.y + ball.height / 2 };
      const finger = await game.drag(line(from, { x: from.x, y: from.y - 40 }, 10), { keepDown: true });
      const raised = await game.bounds('bola');
      assert.ok(Math.abs(raised.y - (ball.y - 40)) < 1, 'the ball followed the finger: ' + JSON.stringify(raised));
      await finger.moveThrough(line({ x: from.x, y: from.y - 40 }, from, 10).slice(1));
      await finger.lift();

      // Off the ball: a swipe up (a scroll), a pull down from the top (a
      // refresh), sideways (a pan), a pinch and a double tap.
      await swipe(game, { x: 300, y: 680 }, { x: 300, y: 200 });
      await swipe(game, { x: 180, y: 180 }, { x: 180, y: 700 });
      await swipe(game, { x: 340, y: 300 }, { x: 20, y: 300 });
      await pinch(game, { x: 180, y: 300 }, 20, 150);
      await doubleTap(game, 60, 680);

      assert.deepEqual(await viewportWorst(game.page), AT_REST);
      assert.deepEqual(game.problems, []);
    } finally {
      await game.close();
    }
  });
});
