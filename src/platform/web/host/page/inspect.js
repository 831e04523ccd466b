// The game as tests and benchmarks see it (the page opened with ?inspect):
// window.kuisInspect reads the stage's frame, objects and texts through the
// module's inspection exports, and the page's own figures.

import { kInspectNotOnStage, kInspectVisible, kStorageFound, kStoragePrefix } from '../../web_boundary.h';
import { audio } from './audio.js';
import { keptPaths } from './canvas.js';
import { frames } from './frames.js';
import { awake } from './lifecycle.js';
import { app, logLines, site } from './page.js';
import { storageHost } from './storage.js';

// The game's best-score file (src/app/best_score_file.h).
const BEST_SCORE_FILE = 'hasil.txt';

function withName(name, call) {
  const core = app.core;
  const length = core.lengthBytesUTF8(name) + 1;
  const pointer = core._malloc(length);
  core.stringToUTF8(name, pointer, length);
  try {
    return call(pointer);
  } finally {
    core._free(pointer);
  }
}

export function installInspection() {
  const core = app.core;
  window.kuisInspect = {
    frame() {
      const label = core._kuis_inspect_label();
      return { number: core._kuis_inspect_frame(), label: label ? core.UTF8ToString(label) : null };
    },
    bounds(name) {
      return withName(String(name), (pointer) => {
        const at = core._kuis_inspect_bounds(pointer);
        if (!at) return null;
        const [x, y, width, height] = core.HEAPF64.subarray(at >> 3, (at >> 3) + 4);
        return { x, y, width, height };
      });
    },
    text(name) {
      return withName(String(name), (pointer) => {
        const text = core._kuis_inspect_text(pointer);
        return text ? core.UTF8ToString(text) : null;
      });
    },
    visible(name) {
      const visible = withName(String(name), (pointer) => core._kuis_inspect_visible(pointer));
      return visible === kInspectNotOnStage ? null : visible === kInspectVisible;
    },
    // Whether the stand-in network's interstitial covers the screen.
    interstitial: () => core._kuis_inspect_interstitial() === 1,
    bestScore() {
      const item = storageHost.storageGet(kStoragePrefix + BEST_SCORE_FILE);
      return item.status === kStorageFound ? new TextDecoder().decode(item.bytes) : null;
    },
    log: () => logLines.slice(),
    audioState: () => (audio.context ? audio.context.state : 'none'),
    // The game's sound button's choice, and the level the page's gain is at
    // now (0 while muted; null before the audio opened).
    muted: () => audio.muted,
    soundGain: () => (audio.gain ? audio.gain.gain.value : null),
    screenKeptAwake: () => awake.lock !== null,
    // Each of the movie's sounds: 'loading', 'decoded' or 'failed'.
    sounds: () => site.sounds.map((_, asset) => {
      const buffer = audio.buffers[asset];
      return buffer ? 'decoded' : buffer === false ? 'failed' : 'loading';
    }),
    get firstFrameMs() { return frames.firstMs === undefined ? null : frames.firstMs; },
    get framesDrawn() { return frames.drawn; },
    // Beyond the names other tools rely on: for benchmarks.
    get lastFrameMs() { return frames.lastMs; },
    wasmMemoryBytes: () => core.HEAPU8.length,
    // The Path2Ds the page keeps for the module (the movie's, once drawn).
    keptPaths,
  };
}
