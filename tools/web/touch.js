// Fingers on a page's touch screen, for the browser tests and benchmarks:
// the same gestures over each engine's own protocol.
//
//   const screen = devToolsScreen((method, params) => cdp.send(method, params));  // Chromium
//   const screen = bidiScreen(page);          // puppeteer's page over WebDriver BiDi (Firefox)
//   const screen = webDriverScreen(session);  // W3C WebDriver touch actions (WebKitGTK)
//   const finger = await screen.press({ x, y });
//   await finger.moveThrough(points);          // each move taken before the next is sent
//   await finger.sweep(points);                // all at once, as a quick finger's samples come
//   await finger.lift();
//   await tap(screen, { x, y });  await drag(screen, points);
//
// Points are CSS pixels of the viewport; a finger's moves reach the page in
// the order sent. Over WebDriver both kinds of move are one chain of actions,
// which the browser performs one after another.
'use strict';

// Chromium's Input.dispatchTouchEvent: each event lists every finger still
// down, and a finger left out of touchEnd's list is lifted.
function devToolsScreen(send) {
  const down = new Map();  // id -> point
  let nextId = 1;
  const points = () => [...down].map(([id, p]) => ({ x: p.x, y: p.y, id }));
  return {
    async press(point) {
      const id = nextId++;
      down.set(id, point);
      await send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: points() });
      return {
        id,
        move(to) {
          down.set(id, to);
          return send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: points() });
        },
        async moveThrough(path) {
          for (const to of path) await this.move(to);
        },
        sweep(path) {
          return Promise.all(path.map((to) => this.move(to)));
        },
        lift() {
          down.delete(id);
          return send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: points() });
        },
      };
    },
  };
}

// Puppeteer's touchscreen, which speaks WebDriver BiDi's touch actions.
function bidiScreen(page) {
  return {
    async press(point) {
      const handle = await page.touchscreen.touchStart(point.x, point.y);
      return {
        move: (to) => handle.move(to.x, to.y),
        async moveThrough(path) {
          for (const to of path) await handle.move(to.x, to.y);
        },
        sweep: (path) => Promise.all(path.map((to) => handle.move(to.x, to.y))),
        lift: () => handle.end(),
      };
    },
  };
}

// W3C WebDriver pointer actions of type touch; a finger is an input source
// that stays down from one request to the next. session.actions(sources)
// performs one request. WebDriver takes whole pixels.
function webDriverScreen(session) {
  let nextId = 1;
  const at = (p) => ({ type: 'pointerMove', duration: 0, origin: 'viewport', x: Math.round(p.x), y: Math.round(p.y) });
  return {
    async press(point) {
      const id = 'finger' + nextId++;
      const perform = (actions) => session.actions([{ type: 'pointer', id, parameters: { pointerType: 'touch' }, actions }]);
      await perform([at(point), { type: 'pointerDown', button: 0 }]);
      return {
        move: (to) => perform([at(to)]),
        moveThrough: (path) => perform(path.map(at)),
        sweep: (path) => perform(path.map(at)),
        lift: () => perform([{ type: 'pointerUp', button: 0 }]),
      };
    },
  };
}

async function tap(screen, point) {
  const finger = await screen.press(point);
  await finger.lift();
}

// One finger down at the first point, through the others, up at the last
// unless keepDown; the finger, still down or not.
async function drag(screen, points, { keepDown = false } = {}) {
  const finger = await screen.press(points[0]);
  await finger.moveThrough(points.slice(1));
  if (!keepDown) await finger.lift();
  return finger;
}

module.exports = { devToolsScreen, bidiScreen, webDriverScreen, tap, drag };
