// The codes the wasm module and the page's JS host (host/page/) share: a
// number means the same on both sides of web_host.h and web_main.cpp's
// exports. The page's side is written from this file when the host is
// bundled (tools/web/boundary_constants.js), so it holds only constants in
// the plain forms that tool reads, and static_asserts.
#pragma once

#include "platform/interfaces/lifecycle.h"

namespace kuis::web {

// kuis_pointer's phases.
inline constexpr int kPointerDown = 0;
inline constexpr int kPointerMove = 1;
inline constexpr int kPointerUp = 2;
inline constexpr int kPointerCancel = 3;

// kuis_key's code for the phone's back key: Escape and the back gesture.
inline constexpr int kBackKeyCode = 4;
static_assert(kBackKeyCode == kKeyBack);

// kuis_host_path_make's segments: this many doubles each, an op and then
// six coordinates (move and line use two, cubic six, close none).
inline constexpr int kPathSegmentDoubles = 7;
inline constexpr int kPathMoveTo = 0;
inline constexpr int kPathLineTo = 1;
inline constexpr int kPathCubicTo = 2;
inline constexpr int kPathClose = 3;

// kuis_host_text_fill's alignments.
inline constexpr int kAlignLeft = 0;
inline constexpr int kAlignCenter = 1;
inline constexpr int kAlignRight = 2;

// kuis_host_sound_play: whether the page can play sound at all.
inline constexpr int kSoundUnavailable = 0;
inline constexpr int kSoundStarted = 1;

// kuis_host_storage_get and kuis_host_storage_set.
inline constexpr int kStorageFound = 1;
inline constexpr int kStorageNoItem = 0;
inline constexpr int kStorageWritten = 0;
inline constexpr int kStorageFailed = -1;
// An item too large to be the game's (over the same cap as the desktop's
// files): it is there, it is not read, and a write may replace it.
inline constexpr int kStorageRefused = 2;
inline constexpr int kStorageMaxItemBytes = 65536;
// Every item the game keeps is named this and its file's name, so that other
// things on the same origin keep theirs.
inline constexpr char kStoragePrefix[] = "kuis/";

// kuis_inspect_visible.
inline constexpr int kInspectHidden = 0;
inline constexpr int kInspectVisible = 1;
inline constexpr int kInspectNotOnStage = -1;

}  // namespace kuis::web
