// What the game gives the player besides its picture and sound: a pulse of
// the phone's vibration where the browser has navigator.vibrate, the screen
// in words (the canvas's accessible name, and a live region that screen
// readers read out), and the player's wish for reduced motion handed on.
// The words and the pulses are the game's; nothing is made up here.

import { app, canvas } from './page.js';

export function vibrate(ms) {
  if (typeof navigator.vibrate !== 'function') return;
  try {
    navigator.vibrate(ms);
  } catch {
    // Refused (no touch yet, or a frame not allowed to): nothing to feel.
  }
}

export function describe(text) {
  canvas.setAttribute('aria-label', text);
  const said = document.getElementById('said');
  if (said) said.textContent = text;
}

export function watchMotion() {
  const query = matchMedia('(prefers-reduced-motion: reduce)');
  const tell = () => app.core._kuis_reduced_motion(query.matches ? 1 : 0);
  tell();
  query.addEventListener('change', tell);
}
