// An output of device pixels on cairo that keeps what was drawn on it, as the
// desktop's window surface and the browser's canvas do, and ways to compare
// two of them.
#pragma once

#include <cairo.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "platform/render/cairo/cairo_canvas.h"
#include "platform/render/cairo/picture_cache.h"
#include "support/channel_difference.h"

namespace kuis::testing {

class CairoOutput {
 public:
  // pictures, if given, keeps pictures as pixels as the desktop does.
  CairoOutput(int width, int height, CairoPictureCache* pictures = nullptr)
      : surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)),
        cr_(cairo_create(surface_)),
        canvas_(cr_, nullptr, pictures) {}
  ~CairoOutput() {
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
  }
  CairoOutput(const CairoOutput&) = delete;
  CairoOutput& operator=(const CairoOutput&) = delete;

  Canvas& canvas() { return canvas_; }
  cairo_surface_t* surface() {
    cairo_surface_flush(surface_);
    return surface_;
  }
  int width() const { return cairo_image_surface_get_width(surface_); }
  int height() const { return cairo_image_surface_get_height(surface_); }
  // 0xAARRGGBB, premultiplied (opaque wherever the frame is drawn); call
  // surface() once after drawing, before reading.
  std::uint32_t at(int x, int y) const {
    const unsigned char* data = cairo_image_surface_get_data(surface_);
    const int stride = cairo_image_surface_get_stride(surface_);
    return reinterpret_cast<const std::uint32_t*>(data + static_cast<std::size_t>(y) * stride)[x];
  }

 private:
  cairo_surface_t* surface_;
  cairo_t* cr_;
  CairoCanvas canvas_;
};

// Calls each(difference) with the channelDifference of the colours of every
// two pixels at one place in two image surfaces of the same size.
template <class Each>
void forEachColourDifference(cairo_surface_t* a, cairo_surface_t* b, Each&& each) {
  const int w = cairo_image_surface_get_width(a), h = cairo_image_surface_get_height(a);
  for (int y = 0; y < h; ++y) {
    const auto* ra = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(a) +
                                                            y * cairo_image_surface_get_stride(a));
    const auto* rb = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(b) +
                                                            y * cairo_image_surface_get_stride(b));
    for (int x = 0; x < w; ++x) each(channelDifference(ra[x] & 0xffffff, rb[x] & 0xffffff));
  }
}

// How many pixels differ by more than cairo's own noise, and where the first
// is; empty when none do. Cairo's antialiasing of an edge may come out a few
// levels apart with and without a clip; a missed redraw differs by far more.
inline std::string difference(CairoOutput& a, CairoOutput& b, int noise = 6) {
  if (a.width() != b.width() || a.height() != b.height()) return "the sizes differ";
  a.surface();
  b.surface();
  int differing = 0, firstX = -1, firstY = -1, worst = 0;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      const int delta = channelDifference(a.at(x, y), b.at(x, y));
      if (delta <= noise) continue;
      if (differing++ == 0) firstX = x, firstY = y;
      worst = std::max(worst, delta);
    }
  }
  if (differing == 0) return "";
  return std::to_string(differing) + " pixels differ, the first at (" + std::to_string(firstX) +
         ", " + std::to_string(firstY) + "), by up to " + std::to_string(worst);
}

}  // namespace kuis::testing
