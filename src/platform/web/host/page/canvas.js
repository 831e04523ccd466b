// The module's drawing on the page's Canvas 2D context, and the screen's
// size: the canvas's backing store at the device's pixels, the viewport and
// its safe area handed to the module.

import {
  kAlignCenter, kAlignLeft, kAlignRight, kPathCubicTo, kPathLineTo, kPathMoveTo, kPathSegmentDoubles,
} from '../../web_boundary.h';
import { drawFrame } from './frames.js';
import { app, canvas } from './page.js';

// The same attributes as index.html's early sizing asked for.
const ctx = canvas.getContext('2d', { alpha: false });

const colours = new Map();
function colour(rgba) {
  let css = colours.get(rgba);
  if (css === undefined) {
    css = 'rgba(' + (rgba >>> 24) + ',' + ((rgba >>> 16) & 255) + ',' + ((rgba >>> 8) & 255) + ',' +
          ((rgba & 255) / 255) + ')';
    colours.set(rgba, css);
  }
  return css;
}
const paths = [null];  // the module's kept paths by handle; 0 is none, a released one null
let pathsHeld = 0;
const images = new Map();

// count segments from heap[at] on, as web_boundary.h lays them out.
function buildPath(heap, at, count) {
  const path = new Path2D();
  const end = at + count * kPathSegmentDoubles;
  for (let i = at; i < end; i += kPathSegmentDoubles) {
    const s = heap;
    switch (s[i]) {
      case kPathMoveTo: path.moveTo(s[i + 1], s[i + 2]); break;
      case kPathLineTo: path.lineTo(s[i + 1], s[i + 2]); break;
      case kPathCubicTo: path.bezierCurveTo(s[i + 1], s[i + 2], s[i + 3], s[i + 4], s[i + 5], s[i + 6]); break;
      default: path.closePath(); break;
    }
  }
  return path;
}

// How many paths the page keeps for the module, for inspection.
export const keptPaths = () => pathsHeld;

// The context's font as last set; save and restore bring it back as the
// context does, so that it is set only when it really changes.
let font = '';
const fontStack = [];
function setFont(size, bold) {
  const wanted = (bold ? 'bold ' : '') + size + 'px KuisSans, "DejaVu Sans", sans-serif';
  if (wanted !== font) {
    ctx.font = wanted;
    font = wanted;
  }
}
const ALIGN = new Map([[kAlignLeft, 'left'], [kAlignCenter, 'center'], [kAlignRight, 'right']]);

// What every frame draws with. A new size of the backing store resets the
// context, and these with it.
export function contextDefaults() {
  // As the desktop draws text: no kerning, an alphabetic baseline.
  ctx.fontKerning = 'none';
  ctx.textBaseline = 'alphabetic';
  ctx.lineJoin = 'round';
  ctx.lineCap = 'round';
  font = ctx.font;
  fontStack.length = 0;
}
contextDefaults();

export const canvasHost = {
  ctx,
  // The rest of the context's state holds from frame to frame (see
  // contextDefaults): setting it again each frame would have the browser
  // resolve the font again each frame.
  canvasReset() {
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.globalAlpha = 1;
    fontStack.length = 0;
  },
  save() {
    fontStack.push(font);
    ctx.save();
  },
  restore() {
    if (fontStack.length > 0) font = fontStack.pop();
    ctx.restore();
  },
  clipRect(x, y, w, h) {
    ctx.beginPath();
    ctx.rect(x, y, w, h);
    ctx.clip();
  },
  fillRect(x, y, w, h, rgba) {
    ctx.fillStyle = colour(rgba);
    ctx.fillRect(x, y, w, h);
  },
  pathMake(heap, at, count) {
    paths.push(buildPath(heap, at, count));
    pathsHeld++;
    return paths.length - 1;
  },
  pathRelease(handle) {
    if (!paths[handle]) return;
    paths[handle] = null;
    pathsHeld--;
  },
  pathFill(handle, rgba) {
    ctx.fillStyle = colour(rgba);
    ctx.fill(paths[handle], 'nonzero');
  },
  pathStroke(handle, rgba, width) {
    ctx.strokeStyle = colour(rgba);
    ctx.lineWidth = width;
    ctx.stroke(paths[handle]);
  },
  pathFillOnce(heap, at, count, rgba) {
    ctx.fillStyle = colour(rgba);
    ctx.fill(buildPath(heap, at, count), 'nonzero');
  },
  pathStrokeOnce(heap, at, count, rgba, width) {
    ctx.strokeStyle = colour(rgba);
    ctx.lineWidth = width;
    ctx.stroke(buildPath(heap, at, count));
  },
  textFill(text, x, y, size, bold, align, rgba) {
    setFont(size, bold);
    ctx.textAlign = ALIGN.get(align);
    ctx.fillStyle = colour(rgba);
    ctx.fillText(text, x, y);
  },
  textMeasure(text, size, bold) {
    setFont(size, bold);
    return ctx.measureText(text).width;
  },
  imageDraw(file, x, y, w, h) {
    let image = images.get(file);
    if (image === undefined) {
      image = new Image();
      image.onload = () => app.core && app.core._kuis_resize && relayout();
      image.onerror = () => console.warn('kuis: ' + file + ': cannot be drawn');
      image.src = file;
      images.set(file, image);
    }
    if (image.complete && image.naturalWidth > 0) ctx.drawImage(image, x, y, w, h);
  },
};

const safeProbe = document.getElementById('safe');
export function relayout() {
  if (!app.core) return;
  const width = window.innerWidth;
  const height = window.innerHeight;
  const ratio = window.devicePixelRatio || 1;
  const pixelWidth = Math.max(1, Math.round(width * ratio));
  const pixelHeight = Math.max(1, Math.round(height * ratio));
  const safe = getComputedStyle(safeProbe);
  const inset = (side) => parseFloat(safe['padding' + side]) || 0;
  if (canvas.width !== pixelWidth || canvas.height !== pixelHeight) {
    canvas.width = pixelWidth;
    canvas.height = pixelHeight;
    contextDefaults();
  }
  app.core._kuis_resize(width, height, ratio, pixelWidth, pixelHeight, inset('Left'), inset('Top'),
                        inset('Right'), inset('Bottom'));
  // The canvas may have lost its pixels: draw at once, not a frame later.
  if (app.running) drawFrame();
}

let ratioQuery = null;
function onRatioChange() {
  watchPixelRatio();
  relayout();
}
// A new pixel ratio (the page zoomed, the window moved to another screen)
// is a new size of the backing store.
export function watchPixelRatio() {
  if (ratioQuery) ratioQuery.removeEventListener('change', onRatioChange);
  ratioQuery = matchMedia('(resolution: ' + (window.devicePixelRatio || 1) + 'dppx)');
  ratioQuery.addEventListener('change', onRatioChange);
}

// Resizes, and a context the browser took back (its GPU memory, say, while
// the page was in the background) and gave back blank, with a context's
// defaults: ours are set again and the whole stage drawn.
export function watchScreen() {
  watchPixelRatio();
  window.addEventListener('resize', relayout);
  canvas.addEventListener('contextrestored', () => {
    contextDefaults();
    relayout();
  });
}
