/*
 * Each present fetches the window's surface, has the compositor draw through cairo what changed,
 * and hands the repainted rectangles to SDL. Cairo draws in the surface's own memory where the
 * pixel layouts agree, and otherwise in a shadow image that is then copied across. Partial
 * repaints rely on the earlier frame still being in the pixels, so a new surface, a new shadow or
 * a failed update invalidates the compositor.
 */
#include "platform/sdl/sdl_window_painter.h"

#include <string>
#include <utility>

namespace kuis {

namespace {

// The casts drop fractions (10.9 becomes 10), so a rectangle comes through exactly only if it lies
// on whole pixels.
SDL_Rect sdlRect(const Rect& r) {
  return SDL_Rect{static_cast<int>(r.x), static_cast<int>(r.y), static_cast<int>(r.w),
                  static_cast<int>(r.h)};
}

// Cairo's RGB24 is a 32-bit word 0x??RRGGBB: SDL's RGB888, and ARGB8888 with
// the alpha left alone (a window's surface shows none).
bool cairosLayout(const SDL_Surface* surface) {
  const Uint32 format = surface->format->format;
  // Cairo accepts only strides that are a multiple of 4 bytes.
  return (format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888) &&
         surface->pitch % 4 == 0;
}

}  // namespace

// The image logger captures this, which stays good because the painter cannot be copied or moved.
// With a budget of 0 the cache still exists, but present() passes the canvas null in its place.
SdlWindowPainter::SdlWindowPainter(SDL_Window* window, DebugLog& log, std::size_t pictureBudget,
                                   WindowSurface surfaceOf)
    : window_(window),
      log_(log),
      surfaceOf_(std::move(surfaceOf)),
      images_([this](const std::string& line) { log_.write(line); }),
      pictures_(pictureBudget),
      usePictures_(pictureBudget > 0) {}

SdlWindowPainter::~SdlWindowPainter() {
  if (shadow_ != nullptr) cairo_surface_destroy(shadow_);
}

// Picks the image to draw in. Either way the caller gets a reference of its own to destroy.
cairo_surface_t* SdlWindowPainter::target(SDL_Surface* surface) {
  if (cairosLayout(surface)) {
    // present() takes a non-null shadow_ as the sign that a copy is due, so it must not outlive
    // the need for it.
    if (shadow_ != nullptr) {
      cairo_surface_destroy(shadow_);
      shadow_ = nullptr;
    }
    return cairo_image_surface_create_for_data(static_cast<unsigned char*>(surface->pixels),
                                               CAIRO_FORMAT_RGB24, surface->w, surface->h,
                                               surface->pitch);
  }
  if (shadow_ == nullptr || cairo_image_surface_get_width(shadow_) != surface->w ||
      cairo_image_surface_get_height(shadow_) != surface->h) {
    if (shadow_ != nullptr) cairo_surface_destroy(shadow_);
    shadow_ = cairo_image_surface_create(CAIRO_FORMAT_RGB24, surface->w, surface->h);
    // What it held is gone.
    compositor_.invalidate();
  }
  // The added reference keeps shadow_ alive, with its pixels, when the caller destroys the result.
  return cairo_surface_reference(shadow_);
}

void SdlWindowPainter::copyFromShadow(SDL_Surface* surface) {
  cairo_surface_flush(shadow_);
  // This wraps the shadow's memory without copying it, so freeing the wrapper leaves the pixels to
  // cairo. SDL converts the format as it blits.
  SDL_Surface* from = SDL_CreateRGBSurfaceWithFormatFrom(
      cairo_image_surface_get_data(shadow_), surface->w, surface->h, 32,
      cairo_image_surface_get_stride(shadow_), SDL_PIXELFORMAT_RGB888);
  if (from == nullptr) return;
  SDL_SetSurfaceBlendMode(from, SDL_BLENDMODE_NONE);
  for (const Rect& r : compositor_.lastRepaint()) {
    SDL_Rect at = sdlRect(r);
    // SDL writes the clipped rectangle back into the destination argument, hence a copy of its
    // own.
    SDL_Rect to = at;
    SDL_BlitSurface(from, &at, surface, &to);
  }
  SDL_FreeSurface(from);
}

// The flag is never cleared, so a failure that comes back at every frame does not flood the log.
void SdlWindowPainter::complain(bool& complained, const std::string& line) {
  if (complained) return;
  complained = true;
  log_.write(line);
}

bool SdlWindowPainter::show() {
  const std::vector<Rect>& drawn = compositor_.lastRepaint();
  if (drawn.empty()) return true;
  int status = 0;
  if (compositor_.lastWasWhole()) {
    status = SDL_UpdateWindowSurface(window_);
  } else {
    std::vector<SDL_Rect> rects;
    rects.reserve(drawn.size());
    for (const Rect& r : drawn) rects.push_back(sdlRect(r));
    status = SDL_UpdateWindowSurfaceRects(window_, rects.data(), static_cast<int>(rects.size()));
  }
  if (status == 0) return true;
  complain(notShownSaid_, std::string("cannot show the window's pixels: ") + SDL_GetError());
  // What the screen shows is not what was drawn: all of it goes again.
  compositor_.invalidate();
  return false;
}

bool SdlWindowPainter::present(const StagePlayer& stage, const AdLayerState& ads) {
  SDL_Surface* surface = surfaceOf_(window_);
  if (surface == nullptr) {
    complain(noSurfaceSaid_, std::string("cannot draw in the window: ") + SDL_GetError());
    // The surface SDL gives next may be a new one at the old one's address.
    compositor_.invalidate();
    return false;
  }
  // A new surface (the window was resized) holds nothing yet.
  if (surface != drawnOn_ || surface->w != drawnW_ || surface->h != drawnH_) {
    compositor_.invalidate();
  }
  // Both address and size are kept, as a resized surface may be allocated where the old one was.
  drawnOn_ = surface;
  drawnW_ = surface->w;
  drawnH_ = surface->h;

  int pointsW = 0, pointsH = 0;
  SDL_GetWindowSize(window_, &pointsW, &pointsH);
  // Without a usable size in points, a point counts as a pixel, which also keeps the division
  // below from dividing by zero. Normally a surface 1600 pixels wide in a window of 800 points
  // gives a scale of 2.
  if (pointsW <= 0 || pointsH <= 0) {
    pointsW = surface->w;
    pointsH = surface->h;
  }
  const ScreenGeometry screen = fitScreen(stage.movie(), pointsW, pointsH, surface->w, surface->h,
                                          static_cast<double>(surface->w) / pointsW);

  if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) {
    complain(notLockedSaid_, std::string("cannot lock the window's pixels: ") + SDL_GetError());
    return false;
  }
  cairo_surface_t* pixels = target(surface);
  cairo_t* cr = cairo_create(pixels);
  {
    CairoCanvas canvas(cr, &images_, usePictures_ ? &pictures_ : nullptr);
    compositor_.draw(canvas, stage, ads, screen);
  }
  cairo_destroy(cr);
  // Cairo may hold back drawing; it has to be in memory before SDL reads the pixels.
  cairo_surface_flush(pixels);
  cairo_surface_destroy(pixels);
  if (shadow_ != nullptr) copyFromShadow(surface);
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  return show();
}

}  // namespace kuis
