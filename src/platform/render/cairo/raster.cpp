/*
 * Runs paint twice: once into a recording surface to learn where its ink lies, then into an image
 * cut to that area. The returned Raster owns its cairo surface, and a move hands that surface
 * over. No ink, or an unusable scale, gives a Raster whose surface is null.
 */
#include "platform/render/cairo/raster.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace kuis {

// Nulling the source's surface keeps its destructor from freeing the same image again.
Raster::Raster(Raster&& other) noexcept
    : surface(std::exchange(other.surface, nullptr)),
      width(other.width),
      height(other.height),
      left(other.left),
      top(other.top) {}

Raster& Raster::operator=(Raster&& other) noexcept {
  // Without this test, self-assignment would free the surface and keep a dangling pointer.
  if (this != &other) {
    if (surface != nullptr) cairo_surface_destroy(surface);
    surface = std::exchange(other.surface, nullptr);
    width = other.width;
    height = other.height;
    left = other.left;
    top = other.top;
  }
  return *this;
}

Raster::~Raster() {
  if (surface != nullptr) cairo_surface_destroy(surface);
}

Raster rasterise(const std::function<void(Canvas&)>& paint, double scale, CairoImages* images) {
  Raster raster;
  if (!(scale > 0)) return raster;
  // Measure the ink by recording the drawing at the target scale, then draw it
  // again for real: replaying a recording could resample it.
  cairo_surface_t* recording = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, nullptr);
  {
    cairo_t* cr = cairo_create(recording);
    cairo_scale(cr, scale, scale);
    CairoCanvas canvas(cr, images);
    paint(canvas);
    cairo_destroy(cr);
  }
  double x = 0, y = 0, w = 0, h = 0;
  cairo_recording_surface_ink_extents(recording, &x, &y, &w, &h);
  cairo_surface_destroy(recording);
  if (!(w > 0 && h > 0) || !std::isfinite(x + y + w + h)) return raster;
  // Pictures far larger than any screen are cut to a sane size rather than
  // allocated whole.
  constexpr double kLimit = 8192;
  // Ink from 2.3 to 7.7 gives x0 = 1 and x1 = 9: an image 8 wide with left = 1.
  const double x0 = std::max(std::floor(x) - 1, -kLimit);
  const double y0 = std::max(std::floor(y) - 1, -kLimit);
  const double x1 = std::min(std::ceil(x + w) + 1, kLimit);
  const double y1 = std::min(std::ceil(y + h) + 1, kLimit);
  // Ink wholly beyond the limit ends here: if it starts at 9000, x0 is 8999 but x1 is 8192.
  if (x1 <= x0 || y1 <= y0) return raster;
  raster.left = static_cast<int>(x0);
  raster.top = static_cast<int>(y0);
  raster.width = static_cast<int>(x1 - x0);
  raster.height = static_cast<int>(y1 - y0);
  raster.surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, raster.width, raster.height);
  cairo_t* cr = cairo_create(raster.surface);
  // Set before the scale, the shift counts in pixels: at scale 2, x = 3 lands on 6 - x0.
  cairo_translate(cr, -x0, -y0);
  cairo_scale(cr, scale, scale);
  {
    CairoCanvas canvas(cr, images);
    paint(canvas);
  }
  cairo_destroy(cr);
  // Drawing still pending must reach the pixels before they are read directly.
  cairo_surface_flush(raster.surface);
  return raster;
}

}  // namespace kuis
