// Writing straight into a 32-bit surface's pixels: fills and copies of
// rectangles, as SDL's own fills and same-format copies would write them,
// without a call into SDL per rectangle. For the window's surface under
// SDL's software renderer, whose queued draws must be flushed first.
#pragma once

#include <SDL.h>

#include <cstdint>

namespace kuis {

// The pixels of a 32-bit surface (locked, if it must be, by the caller).
struct SurfacePixels {
  std::uint8_t* data = nullptr;
  int pitch = 0;  // bytes from one row to the next
  int width = 0, height = 0;
  const SDL_PixelFormat* format = nullptr;

  // A 32-bit surface's pixels, or an empty one (data null) for any other or
  // one whose rows do not start on whole 4-byte words.
  static SurfacePixels of(SDL_Surface* surface);
  bool valid() const { return data != nullptr; }

  // Sets every pixel of rect, clipped to the surface, to pixel.
  void fill(const SDL_Rect& rect, std::uint32_t pixel) const;
  // Copies rect, clipped to the surface, from src: the pixels for rect's
  // top-left corner, srcPitch bytes from one row to the next.
  void copy(const SDL_Rect& rect, const std::uint32_t* src, int srcPitch) const;
  // Waits for the stores of fill and copy to reach memory before anyone else
  // (SDL, the X server) reads the surface.
  static void finish();
};

}  // namespace kuis
