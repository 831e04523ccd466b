// The page's life: the screen kept awake during play where the browser can,
// the game's time standing still while the page is hidden, and the end of
// the app.

import { audio } from './audio.js';
import { clock, wake } from './clock.js';
import { requestDraw } from './frames.js';
import { app } from './page.js';
import { showGoodbye } from './screens.js';

// The Screen Wake Lock, taken while wanted and shown; the browser drops it
// whenever the page hides, so it is taken again when the page shows. Some
// browsers (WebKit) refuse it until the player has touched the page, so a
// touch asks again while it is not held.
export const awake = {
  wanted: false,
  lock: null,
  asking: false,
  refusalTold: false,
  async take() {
    if (!this.wanted || this.lock || this.asking || document.hidden || !('wakeLock' in navigator)) return;
    this.asking = true;
    try {
      const lock = await navigator.wakeLock.request('screen');
      if (!this.wanted) {
        lock.release().catch(() => {});
        return;
      }
      this.lock = lock;
      lock.addEventListener('release', () => {
        if (this.lock === lock) this.lock = null;
      });
    } catch (error) {
      // Said once: a browser that refuses may refuse at every touch.
      if (!this.refusalTold) console.info('kuis: screen wake lock: ' + error.message);
      this.refusalTold = true;
    } finally {
      this.asking = false;
    }
  },
  keep() {
    this.wanted = true;
    this.take();
  },
  release() {
    this.wanted = false;
    if (this.lock) this.lock.release().catch(() => {});
    this.lock = null;
  },
};

// While hidden, the game's time stands still: no wakes, no frames, no sound.
export function watchVisibility() {
  document.addEventListener('visibilitychange', () => {
    if (document.hidden) {
      if (clock.hiddenAt !== null) return;
      clock.hiddenAt = performance.now();
      wake.cancel();
      if (audio.context) audio.context.suspend().catch(() => {});
    } else {
      if (clock.hiddenAt === null) return;
      clock.hiddenTotal += performance.now() - clock.hiddenAt;
      clock.hiddenAt = null;
      if (!app.running) return;
      if (audio.context && audio.unlocked) audio.context.resume().catch(() => {});
      awake.take();
      wake.set(wake.at);
      requestDraw();
    }
  });
}

export function exitApp() {
  app.running = false;
  wake.cancel();
  audio.close();
  awake.release();
  showGoodbye();
  // An installed app closes its window where the browser lets it.
  if (matchMedia('(display-mode: standalone)').matches || matchMedia('(display-mode: fullscreen)').matches) {
    window.close();
  }
}
