// What the parts of the host share: the site's facts (written into
// index.html by the build), the game's canvas, the page's loading screen,
// the wasm module once booted, whether the game runs, and the module's log
// lines for inspection.

export const site = window.kuisSite;
export const canvas = document.getElementById('game');

export const app = {
  core: null,      // the wasm module, once booted
  running: false,  // launched and not ended
};

export const logLines = [];

// index.html's own loading screen, drawn at build time, until the game draws.
export function hideLoadingScreen() {
  const screen = document.getElementById('loading');
  if (screen) screen.style.display = 'none';
  if (window.kuisEarly) window.kuisEarly.taken = true;
}
