// The loading count handed to the game: the bytes index.html's early script
// has counted (the module, the movie and the sounds as they arrive), starting
// from the count its loading screen showed last, so that the game's first
// frame shows what the page showed. The game turns the count into its
// percentage at each frame tick; the page hands it over just before the
// module's wakes (each runs something due, during loading a frame tick), a
// tenth of the total more at most, and only once a frame has gone to the
// screen since the last: the percentage on screen climbs in steps of at most
// a tenth however the bytes come.

import { drawFrame } from './frames.js';
import { early } from './load.js';
import { app } from './page.js';

export const progress = {
  reported: 0,
  total: 0,
  // The module's wakes so far: the first runs the game's first frame tick,
  // which puts the count on the loading screen.
  wakes: 0,
  framed: true,  // a frame has gone to the screen since the last hand-over
  // Once the game is on its stage, before it launches.
  start() {
    const counted = early();
    this.total = counted.total || 0;
    counted.taken = true;  // the page's loading screen stops counting
    this.reported = Math.min(counted.shown || 0, this.total);
    app.core._kuis_load_progress(this.reported, this.total);
  },
  beforeWake() {
    this.wakes++;
    if (this.wakes === 1) {
      // The first tick shows the count as handed over, which may be the
      // movie's own text: the game's picture goes on screen at the next
      // frame whether it changed or not.
      requestAnimationFrame(() => drawFrame(true));
      return;
    }
    if (this.reported >= this.total || !app.core || !this.framed) return;
    const counted = early();
    const received = Math.min(counted.received || 0, this.total);
    const next = Math.min(received, counted.nextStep(this.reported));
    if (next <= this.reported) return;
    this.reported = next;
    this.framed = false;
    requestAnimationFrame(() => { this.framed = true; });
    app.core._kuis_load_progress(next, this.total);
  },
};
