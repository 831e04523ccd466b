// The page's host for the game's wasm module: it maps the page's Canvas 2D,
// Web Audio, pointer events, localStorage, Screen Wake Lock, history and
// visibility onto the calls the module makes (host_library.js) and takes
// (web_main.cpp). No rule of the game lives here.
//
// The page does work only when something happens: input, the one timer set
// for the module's next due event, an animation frame asked for because the
// picture changed, a sound that ended. While the page is hidden the game's
// clock stands still, and nothing runs.
'use strict';

(() => {
  const site = window.kuisSite;
  const inspecting = new URLSearchParams(location.search).has('inspect');
  const canvas = document.getElementById('game');
  const logLines = [];
  const BACK_KEY = 4;  // kKeyBack: the phone's back key
  const STORAGE_PREFIX = 'kuis/';

  let core = null;       // the wasm module, once booted
  let running = false;   // launched and not ended
  let firstFrameMs = null;
  let lastFrameMs = null;
  let framesDrawn = 0;

  // ---- Errors -------------------------------------------------------------

  // A plain message instead of the game; the console says what failed.
  function showMessage(text, detail) {
    console.error('kuis: ' + detail);
    running = false;
    clearTimeout(wake.timer);
    document.getElementById('message-text').textContent = text;
    document.getElementById('message').classList.add('shown');
    canvas.style.visibility = 'hidden';
  }
  document.getElementById('retry').addEventListener('click', () => location.reload());

  class LoadError extends Error {
    constructor(file, why) {
      super(file + ': ' + why);
      this.file = file;
    }
  }

  // The file's response, from the fetch the page started early if it did.
  async function fetchOk(file, early) {
    let response;
    try {
      response = await (early || fetch(file));
    } catch (error) {
      throw new LoadError(file, 'cannot be fetched (' + error.message + ')');
    }
    if (!response.ok) throw new LoadError(file, 'HTTP ' + response.status + ' ' + response.statusText);
    return response;
  }

  // ---- Clock and wakes ----------------------------------------------------

  // The game's clock: the page's, less every stretch it spent hidden.
  const clock = {
    hiddenTotal: 0,
    hiddenAt: null,
    now() {
      return (this.hiddenAt !== null ? this.hiddenAt : performance.now()) - this.hiddenTotal;
    },
  };

  // One timer, for the module's next due event.
  const wake = {
    at: -1,
    timer: 0,
    set(time) {
      clearTimeout(this.timer);
      this.timer = 0;
      this.at = time;
      if (time < 0 || clock.hiddenAt !== null || !running) return;
      this.timer = setTimeout(() => {
        this.timer = 0;
        if (running) core._kuis_wake();
      }, Math.max(0, time - clock.now()));
    },
  };

  let drawAsked = false;
  function requestDraw() {
    if (drawAsked || clock.hiddenAt !== null || !core) return;
    drawAsked = true;
    requestAnimationFrame(() => drawFrame(true));
  }
  // Draws what changed, in an animation frame or at once (after a resize).
  // The first frame counts as on screen from the animation frame that shows it.
  function drawFrame(inAnimationFrame = false) {
    if (inAnimationFrame) drawAsked = false;
    if (!running || !core._kuis_draw()) return;
    framesDrawn++;
    lastFrameMs = performance.now();
    if (firstFrameMs !== null || firstFrameMs === undefined) return;
    canvas.style.visibility = 'visible';
    firstFrameMs = undefined;  // drawn, not yet shown
    const shown = () => {
      firstFrameMs = performance.now();
      // For field measurement and benchmarks, with or without ?inspect.
      performance.mark('kuis-first-frame', { startTime: firstFrameMs });
      afterFirstFrame();
    };
    if (inAnimationFrame) shown();
    else requestAnimationFrame(shown);
  }

  // ---- Drawing ------------------------------------------------------------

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
  const paths = [null];  // handle 0 is none
  const images = new Map();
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
  const ALIGN = ['left', 'center', 'right'];
  // What every frame draws with. A new size of the backing store resets the
  // context, and these with it.
  function contextDefaults() {
    // As the desktop draws text: no kerning, an alphabetic baseline.
    ctx.fontKerning = 'none';
    ctx.textBaseline = 'alphabetic';
    ctx.lineJoin = 'round';
    ctx.lineCap = 'round';
    font = ctx.font;
    fontStack.length = 0;
  }
  contextDefaults();

  const canvasHost = {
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
    pathMake(segments) {
      const path = new Path2D();
      for (let i = 0; i < segments.length; i += 7) {
        const s = segments;
        switch (s[i]) {
          case 0: path.moveTo(s[i + 1], s[i + 2]); break;
          case 1: path.lineTo(s[i + 1], s[i + 2]); break;
          case 2: path.bezierCurveTo(s[i + 1], s[i + 2], s[i + 3], s[i + 4], s[i + 5], s[i + 6]); break;
          default: path.closePath(); break;
        }
      }
      paths.push(path);
      return paths.length - 1;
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
    textFill(text, x, y, size, bold, align, rgba) {
      setFont(size, bold);
      ctx.textAlign = ALIGN[align];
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
        image.onload = () => core && core._kuis_resize && relayout();
        image.onerror = () => console.warn('kuis: ' + file + ': cannot be drawn');
        image.src = file;
        images.set(file, image);
      }
      if (image.complete && image.naturalWidth > 0) ctx.drawImage(image, x, y, w, h);
    },
  };

  // ---- The screen ---------------------------------------------------------

  const safeProbe = document.getElementById('safe');
  function relayout() {
    if (!core) return;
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
    core._kuis_resize(width, height, ratio, pixelWidth, pixelHeight, inset('Left'), inset('Top'),
                      inset('Right'), inset('Bottom'));
    // The canvas may have lost its pixels: draw at once, not a frame later.
    if (running) drawFrame();
  }
  let ratioQuery = null;
  function watchPixelRatio() {
    if (ratioQuery) ratioQuery.removeEventListener('change', onRatioChange);
    ratioQuery = matchMedia('(resolution: ' + (window.devicePixelRatio || 1) + 'dppx)');
    ratioQuery.addEventListener('change', onRatioChange);
  }
  function onRatioChange() {
    watchPixelRatio();
    relayout();
  }

  // ---- Input --------------------------------------------------------------

  const DOWN = 0, MOVE = 1, UP = 2, CANCEL = 3;
  const pointersDown = new Set();
  canvas.addEventListener('pointerdown', (event) => {
    if (!running || (event.pointerType === 'mouse' && event.button !== 0)) return;
    event.preventDefault();
    audio.unlock();
    try {
      canvas.setPointerCapture(event.pointerId);
    } catch (error) {
      // A pointer that is already gone cannot be captured; it still counts.
    }
    pointersDown.add(event.pointerId);
    core._kuis_pointer(DOWN, event.pointerId, event.clientX, event.clientY);
  });
  canvas.addEventListener('pointermove', (event) => {
    if (!running || !pointersDown.has(event.pointerId)) return;
    // Every sampled point, not one per animation frame.
    const samples = event.getCoalescedEvents ? event.getCoalescedEvents() : [];
    for (const sample of samples.length > 0 ? samples : [event]) {
      core._kuis_pointer(MOVE, event.pointerId, sample.clientX, sample.clientY);
    }
  });
  function pointerEnded(phase) {
    return (event) => {
      if (!pointersDown.delete(event.pointerId) || !running) return;
      core._kuis_pointer(phase, event.pointerId, event.clientX, event.clientY);
    };
  }
  canvas.addEventListener('pointerup', pointerEnded(UP));
  // A lifted finger is the player's first real touch of the page, which the
  // browser needs before it plays sound or keeps a history entry.
  canvas.addEventListener('pointerup', () => {
    if (!running) return;
    audio.unlock();
    guardHistory(true);
  });
  canvas.addEventListener('pointercancel', pointerEnded(CANCEL));
  canvas.addEventListener('lostpointercapture', pointerEnded(CANCEL));
  for (const type of ['contextmenu', 'selectstart', 'dragstart', 'gesturestart', 'dblclick']) {
    document.addEventListener(type, (event) => event.preventDefault());
  }
  // Pinch and double-tap zoom, and pull-to-refresh, on browsers that start
  // them from touch events despite touch-action.
  document.addEventListener('touchmove', (event) => event.preventDefault(), { passive: false });

  window.addEventListener('keydown', (event) => {
    if (!running) return;
    audio.unlock();
    // Escape is the back key; other keys go by their codes.
    if (core._kuis_key(event.key === 'Escape' ? BACK_KEY : event.keyCode)) event.preventDefault();
  });

  // The back gesture: an entry of ours on top of the page's, so that going
  // back reaches the game as the back key instead of leaving the page.
  // Browsers let going back skip an entry pushed before the player touched
  // the page, so the entry is pushed again once the player has.
  let guardedAfterTouch = false;
  function guardHistory(touched = false) {
    if (touched) {
      if (guardedAfterTouch) return;
      guardedAfterTouch = true;
      history.pushState({ kuis: true }, '');
    } else if (!(history.state && history.state.kuis)) {
      history.pushState({ kuis: true }, '');
    }
  }
  window.addEventListener('popstate', () => {
    if (!running) return;
    if (core._kuis_key(BACK_KEY)) {
      history.pushState({ kuis: true }, '');
    } else {
      history.back();  // the app ended: leave as the player asked
    }
  });

  // ---- Sound --------------------------------------------------------------

  const audio = {
    context: null,
    broken: false,  // no Web Audio, or it failed to start
    offline: undefined,
    gain: null,
    buffers: [],     // per asset: an AudioBuffer, null while loading, false if it failed
    waiting: new Map(),  // channel -> asset, to start once decoded and unlocked
    sources: new Map(),  // channel -> playing AudioBufferSourceNode
    unlocked: false,
    volume: 1,

    // The context is made at the first sound or the first touch, not before:
    // on some systems opening the output takes a while, and nothing sounds
    // before the menu anyway.
    open() {
      if (this.context || this.broken) return this.context;
      const Context = window.AudioContext || window.webkitAudioContext;
      if (!Context) {
        this.broken = true;
        console.warn('kuis: sound off: this browser has no Web Audio');
        return null;
      }
      try {
        this.context = new Context();
        this.gain = this.context.createGain();
        this.gain.gain.value = this.volume;
        // Above a level of 1.0 the mix would clip: a limiter holds it under
        // full scale instead.
        const limiter = this.context.createDynamicsCompressor();
        limiter.threshold.value = -1;
        limiter.knee.value = 0;
        limiter.ratio.value = 20;
        limiter.attack.value = 0.002;
        limiter.release.value = 0.15;
        this.gain.connect(limiter).connect(this.context.destination);
        // A browser that lets this page play at once (an installed app, a
        // site the player often plays) needs no touch first.
        if (this.context.state === 'running') this.unlocked = true;
        if (clock.hiddenAt !== null) this.context.suspend().catch(() => {});
      } catch (error) {
        this.broken = true;
        console.warn('kuis: sound off: ' + error.message);
        this.context = null;
      }
      return this.context;
    },
    // Sounds are decoded apart from the context that plays them.
    decoder() {
      if (this.offline === undefined) {
        const Offline = window.OfflineAudioContext || window.webkitOfflineAudioContext;
        try {
          this.offline = Offline ? new Offline(1, 1, 44100) : null;
        } catch (error) {
          this.offline = null;
        }
        if (!this.offline) console.warn('kuis: sound off: this browser cannot decode sounds');
      }
      return this.offline;
    },
    // Browsers keep audio locked until the player first touches the page,
    // and a touch grants that only when the finger lifts (a mouse button or
    // a key when pressed): each such event asks again until the audio runs.
    unlock() {
      if (!this.open()) return;
      if (this.context.state === 'suspended' && clock.hiddenAt === null) {
        this.context.resume().catch(() => {});
      }
      if (this.unlocked) return;
      this.unlocked = true;
      this.startWaiting();
    },
    startWaiting() {
      if (!this.unlocked) return;
      for (const [channel, asset] of [...this.waiting]) {
        if (this.buffers[asset]) {
          this.waiting.delete(channel);
          this.begin(channel, asset);
        }
      }
    },
    begin(channel, asset) {
      const source = this.context.createBufferSource();
      source.buffer = this.buffers[asset];
      source.connect(this.gain);
      source.onended = () => {
        if (this.sources.get(channel) !== source) return;  // stopped
        this.sources.delete(channel);
        if (running) core._kuis_sound_ended(channel);
      };
      this.sources.set(channel, source);
      source.start();
    },
    play(channel, asset) {
      if (!this.open() || this.buffers[asset] === false) return 0;
      this.waiting.set(channel, asset);
      this.startWaiting();
      return 1;
    },
    stopAll() {
      this.waiting.clear();
      const playing = [...this.sources.values()];
      this.sources.clear();
      for (const source of playing) {
        try {
          source.stop();
        } catch (error) {
          // Already ended.
        }
      }
    },
    setVolume(volume) {
      this.volume = volume;
      if (this.gain) this.gain.gain.value = volume;
    },
    decoded(asset, buffer) {
      this.buffers[asset] = buffer;
      this.startWaiting();
    },
    failed(asset, why) {
      console.warn('kuis: sound off for ' + site.sounds[asset].file + ': ' + why);
      this.buffers[asset] = false;
      for (const [channel, waitingAsset] of [...this.waiting]) {
        if (waitingAsset !== asset) continue;
        this.waiting.delete(channel);
        if (running) core._kuis_sound_failed(channel);
      }
    },
  };

  // The sounds load after the first frame; the loading screen counts their bytes.
  async function loadSounds() {
    const total = site.movieBytes + site.sounds.reduce((sum, s) => sum + s.bytes, 0);
    let loaded = site.movieBytes;
    const progress = () => running && core._kuis_load_progress(Math.min(loaded, total), total);
    await Promise.all(site.sounds.map(async (sound, asset) => {
      audio.buffers[asset] = null;
      let counted = 0;
      try {
        const response = await fetchOk(sound.file);
        const chunks = [];
        const reader = response.body.getReader();
        for (;;) {
          const { done, value } = await reader.read();
          if (done) break;
          chunks.push(value);
          counted += value.length;
          loaded += value.length;
          progress();
        }
        loaded += Math.max(0, sound.bytes - counted);  // a file shorter than the build said
        progress();
        const decoder = audio.decoder();
        if (!decoder) return;
        const bytes = new Uint8Array(counted);
        let at = 0;
        for (const chunk of chunks) {
          bytes.set(chunk, at);
          at += chunk.length;
        }
        const buffer = await decoder.decodeAudioData(bytes.buffer);
        audio.decoded(asset, buffer);
      } catch (error) {
        loaded += Math.max(0, sound.bytes - counted);
        progress();
        audio.failed(asset, error.message || String(error));
      }
    }));
  }

  // ---- Storage ------------------------------------------------------------

  const encoder = new TextEncoder();
  // Items hold bytes as one character per byte; anything else found there
  // (an item edited by hand) is taken as text.
  function itemBytes(item) {
    const bytes = new Uint8Array(item.length);
    for (let i = 0; i < item.length; i++) {
      const code = item.charCodeAt(i);
      if (code > 255) return encoder.encode(item);
      bytes[i] = code;
    }
    return bytes;
  }
  function bytesItem(bytes) {
    let item = '';
    for (let i = 0; i < bytes.length; i += 4096) {
      item += String.fromCharCode.apply(null, bytes.subarray(i, i + 4096));
    }
    return item;
  }
  function storageProblem(error) {
    const why = 'storage unavailable: ' + (error && error.name ? error.name + ': ' : '') +
                (error && error.message ? error.message : String(error));
    console.warn('kuis: ' + why);
    return encoder.encode(why);
  }
  const storageHost = {
    storageGet(key) {
      try {
        const item = window.localStorage.getItem(key);
        return item === null ? { status: 0 } : { status: 1, bytes: itemBytes(item) };
      } catch (error) {
        return { status: -1, bytes: storageProblem(error) };
      }
    },
    storageSet(key, bytes) {
      try {
        window.localStorage.setItem(key, bytesItem(bytes));
        return null;
      } catch (error) {
        return storageProblem(error);
      }
    },
    storagePersist() {
      if (navigator.storage && navigator.storage.persist) {
        navigator.storage.persist().then(
          (kept) => console.info('kuis: storage ' + (kept ? 'kept' : 'may be evicted by the browser')),
          (error) => console.info('kuis: storage persistence: ' + error.message));
      }
    },
  };

  // ---- Lifecycle ----------------------------------------------------------

  const awake = {
    wanted: false,
    lock: null,
    async take() {
      if (!this.wanted || this.lock || document.hidden || !('wakeLock' in navigator)) return;
      try {
        this.lock = await navigator.wakeLock.request('screen');
        this.lock.addEventListener('release', () => { this.lock = null; });
      } catch (error) {
        console.info('kuis: screen wake lock: ' + error.message);
      }
    },
    release() {
      this.wanted = false;
      if (this.lock) this.lock.release().catch(() => {});
      this.lock = null;
    },
  };

  // While hidden, the game's time stands still: no wakes, no frames, no sound.
  document.addEventListener('visibilitychange', () => {
    if (document.hidden) {
      if (clock.hiddenAt !== null) return;
      clock.hiddenAt = performance.now();
      clearTimeout(wake.timer);
      wake.timer = 0;
      if (audio.context) audio.context.suspend().catch(() => {});
    } else {
      if (clock.hiddenAt === null) return;
      clock.hiddenTotal += performance.now() - clock.hiddenAt;
      clock.hiddenAt = null;
      if (!running) return;
      if (audio.context && audio.unlocked) audio.context.resume().catch(() => {});
      awake.take();
      wake.set(wake.at);
      requestDraw();
    }
  });

  function exitApp() {
    running = false;
    clearTimeout(wake.timer);
    audio.stopAll();
    if (audio.context) audio.context.close().catch(() => {});
    awake.release();
    canvas.style.visibility = 'hidden';
    document.getElementById('goodbye').classList.add('shown');
    // An installed app closes its window where the browser lets it.
    if (matchMedia('(display-mode: standalone)').matches || matchMedia('(display-mode: fullscreen)').matches) {
      window.close();
    }
  }
  document.getElementById('again').addEventListener('click', () => location.reload());

  const host = Object.assign({}, canvasHost, storageHost, {
    now: () => clock.now(),
    wakeAt: (time) => wake.set(time),
    requestDraw,
    soundPlay: (channel, asset) => audio.play(channel, asset),
    soundStopAll: () => audio.stopAll(),
    soundVolume: (volume) => audio.setVolume(volume),
    keepAwake() {
      awake.wanted = true;
      awake.take();
    },
    exit: exitApp,
    log(line) {
      logLines.push(line);
      console.log('kuis: ' + line);
    },
    fail(why) {
      showMessage('Terjadi kesalahan di dalam permainan. Muat ulang halaman untuk bermain lagi.', why);
    },
  });

  // ---- Inspection, for tests (?inspect) ---------------------------------------

  function withName(name, call) {
    const length = core.lengthBytesUTF8(name) + 1;
    const pointer = core._malloc(length);
    core.stringToUTF8(name, pointer, length);
    try {
      return call(pointer);
    } finally {
      core._free(pointer);
    }
  }
  function installInspection() {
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
        return visible < 0 ? null : visible === 1;
      },
      bestScore() {
        const item = storageHost.storageGet(STORAGE_PREFIX + 'hasil.txt');
        return item.status === 1 ? new TextDecoder().decode(item.bytes) : null;
      },
      log: () => logLines.slice(),
      audioState: () => (audio.context ? audio.context.state : 'none'),
      get firstFrameMs() { return firstFrameMs === undefined ? null : firstFrameMs; },
      get framesDrawn() { return framesDrawn; },
      // Beyond the names other tools rely on: for benchmarks.
      get lastFrameMs() { return lastFrameMs; },
      wasmMemoryBytes: () => core.HEAPU8.length,
    };
  }

  // ---- Start --------------------------------------------------------------

  let firstFrameShown = null;
  const firstFrame = new Promise((resolve) => { firstFrameShown = resolve; });
  function afterFirstFrame() {
    firstFrameShown();
  }

  async function loadFont(file, weight) {
    try {
      const face = new FontFace('KuisSans', 'url(' + file + ')', { weight });
      document.fonts.add(await face.load());
    } catch (error) {
      console.warn('kuis: ' + file + ': the font did not load, texts use the system\'s: ' + error.message);
    }
  }

  async function compileCore() {
    const early = window.kuisEarly || {};
    const compiled = early.compiled && (await early.compiled);
    if (compiled) return compiled;
    const response = await fetchOk('kuis-core.wasm', early.wasm);
    try {
      return await WebAssembly.compileStreaming(response.clone());
    } catch (error) {
      // A server that does not send application/wasm.
      return WebAssembly.compile(await response.arrayBuffer());
    }
  }

  // Hands bytes to the module for the length of one call.
  function withBytes(bytes, call) {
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
    if (typeof WebAssembly !== 'object' || typeof createKuisCore !== 'function' || !site) {
      showMessage('Browser ini tidak bisa menjalankan Kuis. Coba browser yang lebih baru.',
                  typeof WebAssembly !== 'object' ? 'this browser has no WebAssembly'
                                                   : 'kuis-core.js did not load');
      return;
    }
    // What the first frame needs comes first: the module, the fonts and the
    // start movie (frame 1 alone). The whole movie comes while the loading
    // screen shows.
    let compiled, startMovie;
    try {
      [compiled, startMovie] = await Promise.all([
        compileCore(),
        fetchOk('kuis-start.json', (window.kuisEarly || {}).start).then((r) => r.arrayBuffer()),
        loadFont('kuis-sans.woff2', 'normal'),
        loadFont('kuis-sans-bold.woff2', 'bold'),
      ]);
      core = await createKuisCore({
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
    const wholeMovie = fetchOk('kuis.json').then((r) => r.arrayBuffer());
    wholeMovie.catch(() => {});  // reported where it is awaited
    const unplayable = (file, problem) =>
      showMessage('Berkas permainan rusak (' + file + ').', core.UTF8ToString(problem));
    let problem = withBytes(siteFiles(), (files, filesLength) =>
      withBytes(new Uint8Array(startMovie), (text, length) =>
        core._kuis_preview(text, length, files, filesLength)));
    if (problem) return unplayable('kuis-start.json', problem);
    if (inspecting) installInspection();
    guardHistory();
    watchPixelRatio();
    window.addEventListener('resize', relayout);
    // A context the browser took back (its GPU memory, say, while the page
    // was in the background) comes back blank, with a context's defaults:
    // set ours again and draw the whole stage.
    canvas.addEventListener('contextrestored', () => {
      contextDefaults();
      relayout();
    });
    running = true;
    relayout();
    requestDraw();

    await firstFrame;
    await new Promise((resolve) => setTimeout(resolve, 0));  // let the frame go to the screen
    let movie;
    try {
      movie = new Uint8Array(await wholeMovie);
    } catch (error) {
      showMessage('Sebagian permainan gagal dimuat (kuis.json). Periksa sambungan internet, lalu coba lagi.',
                  error.message);
      return;
    }
    const seed = new Uint32Array(2);
    crypto.getRandomValues(seed);
    problem = withBytes(siteFiles(), (files, filesLength) =>
      withBytes(movie, (text, length) =>
        core._kuis_boot(text, length, files, filesLength, seed[0], seed[1])));
    if (problem) return unplayable('kuis.json', problem);
    const soundBytes = site.sounds.reduce((sum, s) => sum + s.bytes, 0);
    core._kuis_load_progress(site.movieBytes, site.movieBytes + soundBytes);
    core._kuis_launch();
    requestDraw();
    // The offline copy (sw.js) once the sounds are in, so that it fetches
    // nothing the page is still fetching.
    loadSounds().then(() => 'serviceWorker' in navigator && navigator.serviceWorker.register('sw.js'))
      .catch((error) => console.info('kuis: no offline copy: ' + error.message));
  }

  boot();
})();
