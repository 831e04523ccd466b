// The page's life: the screen kept awake during play where the browser can,
// the game's time standing still while the page is hidden or the phone is
// held sideways, a touch to go on with a countdown after the page was away,
// and the end of the app.

import { audio } from './audio.js';
import { clock, wake } from './clock.js';
import { requestDraw } from './frames.js';
import { fetchOk } from './load.js';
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

// While the game's time stands still: no wakes, no frames, no sound.
export function stopTime(reason) {
  if (!clock.stop(reason)) return;
  wake.cancel();
  if (audio.context) audio.context.suspend().catch(() => {});
}

export function startTime(reason) {
  if (!clock.go(reason) || !app.running) return;
  if (audio.context && audio.unlocked) audio.context.resume().catch(() => {});
  awake.take();
  wake.set(wake.at);
  requestDraw();
}

// Back from the background while the game counts something down (a timer of
// its has a tick to come: a question's countdown), the time stays stopped
// behind a screen until the player touches it; that touch goes no further.
const continueScreen = () => document.getElementById('continue');
function askToContinue() {
  stopTime('touch');
  continueScreen().classList.add('shown');
}
function continueGame() {
  if (!clock.stoppedFor('touch')) return;
  continueScreen().classList.remove('shown');
  startTime('touch');
}
function watchContinueScreen() {
  const screen = continueScreen();
  for (const type of ['pointerdown', 'pointermove', 'pointercancel']) {
    screen.addEventListener(type, (event) => event.preventDefault());
  }
  // On the lift, so that the whole touch stays on the screen.
  screen.addEventListener('pointerup', (event) => {
    event.preventDefault();
    audio.unlock();
    continueGame();
  });
  window.addEventListener('keydown', (event) => {
    if (!clock.stoppedFor('touch') || (event.key !== 'Enter' && event.key !== ' ')) return;
    event.preventDefault();
    continueGame();
  }, { capture: true });
}

export function watchVisibility() {
  watchContinueScreen();
  document.addEventListener('visibilitychange', () => {
    if (document.hidden) {
      stopTime('hidden');
      return;
    }
    if (!clock.stoppedFor('hidden')) return;
    if (app.running && app.core._kuis_timer_pending()) askToContinue();
    startTime('hidden');
  });
}

// A phone held sideways (its short side under 500 CSS pixels) shows the
// turn-your-phone screen with the game's time stopped; turned back, the game
// goes on. A tablet, or a window on a desktop, plays sideways letterboxed.
function sideways() {
  const short = Math.min(window.innerWidth, window.innerHeight);
  return window.innerWidth > window.innerHeight && short < 500 && matchMedia('(pointer: coarse)').matches;
}

// The screen's picture (turn.svg, drawn at build time) comes when first
// needed, or once the game has loaded; until it has, the sky's colour alone.
let turnPicture = null;
export function fetchTurnScreen() {
  if (turnPicture) return turnPicture;
  turnPicture = fetchOk('turn.svg').then((r) => r.text()).then((svg) => {
    document.querySelector('#turn .picture').innerHTML = svg;
  }).catch((error) => {
    turnPicture = null;
    console.info('kuis: ' + error.message);
  });
  return turnPicture;
}

export function watchOrientation() {
  const turn = document.getElementById('turn');
  const check = () => {
    const turned = sideways();
    if (turned) fetchTurnScreen();
    turn.classList.toggle('shown', turned);
    if (turned) stopTime('turned');
    else startTime('turned');
  };
  window.addEventListener('resize', check);
  check();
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
