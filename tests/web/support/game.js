// The browser tests' way into the game: the built site served on localhost,
// Debian's Chromium in a phone's shape, the page opened with ?inspect, and
// the player's own moves as real touch input through the DevTools protocol.
//
//   const suite = await startSuite();          // server and browser, per file
//   const game = await openGame(suite);         // a fresh phone with its own storage
//   await game.play();                          // menu, Play, question 1 open
//   await game.answer('right');                 // drags the ball around the obstacles
//   await suite.close();
//
// Game works on anything with Playwright's page.evaluate/waitForFunction and
// a screen of fingers (tools/web/touch.js; by default over a CDP session's
// send), so that raw_chromium.js pages and the other engines' pages
// (engines.js) can use it too.
'use strict';

const { launchBrowser, serveSite, PHONE } = require('../../../tools/web/browser.js');
const { devToolsScreen, drag, tap } = require('../../../tools/web/touch.js');
const { adOnWrongAnswer, rightTarget, wrongTarget, questionOf } = require('./catalogue.js');
const { askKuisSim, startKuisSim } = require('./kuis_sim.js');

// Loading and the intro take about 3.5 s here; CI machines may be slower.
const MENU_TIMEOUT_MS = 30000;
// A finger step small enough that every sample lands on the ball (45 CSS px).
const DRAG_STEP = 6;

function centre(r) {
  return { x: r.x + r.width / 2, y: r.y + r.height / 2 };
}

function overlaps(a, b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// The points a finger passes through along the route, at most step apart.
function samplePoints(start, route, step) {
  const points = [];
  let from = start;
  for (const to of route) {
    const n = Math.max(1, Math.ceil(Math.hypot(to.x - from.x, to.y - from.y) / step));
    for (let i = 1; i <= n; i++) {
      points.push({ x: from.x + ((to.x - from.x) * i) / n, y: from.y + ((to.y - from.y) * i) / n });
    }
    from = to;
  }
  return points;
}

class Game {
  constructor(page, cdp, url, screen = devToolsScreen((method, params) => cdp.send(method, params))) {
    this.page = page;
    this.cdp = cdp;
    this.url = url;
    this.screen = screen;
  }

  // ---- Inspection ----------------------------------------------------------

  inspect(method, ...args) {
    return this.page.evaluate(([m, a]) => {
      const value = window.kuisInspect[m];
      return typeof value === 'function' ? value.apply(window.kuisInspect, a) : value;
    }, [method, args]);
  }
  frame() { return this.inspect('frame'); }
  bounds(name) { return this.inspect('bounds', name); }
  text(name) { return this.inspect('text', name); }
  visible(name) { return this.inspect('visible', name); }

  // Waits until fn(arg) is truthy in the page and returns its value.
  async waitFor(fn, arg, timeout = 10000) {
    const handle = await this.page.waitForFunction(fn, arg, { timeout });
    return typeof handle.jsonValue === 'function' ? handle.jsonValue() : handle;
  }
  waitForLabel(label, timeout = 10000) {
    return this.waitFor((l) => window.kuisInspect && window.kuisInspect.frame().label === l, label, timeout);
  }
  waitForText(name, text, timeout = 10000) {
    return this.waitFor(([n, t]) => window.kuisInspect && window.kuisInspect.text(n) === t, [name, text], timeout);
  }
  waitForMenu() {
    return this.waitForLabel('depan', MENU_TIMEOUT_MS);
  }
  // The open question's number, once the playhead rests on a question's label.
  async waitForQuestion(other = 0, timeout = 10000) {
    const label = await this.waitFor((not) => {
      const frame = window.kuisInspect && window.kuisInspect.frame();
      const match = frame && /^(\d+)a$/.exec(frame.label || '');
      return match && Number(match[1]) !== not ? frame.label : null;
    }, other, timeout);
    return questionOf(label);
  }

  // ---- Touch ---------------------------------------------------------------

  // Raw CDP touch events, for gestures of several fingers at once (Chromium).
  touch(type, points) {
    return this.cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points });
  }
  tap(x, y) {
    return tap(this.screen, { x, y });
  }
  async tapObject(name) {
    const r = await this.bounds(name);
    if (!r) throw new Error(name + ' is not on stage');
    await this.tap(centre(r).x, centre(r).y);
  }
  // One finger down at the first point, through the others, up at the last
  // (unless keepDown). Each move is handled before the next is sent. Returns
  // the finger.
  drag(points, { keepDown = false } = {}) {
    return drag(this.screen, points, { keepDown });
  }

  // ---- Play ----------------------------------------------------------------

  // From the menu: Play, and question 1 open.
  async play() {
    startKuisSim();  // for the answers to come, while the menu and question 1 come up
    await this.waitForMenu();
    await this.tapObject('btn_play');
    await this.waitForLabel('1a');
  }

  // Drags the ball from its place onto target ('mc_yes' or 'mc_no'), around
  // the obstacles and the other target, and lifts the finger on the move that
  // makes the hit, so that the touch does not run on into the next question.
  // Returns the finger's points, the ball's box relative to the finger and
  // the obstacles' boxes.
  async dragBallOnto(target) {
    const other = target === 'mc_yes' ? 'mc_no' : 'mc_yes';
    const [ballBefore, goalBox, ...obstacles] = await Promise.all(
      ['bola', target, other, 'kotak1', 'kotak2'].map((n) => this.bounds(n)));
    const area = await this.page.evaluate(() => ({ x: 0, y: 0, width: innerWidth, height: innerHeight }));
    const start = centre(ballBefore);
    const finger = await this.screen.press(start);
    // The press puts the ball's origin under the finger: its box from there on.
    const held = await this.bounds('bola');
    const ball = { dx: held.x - start.x, dy: held.y - start.y, width: held.width, height: held.height };
    const goal = centre(goalBox);
    // The simulator's path finder, in CSS pixels, with 3 of them to spare.
    const { route } = await askKuisSim({ route: { area, ball, start, goal, obstacles, clearance: 3 } });
    if (!route) {
      await finger.lift();
      throw new Error('no route for the ball to ' + target);
    }
    const points = [start];
    for (const p of samplePoints(start, route, DRAG_STEP)) {
      points.push(p);
      const box = { x: p.x + ball.dx, y: p.y + ball.dy, width: ball.width, height: ball.height };
      if (overlaps(box, goalBox)) break;
    }
    // Sent without waiting for each to be handled, as a quick finger's
    // samples come: the page gets them coalesced, a few per frame, and
    // the drag is over well within the 3-point seconds.
    await finger.sweep(points.slice(1));
    await finger.lift();
    return { points, ball, obstacles: obstacles.slice(1) };
  }

  // Answers the open question rightly or wrongly; returns its number.
  async answer(how) {
    const number = questionOf((await this.frame()).label);
    if (number === null) throw new Error('no question is open');
    await this.dragBallOnto(await (how === 'right' ? rightTarget(number) : wrongTarget(number)));
    return number;
  }

  // From the menu (or, playing, from an open question): right answers, 3
  // points each, until a question whose wrong answer asks for no
  // interstitial (one would cover the game over a moment later), then a wrong
  // answer and the game over. Returns the score as text.
  async scoreThenLose({ playing = false } = {}) {
    if (!playing) await this.play();
    let score = 0;
    let number = 1;
    do {
      await this.answer('right');
      score += 3;
      await this.waitForText('text_skor', String(score));
      number = await this.waitForQuestion(number);
    } while (await adOnWrongAnswer(number));
    await this.answer('wrong');
    await this.waitFor(() => window.kuisInspect.visible('mc_gameover') === true);
    return String(score);
  }
}

// The server and the browser that one test file shares.
async function startSuite(extraArgs = []) {
  const server = await serveSite();
  let browser;
  try {
    browser = await launchBrowser(extraArgs);
  } catch (error) {
    await server.close();
    throw error;
  }
  return {
    server,
    browser,
    async close() {
      await browser.close();
      await server.close();
    },
  };
}

// A fresh phone (its own storage) with the game opened (or, with open false,
// about to be: game.page.goto(game.url)). initScripts run in the page before
// its own scripts; the page's errors are kept in game.problems and its
// console in game.consoleLines.
async function openGame(suite, { initScripts = [], query = '?inspect', open = true } = {}) {
  const context = await suite.browser.newContext(PHONE);
  for (const script of initScripts) await context.addInitScript(script);
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  const game = new Game(page, cdp, suite.server.url + query);
  game.context = context;
  game.problems = [];
  game.consoleLines = [];
  page.on('pageerror', (error) => game.problems.push('page error: ' + error.message));
  page.on('console', (message) => {
    game.consoleLines.push(message.type() + ': ' + message.text());
    if (message.type() === 'error') game.problems.push('console error: ' + message.text());
  });
  game.close = () => context.close();
  if (open) await page.goto(game.url);
  return game;
}

module.exports = { startSuite, openGame, Game, centre, overlaps, samplePoints };
