// Touches through CDP, as a phone's screen sends them (the tests' fingers,
// tools/web/touch.js), and the figure they give: how long each touch sample
// took to reach a drawn frame.
'use strict';

const fingers = require('../../tools/web/touch.js');

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// One touch screen per CDP session.
const screens = new WeakMap();
function screenOf(cdp) {
  if (!screens.has(cdp)) screens.set(cdp, fingers.devToolsScreen((method, params) => cdp.send(method, params)));
  return screens.get(cdp);
}

function tap(cdp, x, y) {
  return fingers.tap(screenOf(cdp), { x, y });
}

// One finger along points, a sample every spacingMs, as a phone's screen
// sends them: on its own clock, never waiting for the page to take the last.
// The finger, still down unless release.
async function drag(cdp, points, spacingMs, { release = true } = {}) {
  const [first, ...rest] = points;
  const finger = await screenOf(cdp).press(first);
  const sent = [];
  const start = Date.now();
  for (let i = 0; i < rest.length; i++) {
    const wait = start + (i + 1) * spacingMs - Date.now();
    if (wait > 0) await sleep(wait);
    sent.push(finger.move(rest[i]));
  }
  await Promise.all(sent);
  if (release) await finger.lift();
  return finger;
}

// Points from a to b, step CSS pixels apart.
function line(a, b, step) {
  const length = Math.hypot(b.x - a.x, b.y - a.y);
  const count = Math.max(1, Math.ceil(length / step));
  return Array.from({ length: count + 1 },
                    (_, i) => ({ x: a.x + (b.x - a.x) * i / count, y: a.y + (b.y - a.y) * i / count }));
}

// Small circles of radius r around centre, step CSS pixels apart, for ms at
// spacingMs a sample: a finger holding the ball and moving it about.
function wiggle(centre, r, step, ms, spacingMs) {
  const count = Math.round(ms / spacingMs);
  const turn = step / r;
  return Array.from({ length: count + 1 },
                    (_, i) => ({ x: centre.x + r * Math.sin(i * turn), y: centre.y - r + r * Math.cos(i * turn) }));
}

// Per touch sample: the first frame drawn after the page had the sample.
// lateFrames counts the animation frames that went by between the page
// getting the sample and the frame that drew it (0: the next frame);
// lateFromEvent the same from the sample's own time, when the screen sent it.
// ms is from the sample's time to the end of that frame's draw, deliveryMs
// from the sample's time to the page getting it.
function touchLatency(samples, draws, frameMs) {
  const frames = (gap) => Math.max(0, Math.ceil(gap / frameMs - 1e-6) - 1);
  const results = [];
  let d = 0;
  for (const sample of [...samples].sort((a, b) => a.handled - b.handled)) {
    while (d < draws.length && draws[d].start < sample.handled) d++;
    if (d === draws.length) {
      results.push({ shown: false });
      continue;
    }
    const draw = draws[d];
    results.push({
      shown: true,
      ms: draw.drawnAt - sample.t,
      deliveryMs: sample.handled - sample.t,
      lateFrames: frames(draw.ts - sample.handled),
      lateFromEvent: frames(draw.ts - sample.t),
    });
  }
  return results;
}

// Frames drawn per second while the finger moved: over the gaps between
// drawn frames, leaving out the pauses between one drag and the next.
function drawRate(draws) {
  let frames = 0;
  let ms = 0;
  for (let i = 1; i < draws.length; i++) {
    const gap = draws[i].ts - draws[i - 1].ts;
    if (gap > 0 && gap < 200) {
      frames++;
      ms += gap;
    }
  }
  return ms > 0 ? (1000 * frames) / ms : null;
}

module.exports = { tap, drag, line, wiggle, touchLatency, drawRate, sleep };
