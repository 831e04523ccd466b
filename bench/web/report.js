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
  // The loading screen on a phone's first visit.
  networkScreenMs: { slow3g: 1200, slow4g: 500 },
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

// A figure of ours against its target, and against the target as our own
// cost above the empty page's figure of the same run (its floor: what any
// page costs in this browser on this machine). "NO" by our cost is ours.
function judged(ours, floor, limit, format, { atLeast = false } = {}) {
  const meets = (v) => (v === null || v === undefined ? null : atLeast ? v >= limit : v <= limit);
  const over = ours === null || ours === undefined || floor === null || floor === undefined ? null : ours - floor;
  return {
    ours: format(ours),
    over: floor === undefined ? '—' : over === null ? '—' : (over >= 0 ? '+' : '−') + format(Math.abs(over)),
    byCost: floor === undefined ? meets(ours) : meets(over),
    absolute: meets(ours),
  };
}

function figureRows(rate, r, runs, restMs) {
  const cpu = rate + 'x';
  const cold = (key, field) => median((r.cold[key] || []).map((c) => c[field]));
  const second = (key, field) => (r.second[key] ? median(r.second[key].map((c) => c[field])) : null);
  const s = (key) => r.session[key] || null;
  const touch = Object.fromEntries(PAGE_KEYS.map((key) => [key, s(key) ? touchFigures(s(key).touch) : null]));
  const ours = s('kuis');
  const rest = restMs / 1000 + ' s';
  const rows = [];
  // what, then per page the figure, a target, and how ours stands.
  const add = (what, values, format, target, verdict) => {
    rows.push([what, cpu, verdict ? verdict.ours : format(values.kuis), verdict ? verdict.over : '—',
               format(values.phaser), format(values.empty), target,
               verdict ? met(verdict.byCost) : '', verdict ? met(verdict.absolute) : '']);
  };
  const note = (what, kuis, phaser = '—', empty = '—') => rows.push([what, cpu, kuis, '', phaser, empty, '', '', '']);
  const per = (get) => Object.fromEntries(PAGE_KEYS.map((key) => [key, get(key)]));

  const start = per((k) => cold(k, 'firstFrameMs'));
  add('Navigation to the first picture on screen (ours: the loading screen), median of ' + runs, start, ms,
      '≤ ' + TARGETS.firstFrameMs + ' ms', judged(start.kuis, start.empty, TARGETS.firstFrameMs, ms));
  note('  our game\'s own first frame (the wasm\'s, in its place)', ms(cold('kuis', 'gameFrameMs')));
  const traced = r.trace;
  note('  one traced run: first picture on screen / presented by the compositor',
       traced ? ms(traced.firstFrameMs) + ' / ' + ms(traced.firstPresentedMs) : '—');
  const again = per((k) => second(k, 'firstFrameMs'));
  add('Second launch from the service worker, median of ' + runs, again,
      (v) => (v === null ? 'skipped' : ms(v)), '≤ ' + TARGETS.secondLaunchMs + ' ms',
      r.second.kuis ? judged(again.kuis, again.empty, TARGETS.secondLaunchMs, ms) : null);
  for (const network of r.networkTitles || []) {
    const n = r.networks[network.key] || {};
    const of = (k, field) => median((n[k] || []).map((c) => c[field]));
    const screen = per((k) => of(k, 'screenMs'));
    const limit = TARGETS.networkScreenMs[network.key];
    add('On ' + network.title + ': the first picture on screen, median of ' + runs, screen, ms,
        '≤ ' + limit + ' ms', judged(screen.kuis, screen.empty, limit, ms));
    add('  the menu reached (peers: their first frame)', per((k) => of(k, 'menuMs')), ms, '', null);
    add('  the whole game playable (the sounds decoded too)', per((k) => of(k, 'playableMs')), ms, '', null);
  }
  const restOf = (k, field) => (s(k) ? s(k).rest[field] : null);
  const restTask = per((k) => restOf(k, 'taskMs'));
  add('Main-thread time, ' + rest + ' resting on the menu', restTask, ms, '≤ ' + TARGETS.restTaskMs + ' ms',
      judged(restTask.kuis, restTask.empty, TARGETS.restTaskMs, ms));
  const count = (v) => (v === null || v === undefined ? '—' : String(Math.round(v)));
  const restFrames = per((k) => restOf(k, 'framesDrawn'));
  add('Frames drawn meanwhile', restFrames, count, '0', judged(restFrames.kuis, restFrames.empty, 0, count));
  const after = ours && ours.restAfterGame;
  note('  the same back on the menu after a game (music on)',
       !after ? '—' : after.skipped ? 'skipped' : ms(after.taskMs) + ', ' + after.framesDrawn + ' frames');
  const both = (k, field, format) => (s(k) ? format(s(k).loaded[field]) + ' / ' + format(s(k).played[field]) : '—');
  const most = (k, field) => (s(k) ? Math.max(s(k).loaded[field] || 0, s(k).played[field] || 0) : null);
  const wasm = judged(most('kuis', 'wasmBytes'), undefined, TARGETS.wasmBytes, mb);
  wasm.ours = both('kuis', 'wasmBytes', mb);
  rows.push(['Wasm memory, loaded / after a game', cpu, wasm.ours, '—', '—', '—', '≤ 16 MB', met(wasm.byCost),
             met(wasm.absolute)]);
  const heap = judged(most('kuis', 'heapBytes'), most('empty', 'heapBytes'), TARGETS.heapBytes, mb);
  rows.push(['JS heap after GC, loaded / after a game (peers: after the drags)', cpu, both('kuis', 'heapBytes', mb),
             heap.over, both('phaser', 'heapBytes', mb), both('empty', 'heapBytes', mb), '≤ 3 MB', met(heap.byCost),
             met(heap.absolute)]);
  const share = per((k) => (touch[k] ? touch[k].nextFrameShare : null));
  add('Touch moves drawn in the next animation frame', share, pct, '≥ 95 % (p95)',
      judged(share.kuis, undefined, TARGETS.nextFrameShare, pct, { atLeast: true }));
  const perTouch = (format) => Object.values(per((k) => (touch[k] ? format(touch[k]) : '—')));
  note('  touch sample to its frame drawn, p50 / p95', ...perTouch((t) => ms(t.msP50) + ' / ' + ms(t.msP95)));
  note('  of which the browser\'s delivery to the page, p50 / p95',
       ...perTouch((t) => ms(t.deliveryP50) + ' / ' + ms(t.deliveryP95)));
  note('  in the frame after the screen sent it', ...perTouch((t) => pct(t.nextFromEventShare)));
  note('  frames drawn per second while the finger moves',
       ...Object.values(per((k) => (s(k) && s(k).dragFps ? s(k).dragFps.toFixed(0) : '—'))));
  return { rows, touch };
}

const STEPS = [
  ['page (index.html) received', null, 'htmlEndMs'],
  ['scripts run (DOMContentLoaded)', null, 'domContentLoaded'],
  ['wasm compiled (compileStreaming)', 'compileStart', 'compileEnd'],
  ['core created (instantiate, runtime)', 'coreStart', 'coreEnd'],
  ['loading screen on screen (its mark)', null, 'firstFrameMs'],
  ['the movie booted (_kuis_boot)', 'bootStart', 'bootEnd'],
  ['screen fitted (_kuis_resize)', 'resizeStart', 'resizeEnd'],
  ['launched (_kuis_launch)', 'launchStart', 'launchEnd'],
  ['the game\'s first frame drawn (_kuis_draw)', 'drawStart', 'drawEnd'],
  ['the game\'s first frame on screen', null, 'gameFrameMs'],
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
  out.push(table(['figure', 'CPU', 'Kuis', 'Kuis over the empty page', 'Phaser 3', 'empty Canvas 2D', 'target',
                  'met by our own cost', 'met absolutely'], rows));
  out.push('');
  out.push('Each start-up and idle target is judged twice: on our own cost, our figure less the empty page\'s');
  out.push('of the same run (its floor: what any page costs in this browser, here), and on our figure itself.');
  out.push('First picture: the page\'s performance.now() at the animation frame that shows its first picture');
  out.push('(ours at its start URL: the loading screen index.html draws, by its kuis-loading-screen mark; the');
  out.push('peers their first frame, recorded the same way), each in a fresh browser. On the emulated networks');
  out.push('(CDP Network.emulateNetworkConditions, fresh browsers, nothing cached) the first picture is the');
  out.push('first contentful paint of each page.');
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
