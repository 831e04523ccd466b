// The benchmark's printed report: one table of every figure for ours and the
// peers beside the targets, per CPU rate, then where our page's time goes.
'use strict';

const { median, nearestRank, quantile } = require('./stats.js');
const { table } = require('./table.js');

const TARGETS = {
  firstFrameMs: 80,
  secondLaunchMs: 50,
  restTaskMs: 5,
  wasmBytes: 16 * 1024 * 1024,
  heapBytes: 3 * 1024 * 1024,
  nextFrameShare: 0.95,
};

const PAGE_KEYS = ['kuis', 'phaser', 'empty'];
const ms = (v) => (v === null || v === undefined ? '—' : v < 10 ? v.toFixed(1) + ' ms' : Math.round(v) + ' ms');
const mb = (v) => (v === null || v === undefined ? '—' : (v / (1024 * 1024)).toFixed(2) + ' MB');
const pct = (v) => (v === null || v === undefined ? '—' : (100 * v).toFixed(1) + ' %');
const met = (ok) => (ok === null ? '—' : ok ? 'yes' : 'NO');

function touchFigures(touch) {
  if (!touch || touch.length === 0) return null;
  const shown = touch.filter((t) => t.shown);
  return {
    samples: touch.length,
    unshown: touch.length - shown.length,
    nextFrameShare: touch.filter((t) => t.shown && t.lateFrames === 0).length / touch.length,
    nextFromEventShare: touch.filter((t) => t.shown && t.lateFromEvent === 0).length / touch.length,
    p95LateFrames: nearestRank(touch.map((t) => (t.shown ? t.lateFrames : Infinity)), 0.95),
    msP50: quantile(shown.map((t) => t.ms), 0.5),
    msP95: quantile(shown.map((t) => t.ms), 0.95),
    deliveryP50: quantile(shown.map((t) => t.deliveryMs), 0.5),
    deliveryP95: quantile(shown.map((t) => t.deliveryMs), 0.95),
  };
}

function figureRows(rate, r, runs, restMs) {
  const cpu = rate + 'x';
  const per = (get) => PAGE_KEYS.map((key) => get(key));
  const cold = (key, field) => median((r.cold[key] || []).map((c) => c[field]));
  const second = (key, field) => (r.second[key] ? median(r.second[key].map((c) => c[field])) : null);
  const s = (key) => r.session[key] || null;
  const touch = Object.fromEntries(PAGE_KEYS.map((key) => [key, s(key) ? touchFigures(s(key).touch) : null]));
  const ours = s('kuis');
  const within = (value, limit) => (value === null || value === undefined ? null : value <= limit);
  const rest = restMs / 1000 + ' s';
  const rows = [];
  const startTarget = '≤ ' + TARGETS.firstFrameMs + ' ms';
  rows.push(['Navigation to the first frame, median of ' + runs, cpu, ...per((k) => ms(cold(k, 'firstFrameMs'))),
             startTarget, met(within(cold('kuis', 'firstFrameMs'), TARGETS.firstFrameMs))]);
  const traced = r.trace;
  rows.push(['  one traced run: first frame on screen / presented by the compositor', cpu,
             traced ? ms(traced.firstFrameMs) + ' / ' + ms(traced.firstPresentedMs) : '—', '—', '—', '', '']);
  const secondTarget = '≤ ' + TARGETS.secondLaunchMs + ' ms';
  const skipped = (field) => (r.second.kuis ? ms(second('kuis', field)) : 'skipped');
  rows.push(['Second launch from the service worker, median of ' + runs, cpu, skipped('firstFrameMs'),
             ms(second('phaser', 'firstFrameMs')), ms(second('empty', 'firstFrameMs')), secondTarget,
             met(within(second('kuis', 'firstFrameMs'), TARGETS.secondLaunchMs))]);
  const restOf = (k, field) => (s(k) ? s(k).rest[field] : null);
  rows.push(['Main-thread time, ' + rest + ' resting on the menu', cpu, ...per((k) => ms(restOf(k, 'taskMs'))),
             '≤ ' + TARGETS.restTaskMs + ' ms', met(within(restOf('kuis', 'taskMs'), TARGETS.restTaskMs))]);
  rows.push(['Frames drawn meanwhile', cpu, ...per((k) => String(restOf(k, 'framesDrawn') ?? '—')), '0',
             met(within(restOf('kuis', 'framesDrawn'), 0))]);
  const after = ours && ours.restAfterGame;
  rows.push(['  the same back on the menu after a game (music on)', cpu,
             !after ? '—' : after.skipped ? 'skipped' : ms(after.taskMs) + ', ' + after.framesDrawn + ' frames',
             '—', '—', '', '']);
  const both = (k, field, format) => (s(k) ? format(s(k).loaded[field]) + ' / ' + format(s(k).played[field]) : '—');
  const most = (field) => (ours ? Math.max(ours.loaded[field], ours.played[field]) : null);
  rows.push(['Wasm memory, loaded / after a game', cpu, both('kuis', 'wasmBytes', mb), '—', '—', '≤ 16 MB',
             met(within(most('wasmBytes'), TARGETS.wasmBytes))]);
  rows.push(['JS heap after GC, loaded / after a game (peers: after the drags)', cpu,
             ...per((k) => both(k, 'heapBytes', mb)), '≤ 3 MB', met(within(most('heapBytes'), TARGETS.heapBytes))]);
  const shown = touch.kuis ? touch.kuis.nextFrameShare >= TARGETS.nextFrameShare : null;
  rows.push(['Touch moves drawn in the next animation frame', cpu,
             ...per((k) => (touch[k] ? pct(touch[k].nextFrameShare) : '—')), '≥ 95 % (p95)', met(shown)]);
  rows.push(['  touch sample to its frame drawn, p50 / p95', cpu,
             ...per((k) => (touch[k] ? ms(touch[k].msP50) + ' / ' + ms(touch[k].msP95) : '—')), '', '']);
  rows.push(['  of which the browser\'s delivery to the page, p50 / p95', cpu,
             ...per((k) => (touch[k] ? ms(touch[k].deliveryP50) + ' / ' + ms(touch[k].deliveryP95) : '—')), '', '']);
  rows.push(['  in the frame after the screen sent it', cpu,
             ...per((k) => (touch[k] ? pct(touch[k].nextFromEventShare) : '—')), '', '']);
  rows.push(['  frames drawn per second while the finger moves', cpu,
             ...per((k) => (s(k) && s(k).dragFps ? s(k).dragFps.toFixed(0) : '—')), '', '']);
  return { rows, touch };
}

const STEPS = [
  ['page (index.html) received', null, 'htmlEndMs'],
  ['scripts run (DOMContentLoaded)', null, 'domContentLoaded'],
  ['wasm compiled (compileStreaming)', 'compileStart', 'compileEnd'],
  ['core created (instantiate, runtime)', 'coreStart', 'coreEnd'],
  ['start movie read (_kuis_preview)', 'previewStart', 'previewEnd'],
  ['screen fitted (_kuis_resize)', 'resizeStart', 'resizeEnd'],
  ['first frame drawn (_kuis_draw)', 'drawStart', 'drawEnd'],
  ['first frame on screen (firstFrameMs)', null, 'firstFrameMs'],
  ['then: the whole movie booted (_kuis_boot)', 'bootStart', 'bootEnd'],
  ['then: launched (_kuis_launch)', 'launchStart', 'launchEnd'],
];

function startupTable(cold) {
  const value = (c, key) => (key in c ? c[key] : c.phases && c.phases[key]);
  const rows = STEPS.map(([what, from, to]) => {
    const start = from ? median(cold.map((c) => value(c, from))) : null;
    const end = median(cold.map((c) => value(c, to)));
    if (end === null) return null;
    const takes = from ? median(cold.map((c) => value(c, to) - value(c, from))) : null;
    return [what, start === null ? '' : ms(start), ms(end), takes === null ? '' : ms(takes)];
  }).filter((row) => row !== null);
  const files = new Map();
  for (const c of cold) {
    for (const f of c.files) {
      if (!files.has(f.file)) files.set(f.file, []);
      files.get(f.file).push(f);
    }
  }
  for (const [file, list] of files) {
    rows.push(['  fetched ' + file + ' (' + Math.round(median(list.map((f) => f.bytes)) / 1024) + ' KB on the wire)',
               ms(median(list.map((f) => f.startMs))), ms(median(list.map((f) => f.endMs))),
               ms(median(list.map((f) => f.endMs - f.startMs)))]);
  }
  return table(['step (median of each)', 'from', 'until', 'takes'], rows);
}

// Trace events whose self time is work that no finer event names.
const WRAPPERS = new Set(['RunTask', 'ThreadControllerImpl::RunTask', 'BlinkScheduler_PerformMicrotaskCheckpoint']);

function traceText(summary) {
  const lines = [];
  for (const [name, w] of Object.entries(summary)) {
    const span = w.toMs - w.fromMs;
    const perFrame = w.frames ? ', ' + w.frames + ' frames drawn, ' + ms(w.busyMs / w.frames) + ' busy per frame' : '';
    lines.push('  ' + name + ': main thread busy ' + ms(w.busyMs) + ' of ' + ms(span) + perFrame +
               (w.offThreadWasmMs > 0.05 ? '; wasm compiled on other threads ' + ms(w.offThreadWasmMs) : ''));
    const named = w.selfMs.filter(([event]) => !WRAPPERS.has(event));
    lines.push('    self time: ' + named.slice(0, 8).map(([event, t]) => event + ' ' + ms(t)).join(', '));
  }
  return lines.join('\n');
}

const spread = (list) => {
  const values = (list || []).map((c) => c.firstFrameMs);
  return values.length === 0 ? '—' : ms(Math.min(...values)) + ' to ' + ms(Math.max(...values));
};

function report(results, { chromium, runs, restMs, notes, failures }) {
  const out = [];
  const rates = Object.keys(results).map(Number);
  out.push('== The browser game beside a minimal Phaser 3 page and an empty Canvas 2D page');
  out.push(chromium + ', headless; 360 x 740 CSS px at 3x with touch; served on localhost; CPU at ' +
           rates.map((r) => r + 'x').join(' and ') + ' (CDP Emulation.setCPUThrottlingRate)');
  for (const note of notes) out.push(note);
  for (const failure of failures) out.push('FAILED: ' + failure);
  const rows = [];
  const touches = {};
  for (const rate of rates) {
    const { rows: rateRows, touch } = figureRows(rate, results[rate], runs, restMs);
    rows.push(...rateRows);
    touches[rate] = touch;
  }
  out.push('');
  out.push(table(['figure', 'CPU', 'Kuis', 'Phaser 3', 'empty Canvas 2D', 'target', 'Kuis meets it'], rows));
  out.push('');
  out.push('First frame: the page\'s performance.now() at the animation frame that shows its first frame');
  out.push('(ours at its start URL, by its kuis-first-frame mark; the peers record theirs the same way),');
  out.push('each in a fresh browser.');
  out.push('Main-thread time: CDP Performance TaskDuration. Memory: kuisInspect.wasmMemoryBytes(), CDP');
  out.push('Runtime.getHeapUsage after a forced GC. Touch: CDP touch moves over the ball at 120 Hz, 2 CSS px');
  out.push('apart; a sample is drawn in the next animation frame when no frame goes by between the page');
  out.push('getting it and the frame that draws it. The empty page draws a dot under the finger, the least a');
  out.push('page can do for a touch.');
  for (const rate of rates) {
    const r = results[rate];
    if (r.cold.kuis) {
      out.push('');
      out.push('-- Our start-up at ' + rate + 'x CPU, in ms after navigation');
      out.push(startupTable(r.cold.kuis));
      out.push('first frame, fastest to slowest: ours ' + spread(r.cold.kuis) + ', Phaser 3 ' + spread(r.cold.phaser) +
               ', empty page ' + spread(r.cold.empty));
    }
    if (r.second.kuis) {
      out.push('');
      out.push('-- Our second launch from the service worker\'s cache at ' + rate + 'x CPU, in ms after navigation');
      out.push(startupTable(r.second.kuis));
      out.push('first frame, fastest to slowest: ours ' + spread(r.second.kuis) + ', Phaser 3 ' +
               spread(r.second.phaser) + ', empty page ' + spread(r.second.empty));
    }
    if (r.trace) {
      out.push('');
      out.push('-- Where our main thread\'s time goes at ' + rate + 'x CPU (one traced run, ' + r.traceFile + ')');
      out.push('  first frame on screen at ' + ms(r.trace.firstFrameMs) + ' (firstFrameMs), presented by the ' +
               'compositor at ' + ms(r.trace.firstPresentedMs) + ' (its PipelineReporter; the draw began at ' +
               ms(r.trace.drawStartMs) + ')');
      out.push(traceText(r.trace.windows));
      out.push('  (FunctionCall and RunMicrotasks self time is script, JS and wasm; the boot is a promise job)');
    }
    out.push('');
    out.push('-- At rest and in play at ' + rate + 'x CPU');
    for (const key of PAGE_KEYS) {
      const s = r.session[key];
      const t = touches[rate][key];
      if (!s) continue;
      out.push('  ' + key + ': at rest ' + s.rest.rafCalls + ' animation frames and ' + s.rest.timeoutCalls +
               ' timers asked for, script ' + ms(s.rest.scriptMs) +
               (t ? '; touch ' + t.samples + ' samples, ' + t.unshown + ' never drawn, p95 ' + t.p95LateFrames +
                    ' frames late' : ''));
    }
    const after = r.session.kuis && r.session.kuis.restAfterGame;
    if (after && after.skipped) out.push('  kuis after a game: ' + after.skipped);
    else if (after) {
      out.push('  kuis back on the menu after a game: ' + after.rafCalls + ' animation frames and ' +
               after.timeoutCalls + ' timers asked for, script ' + ms(after.scriptMs));
    }
    for (const [key, list] of Object.entries(r.second)) {
      out.push('  second launch, ' + key + ': ' + median(list.map((c) => c.requests)) +
               ' requests to the server (median), ' +
               list.filter((c) => c.controlled).length + ' of ' + list.length + ' pages controlled by the worker');
    }
  }
  return out.join('\n') + '\n';
}

module.exports = { report };
