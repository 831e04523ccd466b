// The game's clock, and the one timer set for the module's next due event.

import { app } from './page.js';
import { progress } from './progress.js';

// The page's clock, less every stretch the game's time stood still. It stands
// still while any reason holds: the page hidden, the phone held sideways, a
// countdown waiting for the player's touch after the page came back.
export const clock = {
  stoppedTotal: 0,
  stoppedAt: null,  // null while the game's time runs
  reasons: new Set(),
  now() {
    return (this.stoppedAt !== null ? this.stoppedAt : performance.now()) - this.stoppedTotal;
  },
  // Each says whether the game's time stopped or went on because of it.
  stop(reason) {
    this.reasons.add(reason);
    if (this.stoppedAt !== null) return false;
    this.stoppedAt = performance.now();
    return true;
  },
  go(reason) {
    if (!this.reasons.delete(reason) || this.reasons.size > 0 || this.stoppedAt === null) return false;
    this.stoppedTotal += performance.now() - this.stoppedAt;
    this.stoppedAt = null;
    return true;
  },
  stoppedFor(reason) {
    return this.reasons.has(reason);
  },
};

// A negative time sets no timer; while the game's time stands still the time
// is kept for when it goes on. A timer that fires before its time (browsers
// round) waits on rather than wake the module for nothing: every wake runs
// something due.
export const wake = {
  at: -1,
  timer: 0,
  set(time) {
    clearTimeout(this.timer);
    this.timer = 0;
    this.at = time;
    if (time < 0 || clock.stoppedAt !== null || !app.running) return;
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
