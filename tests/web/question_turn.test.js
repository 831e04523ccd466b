// A question turn played with a finger on a phone: a touch drag of the ball
// around the obstacles onto the right answer, and a countdown left to run out.
'use strict';

const assert = require('node:assert/strict');
const { after, before, describe, test } = require('node:test');
const { startSuite, openGame, centre, overlaps, samplePoints } = require('./support/game.js');
const { rightTarget } = require('./support/catalogue.js');

let suite;
before(async () => { suite = await startSuite(); });
after(async () => { await suite.close(); });

describe('a right answer by touch', () => {
  test('dragging the ball around the obstacles onto the right target scores 3 and opens the next question',
       async () => {
    const game = await openGame(suite);
    try {
      await game.play();
      assert.equal(await game.text('text_skor'), '0');
      assert.equal(await rightTarget(1), 'mc_yes', 'question 1 is answered YES');
      const target = await game.bounds('mc_yes');
      const { points, ball, obstacles } = await game.dragBallOnto('mc_yes');
      // Straight at the target, the ball would have met an obstacle and
      // been thrown back: the drag went around.
      const straight = samplePoints(points[0], [centre(target)], 1);
      assert.ok(straight.some((p) => obstacles.some((o) => overlaps(
                    { x: p.x + ball.dx, y: p.y + ball.dy, width: ball.width, height: ball.height }, o))),
                'an obstacle stands between the ball and the target');

      await game.waitForText('text_skor', '3');
      const next = await game.waitForQuestion(1);
      assert.ok([2, 3, 4, 5].includes(next), 'question 1 leads to 2, 3, 4 or 5, not ' + next);
      assert.equal(await game.text('text_waktutimer' + next + 'a'), '5');
      assert.equal(await game.text('text_skor'), '3');
      assert.equal(await game.visible('mc_gameover'), false);
      assert.deepEqual(game.problems, []);
    } finally {
      await game.close();
    }
  });
});

describe('a time-out', () => {
  test('a countdown left to run out counts 5 to 0 and shows game over with the score and the stored best',
       async () => {
    // A best of 7 stored by an earlier game.
    const game = await openGame(suite, {
      initScripts: [() => localStorage.setItem('kuis/hasil.txt', '7')],
    });
    try {
      await game.waitForMenu();
      // Every text the countdown shows, from before Play to the game over.
      await game.page.evaluate(() => {
        const seen = (window.countdownSeen = []);
        const poll = () => {
          const text = window.kuisInspect.text('text_waktutimer1a');
          if (text !== null && text !== (seen.length ? seen[seen.length - 1].text : null)) {
            seen.push({ text, at: performance.now() });
          }
          if (window.kuisInspect.visible('mc_gameover') === true) {
            window.gameOverAt = performance.now();
          } else {
            setTimeout(poll, 20);
          }
        };
        poll();
      });
      await game.tapObject('btn_play');
      await game.waitForLabel('1a');
      const scoreAtStart = await game.text('text_skor');
      await game.waitFor(() => window.gameOverAt !== undefined, null, 15000);
      const seen = await game.page.evaluate(() => window.countdownSeen);
      assert.deepEqual(seen.map((s) => s.text), ['5', '4', '3', '2', '1', '0']);
      const gameOverAt = await game.page.evaluate(() => window.gameOverAt);
      assert.ok(gameOverAt - seen[0].at >= 4900, 'five seconds of countdown, not ' + (gameOverAt - seen[0].at));

      assert.equal((await game.frame()).label, 'j1a');
      for (const name of ['mc_gameover', 'mc_skorakhir', 'mc_best', 'btn_menuakhir']) {
        assert.equal(await game.visible(name), true, name + ' shown');
      }
      assert.equal(await game.text('mc_skorakhir'), scoreAtStart, 'the final score is what text_skor showed');
      assert.equal(await game.text('mc_skorakhir'), '0');
      assert.equal(await game.text('mc_best'), '7', 'the stored best, not raised');
      assert.equal(await game.text('text_waktutimer1a'), '0');

      // The ball takes no touch after a time-out: a press off its centre
      // and a move would each have moved it.
      const ball = await game.bounds('bola');
      const x = ball.x + ball.width / 2 + 10;
      const y = ball.y + ball.height / 2 + 10;
      await game.drag([{ x, y }, { x, y: y - 6 }, { x, y: y - 12 }]);
      assert.deepEqual(await game.bounds('bola'), ball);
      assert.equal((await game.frame()).label, 'j1a');
      assert.deepEqual(game.problems, []);
    } finally {
      await game.close();
    }
  });
});
