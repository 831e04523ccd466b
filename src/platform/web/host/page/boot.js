// The page's host for the game's wasm module: it maps the page's Canvas 2D,
// Web Audio, pointer events, localStorage, Screen Wake Lock, history and
// visibility onto the calls the module makes (host_library.js) and takes
// (src/mains/web_main.cpp). No rule of the game lives here. This file boots
// the module; the build bundles it and the files it imports into kuis.js.
//
// The page does work only when something happens: input, the one timer set
// for the module's next due event, an animation frame asked for because the
// picture changed, a sound that ended. While the page is hidden the game's
// clock stands still, and nothing runs.

import { audio, loadSounds } from './audio.js';
import { canvasHost, relayout, watchScreen } from './canvas.js';
import { clock, wake } from './clock.js';
import { requestDraw } from './frames.js';
import { guardHistory, watchInput } from './input.js';
import { installInspection } from './inspect.js';
import { awake, exitApp, fetchTurnScreen, watchOrientation, watchVisibility } from './lifecycle.js';
import { describe, vibrate, watchMotion } from './feedback.js';
import { compileCore, early, fetchOk, loadFont, LoadError } from './load.js';
import { app, logLines, site } from './page.js';
import { progress } from './progress.js';
import { showMessage, watchReloadButtons } from './screens.js';
import { storageHost } from './storage.js';

const inspecting = new URLSearchParams(location.search).has('inspect');
const encoder = new TextEncoder();

// What host_library.js hands the module's calls on to.
const host = Object.assign({}, canvasHost, storageHost, {
  now: () => clock.now(),
  wakeAt: (time) => wake.set(time),
  requestDraw,
  soundPlay: (channel, asset) => audio.play(channel, asset),
  soundStopAll: () => audio.stopAll(),
  soundVolume: (volume) => audio.setVolume(volume),
  soundMute: (muted) => audio.setMuted(muted),
  vibrate,
  describe,
  keepAwake: () => awake.keep(),
  exit: exitApp,
  log(line) {
    logLines.push(line);
    console.log('kuis: ' + line);
  },
  fail(why) {
    showMessage('Terjadi kesalahan di dalam permainan. Muat ulang halaman untuk bermain lagi.', why);
  },
});

// Hands bytes to the module for the length of one call.
function withBytes(bytes, call) {
  const core = app.core;
  const pointer = core._malloc(bytes.length + 1);
  core.HEAPU8.set(bytes, pointer);
  try {
    return call(pointer, bytes.length);
  } finally {
    core._free(pointer);
  }
}
const siteFiles = () => encoder.encode(site.files.join('\n'));

async function boot() {
  if (typeof WebAssembly !== 'object' || typeof window.createKuisCore !== 'function' || !site) {
    showMessage('Browser ini tidak bisa menjalankan Kuis. Coba browser yang lebih baru.',
                typeof WebAssembly !== 'object' ? 'this browser has no WebAssembly'
                                                 : 'kuis-core.js did not load');
    return;
  }
  // While index.html's loading screen shows: the module, the fonts and the
  // whole movie, which the game's first frame needs.
  let compiled, movie;
  try {
    [compiled, movie] = await Promise.all([
      compileCore(),
      fetchOk('kuis.json', early().movie).then((r) => (early().movieBytes || r.arrayBuffer())),
      loadFont('kuis-sans.woff2', 'normal'),
      loadFont('kuis-sans-bold.woff2', 'bold'),
    ]);
    if (!movie) throw new LoadError('kuis.json', 'cannot be read');
    app.core = await window.createKuisCore({
      host,
      instantiateWasm(imports, done) {
        WebAssembly.instantiate(compiled, imports).then((instance) => done(instance, compiled),
          (error) => showMessage('Kuis tidak bisa dimulai di browser ini.', 'kuis-core.wasm: ' + error.message));
        return {};
      },
    });
  } catch (error) {
    const file = error instanceof LoadError ? error.file : 'kuis-core.wasm';
    showMessage('Sebagian permainan gagal dimuat (' + file + '). Periksa sambungan internet, lalu coba lagi.',
                error.message);
    return;
  }
  const core = app.core;
  // ?adDelay=MS: the stand-in ad network as slow as a phone's network may be
  // (for tests and trials; a real network has no such setting).
  const adDelay = new URLSearchParams(location.search).get('adDelay');
  if (adDelay !== null && Number.isFinite(Number(adDelay))) core._kuis_standin_ad_delay(Number(adDelay));
  const seed = new Uint32Array(2);
  crypto.getRandomValues(seed);
  const problem = withBytes(siteFiles(), (files, filesLength) =>
    withBytes(new Uint8Array(movie), (text, length) =>
      core._kuis_boot(text, length, files, filesLength, seed[0], seed[1])));
  if (problem) {
    showMessage('Berkas permainan rusak (kuis.json).', core.UTF8ToString(problem));
    return;
  }
  if (inspecting) installInspection();
  watchMotion();
  guardHistory();
  watchScreen();
  app.running = true;
  relayout();
  progress.start();
  core._kuis_launch();
  requestDraw();
  // The offline copy (sw.js) once the sounds are in, so that it fetches
  // nothing the page is still fetching.
  loadSounds().then(() => {
    fetchTurnScreen();
    if ('serviceWorker' in navigator) return navigator.serviceWorker.register('sw.js');
    return null;
  }).catch((error) => console.info('kuis: no offline copy: ' + error.message));
}

watchReloadButtons();
watchInput();
watchVisibility();
watchOrientation();
boot();
