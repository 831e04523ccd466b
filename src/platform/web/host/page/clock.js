// The game's clock, and the one timer set for the module's next due event.

import { app } from './page.js';

// The page's clock, less every stretch the page spent hidden.
export const clock = {
  hiddenTotal: 0,
  hiddenAt: null,
  now() {
    return (this.hiddenAt !== null ? this.hiddenAt : performance.now()) - this.hiddenTotal;
  },
};

// A negative time sets no timer; while the page is hidden the time is kept
// for when it shows again.
export const wake = {
  at: -1,
  timer: 0,
  set(time) {
    clearTimeout(this.timer);
    this.timer = 0;
    this.at = time;
    if (time < 0 || clock.hiddenAt !== null || !app.running) return;
    this.timer = setTimeout(() => {
      this.timer = 0;
      if (app.running) app.core._kuis_wake();
    }, Math.max(0, time - clock.now()));
  },
  cancel() {
    clearTimeout(this.timer);
    this.timer = 0;
  },
};
