// What the benchmark watches inside a page, installed as an init script
// before the page's own scripts: each animation-frame callback and whether
// it drew a frame, the timers and animation frames the page asks for, and
// the touch samples it receives. The page's own record of its frames is
// window.kuisInspect (ours) or window.benchPage (the peers); both have
// framesDrawn and lastFrameMs.
'use strict';

function installProbe() {
  const probe = {
    recording: false,
    rafCalls: 0,
    timeoutCalls: 0,
    samples: [],  // touch samples: {t: event time, handled: when the page got it}
    draws: [],    // frames drawn: {ts: the frame's time, start, drawnAt}
    frameTimes: [],
  };
  Object.defineProperty(window, '__benchProbe', { value: probe });
  const record = () => window.kuisInspect || window.benchPage || null;

  const nativeRaf = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = function requestAnimationFrame(callback) {
    probe.rafCalls++;
    return nativeRaf((ts) => {
      const page = record();
      const before = page ? page.framesDrawn : 0;
      const start = performance.now();
      try {
        callback(ts);
      } finally {
        const after = record();
        if (probe.recording && after && after.framesDrawn > before) {
          probe.draws.push({ ts, start, drawnAt: after.lastFrameMs });
        }
        if (probe.recording && probe.frameTimes[probe.frameTimes.length - 1] !== ts) probe.frameTimes.push(ts);
      }
    });
  };

  // The display's frame interval, from frames that the page does not see.
  probe.frameInterval = (count = 30) => new Promise((resolve) => {
    const times = [];
    const step = (ts) => {
      times.push(ts);
      if (times.length <= count) nativeRaf(step);
      else resolve((times[count] - times[0]) / count);
    };
    nativeRaf(step);
  });

  const nativeSetTimeout = window.setTimeout.bind(window);
  window.setTimeout = function setTimeout(...args) {
    probe.timeoutCalls++;
    return nativeSetTimeout(...args);
  };

  window.addEventListener('pointermove', (event) => {
    if (!probe.recording || event.pointerType !== 'touch') return;
    const handled = performance.now();
    const coalesced = event.getCoalescedEvents ? event.getCoalescedEvents() : [];
    for (const sample of coalesced.length > 0 ? coalesced : [event]) {
      probe.samples.push({ t: sample.timeStamp, handled });
    }
  }, { capture: true });
}

module.exports = { installProbe };
