// The functions the wasm module imports from the page (web_host.h). Each
// hands its call on to the page's host object, Module.host (page/boot.js),
// turning pointers into strings and arrays; nothing else lives here, not even
// a code of the boundary (those are web_boundary.h's, on the host's side).
mergeInto(LibraryManager.library, {
  kuis_host_canvas_reset: function () { Module.host.canvasReset(); },
  kuis_host_canvas_save: function () { Module.host.save(); },
  kuis_host_canvas_restore: function () { Module.host.restore(); },
  kuis_host_canvas_transform: function (a, b, c, d, e, f) { Module.host.ctx.transform(a, b, c, d, e, f); },
  kuis_host_canvas_alpha: function (alpha) { Module.host.ctx.globalAlpha *= alpha; },
  kuis_host_canvas_clip: function (x, y, w, h) { Module.host.clipRect(x, y, w, h); },
  kuis_host_canvas_fill_rect: function (x, y, w, h, rgba) { Module.host.fillRect(x, y, w, h, rgba >>> 0); },
  kuis_host_path_make: function (segments, count) { return Module.host.pathMake(HEAPF64, segments >> 3, count); },
  kuis_host_path_fill: function (path, rgba) { Module.host.pathFill(path, rgba >>> 0); },
  kuis_host_path_stroke: function (path, rgba, width) { Module.host.pathStroke(path, rgba >>> 0, width); },
  kuis_host_path_release: function (path) { Module.host.pathRelease(path); },
  kuis_host_path_fill_once: function (segments, count, rgba) {
    Module.host.pathFillOnce(HEAPF64, segments >> 3, count, rgba >>> 0);
  },
  kuis_host_path_stroke_once: function (segments, count, rgba, width) {
    Module.host.pathStrokeOnce(HEAPF64, segments >> 3, count, rgba >>> 0, width);
  },
  kuis_host_text_fill: function (text, length, x, y, size, bold, align, rgba) {
    Module.host.textFill(UTF8ToString(text, length), x, y, size, bold, align, rgba >>> 0);
  },
  kuis_host_text_measure: function (text, length, size, bold) {
    return Module.host.textMeasure(UTF8ToString(text, length), size, bold);
  },
  kuis_host_image_draw: function (path, length, x, y, w, h) {
    Module.host.imageDraw(UTF8ToString(path, length), x, y, w, h);
  },

  kuis_host_now: function () { return Module.host.now(); },
  kuis_host_wake_at: function (time) { Module.host.wakeAt(time); },
  kuis_host_request_draw: function () { Module.host.requestDraw(); },

  kuis_host_sound_play: function (channel, asset) { return Module.host.soundPlay(channel, asset); },
  kuis_host_sound_stop_all: function () { Module.host.soundStopAll(); },
  kuis_host_sound_volume: function (volume) { Module.host.soundVolume(volume); },
  kuis_host_sound_mute: function (muted) { Module.host.soundMute(muted !== 0); },
  kuis_host_vibrate: function (ms) { Module.host.vibrate(ms); },
  kuis_host_describe: function (text, length) { Module.host.describe(UTF8ToString(text, length)); },

  kuis_host_storage_get__deps: ['malloc'],
  kuis_host_storage_get: function (key, keyLength, data, length) {
    var item = Module.host.storageGet(UTF8ToString(key, keyLength));
    var bytes = item.bytes || new Uint8Array(0);
    var ptr = _malloc(bytes.length + 1);
    HEAPU8.set(bytes, ptr);
    HEAP32[data >> 2] = ptr;
    HEAP32[length >> 2] = bytes.length;
    return item.status;
  },
  kuis_host_storage_set__deps: ['malloc'],
  kuis_host_storage_set: function (key, keyLength, bytes, length, error, errorLength) {
    var done = Module.host.storageSet(UTF8ToString(key, keyLength), HEAPU8.slice(bytes, bytes + length));
    if (done.bytes) {
      var ptr = _malloc(done.bytes.length + 1);
      HEAPU8.set(done.bytes, ptr);
      HEAP32[error >> 2] = ptr;
      HEAP32[errorLength >> 2] = done.bytes.length;
    }
    return done.status;
  },
  kuis_host_storage_persist: function () { Module.host.storagePersist(); },

  kuis_host_keep_awake: function () { Module.host.keepAwake(); },
  kuis_host_exit: function () { Module.host.exit(); },
  kuis_host_log: function (line, length) { Module.host.log(UTF8ToString(line, length)); },
  kuis_host_fail: function (why, length) { Module.host.fail(UTF8ToString(why, length)); },
});
