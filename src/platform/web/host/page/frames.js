// Animation frames: one asked for when the picture changed, the module's
// draw in it, and when the first frame reached the screen.

import { clock } from './clock.js';
import { app, canvas, hideLoadingScreen } from './page.js';
import { progress } from './progress.js';

export const frames = {
  firstMs: null,  // null before the first frame is drawn, undefined until it shows
  lastMs: null,
  drawn: 0,
};

let drawAsked = false;
export function requestDraw() {
  if (drawAsked || clock.stoppedAt !== null || !app.core) return;
  drawAsked = true;
  requestAnimationFrame(() => drawFrame(true));
}

// Draws what changed, in an animation frame or at once (after a resize).
// The first frame counts as on screen from the animation frame that shows it.
export function drawFrame(inAnimationFrame = false) {
  if (inAnimationFrame) drawAsked = false;
  if (!app.running) return;
  if (app.core._kuis_draw()) {
    frames.drawn++;
    frames.lastMs = performance.now();
  }
  // The game's picture shows once its first frame tick has run: until then
  // its loading text is still the movie's own.
  if (frames.firstMs !== null || frames.drawn === 0 || progress.wakes === 0) return;
  // In the same frame as the page's own loading screen goes: the game draws
  // the same picture in the same place.
  canvas.style.visibility = 'visible';
  hideLoadingScreen();
  frames.firstMs = undefined;  // drawn, not yet shown
  const shown = () => {
    frames.firstMs = performance.now();
    // For field measurement and benchmarks, with or without ?inspect.
    performance.mark('kuis-first-frame', { startTime: frames.firstMs });
  };
  if (inAnimationFrame) shown();
  else requestAnimationFrame(shown);
}
