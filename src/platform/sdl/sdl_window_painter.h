// The desktop's drawing: the game's frames drawn by cairo, through the one
// compositor (render/compositor.h), straight into the SDL window's own
// surface, and only the rectangles drawn again handed to the screen
// (SDL_UpdateWindowSurfaceRects). SDL keeps that surface in the window
// system's shared memory, or, where it chose a GPU for the window, streams
// it into a texture.
//
// Implements: the whole frame (bars and scenery, stage, banner, interstitial)
// at the window's pixel density, with the stage letterboxed into the window.
// Leaves out: SDL's render API, which does not mix with the window's surface.
// A surface whose pixels are not 32-bit XRGB (a 16-bit screen) gets the frame
// drawn beside it and copied in, converted. Depends on SDL2 and cairo.
#pragma once

#include <SDL.h>
#include <cairo.h>

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "platform/interfaces/debug_log.h"
#include "platform/render/cairo/cairo_canvas.h"
#include "platform/render/cairo/picture_cache.h"
#include "platform/render/compositor.h"

namespace kuis {

// Where a window's frame is drawn: its surface, or null when SDL has none
// to give (SDL_GetWindowSurface); a test's stand-in may fail as SDL can.
using WindowSurface = std::function<SDL_Surface*(SDL_Window*)>;

class SdlWindowPainter {
 public:
  // The window and the log must outlive the painter. Pictures are kept as
  // pixels (picture_cache.h) in up to pictureBudget bytes; none with 0.
  SdlWindowPainter(SDL_Window* window, DebugLog& log,
                   std::size_t pictureBudget = std::size_t{24} << 20,
                   WindowSurface surfaceOf = SDL_GetWindowSurface);
  ~SdlWindowPainter();
  SdlWindowPainter(const SdlWindowPainter&) = delete;
  SdlWindowPainter& operator=(const SdlWindowPainter&) = delete;

  // Draws into the window's surface what changed since the last present and
  // shows it: the stage letterboxed into the window as its size in points
  // (what mouse events report) says, at the surface's pixels to a point.
  // False, with the reason logged once for each kind of failure, when the
  // window has no surface to draw in, its pixels cannot be locked, or SDL
  // does not show them; the next present then draws and shows it whole.
  bool present(const StagePlayer& stage, const AdLayerState& ads);
  // The next present draws and shows the whole window (an expose, a resize).
  void invalidate() { compositor_.invalidate(); }
  std::size_t pictureBytes() const { return pictures_.bytes(); }

  // The rectangles of window pixels the last present drew and showed (the
  // whole window when lastWasWhole()), none when nothing changed.
  const std::vector<Rect>& lastRepaint() const { return compositor_.lastRepaint(); }
  bool lastWasWhole() const { return compositor_.lastWasWhole(); }

 private:
  cairo_surface_t* target(SDL_Surface* surface);
  void copyFromShadow(SDL_Surface* surface);
  // Hands what the last draw drew to the screen; false if SDL failed to.
  bool show();
  // Logs the line the first time its kind of failure comes.
  void complain(bool& complained, const std::string& line);

  SDL_Window* window_;
  DebugLog& log_;
  WindowSurface surfaceOf_;
  CairoImages images_;
  CairoPictureCache pictures_;
  Compositor compositor_;
  SDL_Surface* drawnOn_ = nullptr;  // the surface the last present drew in
  int drawnW_ = 0, drawnH_ = 0;
  // The frame for a surface of another pixel format, the window's size.
  cairo_surface_t* shadow_ = nullptr;
  bool usePictures_;
  bool noSurfaceSaid_ = false, notLockedSaid_ = false, notShownSaid_ = false;
};

}  // namespace kuis
