// The page's side of the browser back end: the functions that the JS host
// (host/host_library.js, which hands each call on to host/page/) gives the
// wasm module. Strings are UTF-8, passed as pointer and length; colours are
// 0xRRGGBBAA; coordinates of the canvas are device pixels. The codes these
// calls take and return are web_boundary.h's.
#pragma once

#include <cstdint>

extern "C" {

// Canvas 2D. The transform and alpha are the context's, under save/restore.
void kuis_host_canvas_reset();
void kuis_host_canvas_save();
void kuis_host_canvas_restore();
void kuis_host_canvas_transform(double a, double b, double c, double d, double e, double f);
void kuis_host_canvas_alpha(double alpha);
void kuis_host_canvas_clip(double x, double y, double w, double h);
void kuis_host_canvas_fill_rect(double x, double y, double w, double h, std::uint32_t rgba);
// A Path2D made once from count segments of kPathSegmentDoubles each (a
// kPath op, then six coordinates), kept until released; the handle is never 0.
int kuis_host_path_make(const double* segments, int count);
void kuis_host_path_fill(int path, std::uint32_t rgba);
void kuis_host_path_stroke(int path, std::uint32_t rgba, double width);
void kuis_host_path_release(int path);
// A path drawn once from its segments, and not kept.
void kuis_host_path_fill_once(const double* segments, int count, std::uint32_t rgba);
void kuis_host_path_stroke_once(const double* segments, int count, std::uint32_t rgba,
                                double width);
// align: kAlignLeft, kAlignCenter or kAlignRight.
void kuis_host_text_fill(const char* text, int length, double x, double y, double size, int bold,
                         int align, std::uint32_t rgba);
double kuis_host_text_measure(const char* text, int length, double size, int bold);
void kuis_host_image_draw(const char* path, int length, double x, double y, double w, double h);

// The game's clock in milliseconds: the page's, less the time it was hidden.
double kuis_host_now();
// Wake the module (kuis_run) at this time of the game's clock; a negative
// time cancels the wake.
void kuis_host_wake_at(double time);
// Call kuis_draw at the next animation frame.
void kuis_host_request_draw();

// Sound: a pass of the movie's sound number asset on a new channel. Returns
// kSoundUnavailable if it cannot play at all (no audio); later
// kuis_sound_ended or kuis_sound_failed tells how the pass ended.
int kuis_host_sound_play(int channel, int asset);
void kuis_host_sound_stop_all();
void kuis_host_sound_volume(double volume);
// Silences every sound (muted 1) or lets them be heard again (0), the master
// volume kept apart.
void kuis_host_sound_mute(int muted);
// A pulse of the device's vibration, where it has one.
void kuis_host_vibrate(int ms);
// What the screen shows, in words: the canvas's accessible name, read out.
void kuis_host_describe(const char* text, int length);

// Storage of the page. get returns kStorageFound with the bytes,
// kStorageNoItem, or kStorageFailed with the reason; set returns
// kStorageWritten, or kStorageFailed with the reason. What comes back in
// *data was allocated with malloc; the caller frees it.
int kuis_host_storage_get(const char* key, int keyLength, char** data, int* length);
int kuis_host_storage_set(const char* key, int keyLength, const char* bytes, int length,
                          char** error, int* errorLength);
// Ask the browser to keep the page's storage (once the game has data worth keeping).
void kuis_host_storage_persist();

// Lifecycle.
void kuis_host_keep_awake();
void kuis_host_exit();
void kuis_host_log(const char* line, int length);
// Something went wrong that the game cannot go on from: the page shows a
// plain message instead of the game, and the console says why.
void kuis_host_fail(const char* why, int length);
}
