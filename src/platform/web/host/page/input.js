// The player's input: pointers on the canvas (each sampled point of a
// move), keys, and the back gesture through the page's history. The page
// itself never scrolls, zooms or selects under a finger.

import { kBackKeyCode, kPointerCancel, kPointerDown, kPointerMove, kPointerUp } from '../../web_boundary.h';
import { audio } from './audio.js';
import { clock } from './clock.js';
import { awake } from './lifecycle.js';
import { app, canvas } from './page.js';

// The back gesture: an entry of ours on top of the page's, so that going
// back reaches the game as the back key instead of leaving the page.
// Browsers let going back skip an entry pushed before the player touched
// the page, so the entry is pushed again once the player has.
let guardedAfterTouch = false;
export function guardHistory(touched = false) {
  if (touched) {
    if (guardedAfterTouch) return;
    guardedAfterTouch = true;
    history.pushState({ kuis: true }, '');
  } else if (!(history.state && history.state.kuis)) {
    history.pushState({ kuis: true }, '');
  }
}

function watchPointers() {
  const pointersDown = new Set();
  canvas.addEventListener('pointerdown', (event) => {
    if (!app.running || (event.pointerType === 'mouse' && event.button !== 0)) return;
    event.preventDefault();
    audio.unlock();
    try {
      canvas.setPointerCapture(event.pointerId);
    } catch {
      // A pointer that is already gone cannot be captured; it still counts.
    }
    pointersDown.add(event.pointerId);
    app.core._kuis_pointer(kPointerDown, event.pointerId, event.clientX, event.clientY);
  });
  canvas.addEventListener('pointermove', (event) => {
    if (!app.running || !pointersDown.has(event.pointerId)) return;
    // Every sampled point, not one per animation frame, where the browser
    // keeps them.
    const samples = event.getCoalescedEvents ? event.getCoalescedEvents() : [];
    for (const sample of samples.length > 0 ? samples : [event]) {
      app.core._kuis_pointer(kPointerMove, event.pointerId, sample.clientX, sample.clientY);
    }
  });
  const pointerEnded = (phase) => (event) => {
    if (!pointersDown.delete(event.pointerId) || !app.running) return;
    app.core._kuis_pointer(phase, event.pointerId, event.clientX, event.clientY);
  };
  canvas.addEventListener('pointerup', pointerEnded(kPointerUp));
  // A lifted finger is the player's first real touch of the page, which the
  // browser needs before it plays sound, keeps a history entry or (WebKit)
  // keeps the screen awake.
  canvas.addEventListener('pointerup', () => {
    if (!app.running) return;
    audio.unlock();
    guardHistory(true);
    awake.take();
  });
  canvas.addEventListener('pointercancel', pointerEnded(kPointerCancel));
  canvas.addEventListener('lostpointercapture', pointerEnded(kPointerCancel));
}

function holdPageStill() {
  for (const type of ['contextmenu', 'selectstart', 'dragstart', 'gesturestart', 'dblclick']) {
    document.addEventListener(type, (event) => event.preventDefault());
  }
  // Pinch and double-tap zoom, and pull-to-refresh, on browsers that start
  // them from touch events despite touch-action.
  document.addEventListener('touchmove', (event) => event.preventDefault(), { passive: false });
}

function watchKeys() {
  window.addEventListener('keydown', (event) => {
    // While the game's time stands still, its screen takes no keys either.
    if (!app.running || clock.stoppedAt !== null) return;
    audio.unlock();
    // Escape is the back key; other keys go by their codes.
    if (app.core._kuis_key(event.key === 'Escape' ? kBackKeyCode : event.keyCode)) event.preventDefault();
  });
  window.addEventListener('popstate', () => {
    if (!app.running) return;
    if (app.core._kuis_key(kBackKeyCode)) {
      history.pushState({ kuis: true }, '');
    } else {
      history.back();  // the app ended: leave as the player asked
    }
  });
}

export function watchInput() {
  watchPointers();
  holdPageStill();
  watchKeys();
}
