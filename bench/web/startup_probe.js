// Times the steps of our page's start-up from inside it, installed as an init
// script: compiling and instantiating the wasm module, creating the core,
// booting the movie, launching and the game's first draw. It wraps the globals the host calls (WebAssembly.compileStreaming
// and instantiate, createKuisCore) and the core's calls; each wrapper only
// reads performance.now().
'use strict';

function installStartupProbe() {
  const phases = {};
  Object.defineProperty(window, '__benchStartup', { value: phases });
  const timed = (name, call) => async (...args) => {
    phases[name + 'Start'] = performance.now();
    try {
      return await call(...args);
    } finally {
      phases[name + 'End'] = performance.now();
    }
  };
  if (window.WebAssembly) {
    const { compileStreaming, instantiate } = WebAssembly;
    if (compileStreaming) WebAssembly.compileStreaming = timed('compile', compileStreaming.bind(WebAssembly));
    WebAssembly.instantiate = timed('instantiate', instantiate.bind(WebAssembly));
  }
  // The core's exports are lazy stubs that put the real export in their place
  // on their first call; the wrapper puts itself back, and times the first
  // call that counts (for a draw, one that drew: the first frame).
  const wrap = (core, name, phase, counts = () => true) => {
    let call = core[name];
    if (typeof call !== 'function') return;
    const wrapper = function (...args) {
      const start = performance.now();
      const result = call.apply(this, args);
      const end = performance.now();
      if (core[name] !== wrapper) {
        call = core[name];
        core[name] = wrapper;
      }
      if (phases[phase + 'Start'] === undefined && counts(result)) {
        phases[phase + 'Start'] = start;
        phases[phase + 'End'] = end;
      }
      return result;
    };
    core[name] = wrapper;
  };
  let factory;
  Object.defineProperty(window, 'createKuisCore', {
    configurable: true,
    get: () => factory,
    set(create) {
      factory = typeof create !== 'function' ? create : async (module) => {
        phases.coreStart = performance.now();
        const core = await create(module);
        phases.coreEnd = performance.now();
        wrap(core, '_kuis_boot', 'boot');
        wrap(core, '_kuis_resize', 'resize');
        wrap(core, '_kuis_launch', 'launch');
        wrap(core, '_kuis_draw', 'draw', (drew) => Boolean(drew));
        return core;
      };
    },
  });
  document.addEventListener('DOMContentLoaded', () => { phases.domContentLoaded = performance.now(); });
}

module.exports = { installStartupProbe };
