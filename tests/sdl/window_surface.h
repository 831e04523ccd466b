// What the desktop drew into a window: its surface's pixels, which the back
// end draws into and shows (for what the screen shows of them, see
// private_x_server.h).
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

namespace kuis::testing {

// The window surface's pixels as 0xRRGGBB, row by row (each channel's top
// bits, as many as the surface keeps); empty without a surface.
inline std::vector<std::uint32_t> windowSurfacePixels(SDL_Window* window) {
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  std::vector<std::uint32_t> pixels;
  if (surface == nullptr) return pixels;
  pixels.resize(static_cast<std::size_t>(surface->w) * surface->h);
  SDL_ConvertPixels(surface->w, surface->h, surface->format->format, surface->pixels,
                    surface->pitch, SDL_PIXELFORMAT_RGB888, pixels.data(), surface->w * 4);
  for (std::uint32_t& p : pixels) p &= 0xffffff;
  return pixels;
}

// One pixel of it, 0xRRGGBB; 0 outside it.
inline std::uint32_t windowSurfacePixel(SDL_Window* window, int x, int y) {
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  if (surface == nullptr || x < 0 || y < 0 || x >= surface->w || y >= surface->h) return 0;
  std::uint32_t pixel = 0;
  const auto* at = static_cast<const unsigned char*>(surface->pixels) + y * surface->pitch +
                   x * surface->format->BytesPerPixel;
  SDL_ConvertPixels(1, 1, surface->format->format, at, surface->pitch, SDL_PIXELFORMAT_RGB888,
                    &pixel, 4);
  return pixel & 0xffffff;
}

}  // namespace kuis::testing
