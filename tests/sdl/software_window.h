// A hidden window with SDL's software renderer, for tests that read back what
// was drawn (SDL's video must be started, e.g. on the offscreen driver).
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace kuis::testing {

struct SoftwareWindow {
  SoftwareWindow(int w, int h) {
    window = SDL_CreateWindow("test", 0, 0, w, h, SDL_WINDOW_HIDDEN);
    if (window != nullptr) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  }
  ~SoftwareWindow() {
    if (renderer != nullptr) SDL_DestroyRenderer(renderer);
    if (window != nullptr) SDL_DestroyWindow(window);
  }
  SoftwareWindow(const SoftwareWindow&) = delete;
  SoftwareWindow& operator=(const SoftwareWindow&) = delete;

  // The renderer's whole output, ARGB, row by row.
  std::vector<std::uint32_t> pixels() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer, &w, &h);
    std::vector<std::uint32_t> out(static_cast<std::size_t>(w) * h);
    EXPECT_EQ(SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, out.data(), w * 4),
              0)
        << SDL_GetError();
    return out;
  }

  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
};

}  // namespace kuis::testing
