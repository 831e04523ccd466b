// Rasterising a drawing at a given scale into an image just large enough for
// its ink, for renderers that compose cached images (the desktop's textures).
#pragma once

#include <cairo.h>

#include <functional>

#include "platform/render/cairo/cairo_canvas.h"
#include "platform/render/canvas.h"

namespace kuis {

// An antialiased image of a drawing: premultiplied ARGB32 pixels, and where
// the drawing's own origin lies in them.
struct Raster {
  cairo_surface_t* surface = nullptr;  // owned; null when nothing was drawn
  int width = 0, height = 0;
  // Pixel (0, 0) of the image lies at (left, top) in the drawing's units x scale.
  int left = 0, top = 0;

  Raster() = default;
  Raster(Raster&& other) noexcept;
  Raster& operator=(Raster&& other) noexcept;
  Raster(const Raster&) = delete;
  Raster& operator=(const Raster&) = delete;
  ~Raster();
};

// Draws paint's output, scaled by scale, into an image that covers its ink
// with a pixel to spare all round. paint may run more than once.
Raster rasterise(const std::function<void(Canvas&)>& paint, double scale, CairoImages* images);

}  // namespace kuis
