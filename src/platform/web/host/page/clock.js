// The game's clock, and the one timer set for the module's next due event.

import { app } from './page.js';
import { progress } from './progress.js';

// The page's clock, less every stretch the page spent hidden.
export const clock = {
  hiddenTotal: 0,
  hiddenAt: null,
  now() {
    return (this.hiddenAt !== null ? this.hiddenAt : performance.now()) - this.hiddenTotal;
  },
};

// A negative time sets no timer; while the page is hidden the time is kept
// for when it shows again. A timer that fires before its time (browsers
// round) waits on rather than wake the module for nothing: every wake runs
// something due.
export const wake = {
  at: -1,
  timer: 0,
  set(time) {
    clearTimeout(this.timer);
    this.timer = 0;
    this.at = time;
    if (time < 0 || clock.hiddenAt !== null || !app.running) return;
    const fire = () => {
      this.timer = 0;
      if (!app.running) return;
      const early = this.at - clock.now();
      if (early > 0) {
        this.timer = setTimeout(fire, Math.ceil(early));
        return;
      }
      progress.beforeWake();
      app.core._kuis_wake();
    };
    this.timer = setTimeout(fire, Math.max(0, Math.ceil(time - clock.now())));
  },
  cancel() {
    clearTimeout(this.timer);
    this.timer = 0;
  },
};
