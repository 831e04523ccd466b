// A tiny movie for the headless back end's tests, and a back end on it with a
// fresh storage directory.
//
//   24 frames a second (41.67 ms: it divides no whole second), 30 frames
//   section "menu" over 5-10; labels "depan" (5, in "menu") and "akhir" (30)
//   text_a  text field, frames 1-30, at (10, 10), box 0,0 50x20, text "x"
//   mc_a    clip, frames 1-30, at (50, 50), box -10,-10 20x20, named "on"
//   sounds  natural (1000 ms a pass), tring (600 ms)
#pragma once

#include <fstream>
#include <memory>
#include <string>

#include "platform/headless/headless_backend.h"
#include "platform/stage/movie_loader.h"
#include "support/temp_dir.h"

namespace kuis::testing {

inline constexpr const char* kHeadlessMovie = R"({
  "format": "kuis-movie", "version": 1,
  "stage": { "width": 100, "height": 100, "frameRate": 24, "frameCount": 30 },
  "sections": [ { "name": "menu", "first": 5, "last": 10 } ],
  "labels": [ { "name": "depan", "frame": 5, "section": "menu" },
              { "name": "akhir", "frame": 30 } ],
  "pictures": { "dot": [ { "circle": [0, 0, 5] } ], "lit": [ { "rect": [-10, -10, 20, 20] } ] },
  "placements": [
    { "name": "text_a", "kind": "text", "frames": [1, 30], "depth": 1, "x": 10, "y": 10,
      "bounds": [0, 0, 50, 20], "text": "x" },
    { "name": "mc_a", "kind": "clip", "frames": [1, 30], "depth": 2, "x": 50, "y": 50,
      "bounds": [-10, -10, 20, 20], "pictures": ["dot"], "named": { "on": "lit" } }
  ],
  "sounds": [ { "name": "natural", "file": "natural.wav", "durationMs": 1000 },
              { "name": "tring", "file": "tring.wav", "durationMs": 600 } ]
})";

class HeadlessFixture {
 public:
  HeadlessFixture() {
    std::ofstream(movieDir.path() / "natural.wav") << "RIFF";
    std::ofstream(movieDir.path() / "tring.wav") << "RIFF";
    movie = parseMovie(kHeadlessMovie, "headless.json", movieDir.path());
  }

  // A back end on the movie, storing into this fixture's directory.
  std::unique_ptr<HeadlessBackend> backend(HeadlessOptions options = {}) {
    options.storageDir = storageDir.path();
    return std::make_unique<HeadlessBackend>(movie, options);
  }

  TempDir movieDir, storageDir;
  std::shared_ptr<const Movie> movie;
};

}  // namespace kuis::testing
