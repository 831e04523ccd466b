// Animation frames: one asked for when the picture changed, the module's
// draw in it, and when the first frame reached the screen.

import { clock } from './clock.js';
import { app, canvas } from './page.js';

export const frames = {
  firstMs: null,  // null before the first frame is drawn, undefined until it shows
  lastMs: null,
  drawn: 0,
};

let shownFirst = null;
export const firstFrame = new Promise((resolve) => { shownFirst = resolve; });

let drawAsked = false;
export function requestDraw() {
  if (drawAsked || clock.hiddenAt !== null || !app.core) return;
  drawAsked = true;
  requestAnimationFrame(() => drawFrame(true));
}

// Draws what changed, in an animation frame or at once (after a resize).
// The first frame counts as on screen from the animation frame that shows it.
export function drawFrame(inAnimationFrame = false) {
  if (inAnimationFrame) drawAsked = false;
  if (!app.running || !app.core._kuis_draw()) return;
  frames.drawn++;
  frames.lastMs = performance.now();
  if (frames.firstMs !== null) return;
  canvas.style.visibility = 'visible';
  frames.firstMs = undefined;  // drawn, not yet shown
  const shown = () => {
    frames.firstMs = performance.now();
    // For field measurement and benchmarks, with or without ?inspect.
    performance.mark('kuis-first-frame', { startTime: frames.firstMs });
    shownFirst();
  };
  if (inAnimationFrame) shown();
  else requestAnimationFrame(shown);
}
