// Where a page's main thread spends a stretch of time, from a Chromium trace:
// the busy share of the stretch and the self time of each kind of trace event
// (an event's time less its children's), biggest first; and the wasm
// compilation done on other threads meanwhile. Also when the page's first
// frame was presented.
'use strict';

// Complete events of one thread, B/E pairs joined, sorted for nesting.
function completeEvents(events, pid, tid) {
  const out = [];
  const open = [];
  for (const e of events) {
    if (e.pid !== pid || e.tid !== tid) continue;
    if (e.ph === 'X' && typeof e.dur === 'number') out.push({ name: e.name, ts: e.ts, dur: e.dur });
    else if (e.ph === 'B') open.push(e);
    else if (e.ph === 'E' && open.length > 0) {
      const begin = open.pop();
      out.push({ name: begin.name, ts: begin.ts, dur: e.ts - begin.ts });
    }
  }
  return out.sort((a, b) => a.ts - b.ts || b.dur - a.dur);
}

// The page's main thread and its time origin: the navigation to url.
function pageOrigin(events, url) {
  const starts = events.filter((e) => e.name === 'navigationStart' && e.args && e.args.data &&
                                      String(e.args.data.documentLoaderURL || '').startsWith(url));
  if (starts.length === 0) throw new Error('the trace has no navigation to ' + url);
  const last = starts[starts.length - 1];
  return { pid: last.pid, tid: last.tid, ts: last.ts };
}

// When the page's compositor first presented a frame that began at or after
// fromMs and was presented at or after shownMs (page time): the end of its
// PipelineReporter in a PRESENTED state.
function presentedAfter(events, origin, fromMs, shownMs) {
  const from = origin.ts + fromMs * 1000;
  const begins = events.filter((e) => e.name === 'PipelineReporter' && e.ph === 'b' && e.pid === origin.pid &&
                                      e.ts >= from && e.args && e.args.frame_reporter &&
                                      String(e.args.frame_reporter.state).startsWith('STATE_PRESENTED'))
    .sort((a, b) => a.ts - b.ts);
  for (const begin of begins) {
    const id = JSON.stringify(begin.id2 || begin.id);
    const end = events.find((e) => e.name === 'PipelineReporter' && e.ph === 'e' && e.pid === origin.pid &&
                                   JSON.stringify(e.id2 || e.id) === id && e.ts >= begin.ts);
    if (end && end.ts >= origin.ts + shownMs * 1000) return (end.ts - origin.ts) / 1000;
  }
  return null;
}

// windows: {name: [fromMs, toMs]} in the page's performance.now() time;
// presented: {fromMs, shownMs} to look for the first frame presented: begun
// after the first draw started, presented after the page counted it shown.
function summarizeTrace(buffer, url, windows, presented = null, top = 14) {
  const events = JSON.parse(buffer.toString('utf8')).traceEvents;
  const origin = pageOrigin(events, url);
  const main = completeEvents(events, origin.pid, origin.tid);
  const summaries = {};
  for (const [name, [fromMs, toMs]] of Object.entries(windows)) {
    const from = origin.ts + fromMs * 1000;
    const to = origin.ts + toMs * 1000;
    // Each event's time inside the window counts for it and against its parent.
    const self = new Map();
    const stack = [];
    let busy = 0;
    for (const e of main) {
      const end = e.ts + e.dur;
      while (stack.length > 0 && stack[stack.length - 1].end <= e.ts) stack.pop();
      const inside = Math.max(0, Math.min(end, to) - Math.max(e.ts, from));
      self.set(e.name, (self.get(e.name) || 0) + inside);
      if (stack.length === 0) busy += inside;
      else self.set(stack[stack.length - 1].name, self.get(stack[stack.length - 1].name) - inside);
      stack.push({ name: e.name, end });
    }
    summaries[name] = { fromMs, toMs, busyMs: busy / 1000, selfMs: [], offThreadWasmMs: 0 };
    summaries[name].selfMs = [...self.entries()].filter(([, us]) => us > 0)
      .sort((a, b) => b[1] - a[1]).slice(0, top).map(([event, us]) => [event, us / 1000]);
    for (const e of events) {
      if (e.ph !== 'X' || e.tid === origin.tid || e.name !== 'wasm.ExecuteCompilationUnits') continue;
      summaries[name].offThreadWasmMs += Math.max(0, Math.min(e.ts + e.dur, to) - Math.max(e.ts, from)) / 1000;
    }
  }
  if (presented) summaries.firstPresentedMs = presentedAfter(events, origin, presented.fromMs, presented.shownMs);
  return summaries;
}

module.exports = { summarizeTrace };
