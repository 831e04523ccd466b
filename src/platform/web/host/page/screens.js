// The page's own screens in place of the game: a plain message when the
// game cannot go on (the console says what failed), and the goodbye once
// the app has ended. Each has a button that loads the page again.

import { wake } from './clock.js';
import { app, canvas, hideLoadingScreen } from './page.js';

export function showMessage(text, detail) {
  console.error('kuis: ' + detail);
  app.running = false;
  wake.cancel();
  document.getElementById('message-text').textContent = text;
  document.getElementById('message').classList.add('shown');
  canvas.style.visibility = 'hidden';
  hideLoadingScreen();
}

export function showGoodbye() {
  canvas.style.visibility = 'hidden';
  document.getElementById('goodbye').classList.add('shown');
}

export function watchReloadButtons() {
  for (const id of ['retry', 'again']) {
    document.getElementById(id).addEventListener('click', () => location.reload());
  }
}
