// The page's canvas against pictures drawn by the desktop renderer
// (kuis-shot): both decoded and compared in the page, so that no PNG decoder
// is needed in Node.
'use strict';

const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');

const KUIS_SHOT = path.resolve(__dirname, '..', '..', '..', 'build', 'default', 'tools', 'shot', 'kuis-shot');

// kuis-shot's PNG of frame at width x height pixels, with extra arguments.
function shoot(frame, width, height, extra = []) {
  if (!fs.existsSync(KUIS_SHOT)) {
    throw new Error(KUIS_SHOT + ' is missing: build the desktop tools first (make build)');
  }
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'kuis-shot-'));
  try {
    const out = path.join(dir, 'frame.png');
    execFileSync(KUIS_SHOT, [String(frame), out, '--size', width + 'x' + height, ...extra]);
    return fs.readFileSync(out);
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

// Runs in the page. The canvas's own pixels (or shown, another PNG, when
// given) against reference (a PNG, as base64), outside the box where
// reference and masked (another PNG) differ, grown by margin, and outside the
// boxes in leaveOut ({ x0, y0, x1, y1 }, pixels, inclusive). Returns the
// sizes, the box left out and the differences: the mean of every channel's
// difference, and the share of pixels whose largest channel difference
// exceeds each of the thresholds.
async function compareInPage({ reference, masked, shown: shownPng, margin, thresholds, tile, tileThreshold,
                               leaveOut = [] }) {
  const decode = async (base64) => {
    const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
    const bitmap = await createImageBitmap(new Blob([bytes], { type: 'image/png' }),
                                           { colorSpaceConversion: 'none', premultiplyAlpha: 'none' });
    const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
    const context = canvas.getContext('2d');
    context.drawImage(bitmap, 0, 0);
    return context.getImageData(0, 0, bitmap.width, bitmap.height);
  };
  const page = document.querySelector('canvas');
  const shown = shownPng ? await decode(shownPng) : page.getContext('2d').getImageData(0, 0, page.width, page.height);
  const want = await decode(reference);
  const other = await decode(masked);
  const result = { shown: [shown.width, shown.height], reference: [want.width, want.height] };
  if (shown.width !== want.width || shown.height !== want.height) return result;

  const { width, height } = want;
  let x0 = width, y0 = height, x1 = -1, y1 = -1;
  for (let i = 0, p = 0; p < width * height; p++, i += 4) {
    if (want.data[i] !== other.data[i] || want.data[i + 1] !== other.data[i + 1] ||
        want.data[i + 2] !== other.data[i + 2]) {
      const x = p % width;
      const y = (p - x) / width;
      x0 = Math.min(x0, x); x1 = Math.max(x1, x);
      y0 = Math.min(y0, y); y1 = Math.max(y1, y);
    }
  }
  const box = x1 < 0 ? null : { x0: Math.max(0, x0 - margin), y0: Math.max(0, y0 - margin),
                                x1: Math.min(width - 1, x1 + margin), y1: Math.min(height - 1, y1 + margin) };
  result.leftOut = box;

  let sum = 0;
  let compared = 0;
  const over = thresholds.map(() => 0);
  // Antialiased edges differ along thin lines; a thing drawn wrongly or not
  // at all makes a whole tile differ.
  const tilesX = Math.ceil(width / tile);
  const tileOff = new Uint32Array(tilesX * Math.ceil(height / tile));
  const tileCount = new Uint32Array(tileOff.length);
  for (let y = 0; y < height; y++) {
    for (let x = 0; x < width; x++) {
      if (box && x >= box.x0 && x <= box.x1 && y >= box.y0 && y <= box.y1) continue;
      if (leaveOut.some((b) => x >= b.x0 && x <= b.x1 && y >= b.y0 && y <= b.y1)) continue;
      const i = (y * width + x) * 4;
      const dr = Math.abs(shown.data[i] - want.data[i]);
      const dg = Math.abs(shown.data[i + 1] - want.data[i + 1]);
      const db = Math.abs(shown.data[i + 2] - want.data[i + 2]);
      sum += dr + dg + db;
      const worst = Math.max(dr, dg, db);
      thresholds.forEach((t, k) => { if (worst > t) over[k]++; });
      compared++;
      const t = Math.floor(y / tile) * tilesX + Math.floor(x / tile);
      tileCount[t]++;
      if (worst > tileThreshold) tileOff[t]++;
    }
  }
  result.meanDifference = sum / (compared * 3);
  result.shareOver = Object.fromEntries(thresholds.map((t, k) => [t, over[k] / compared]));
  let worstTile = 0;
  for (let t = 0; t < tileOff.length; t++) {
    if (tileCount[t] > 0 && tileOff[t] / tileCount[t] > worstTile) {
      worstTile = tileOff[t] / tileCount[t];
      result.worstTileAt = { x: (t % tilesX) * tile, y: Math.floor(t / tilesX) * tile };
    }
  }
  result.worstTileShare = worstTile;
  return result;
}

module.exports = { shoot, compareInPage };
