// The loading count handed to the game: the bytes index.html's early script
// has counted (the module, the movie and the sounds as they arrive), starting
// from the count its loading screen showed last, so that the game's first
// frame shows what the page showed. The game turns the count into its
// percentage at each frame tick; the page hands it over just before each of
// the module's wakes, a tenth of the total more at most each time, so that
// the percentage climbs in steps of at most a tenth however the bytes come.

import { early } from './load.js';
import { app } from './page.js';

export const progress = {
  reported: 0,
  total: 0,
  // The module's wakes so far: its first runs the game's first frame tick,
  // which puts the count on the loading screen.
  wakes: 0,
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
    if (this.reported >= this.total || !app.core) return;
    const received = Math.min(early().received || 0, this.total);
    const next = Math.min(received, this.reported + this.total / 10);
    if (next <= this.reported) return;
    this.reported = next;
    app.core._kuis_load_progress(next, this.total);
  },
};
