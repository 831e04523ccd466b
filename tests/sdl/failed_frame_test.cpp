// A frame SDL does not take (no surface to draw in, or the pixels not shown)
// is not counted as presented, each kind of failure is logged once however
// often it comes, and once SDL takes frames again the window is drawn whole.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

#include "app/quiz_stage.h"
#include "sdl_fixture.h"
#include "window_surface.h"

namespace kuis::testing {
namespace {

// Stands in for SDL_GetWindowSurface: the window's own surface, none, or a
// spare one of the test's (which SDL will not show while the window's own
// is invalid).
struct SurfaceSwitch {
  enum class Give { Window, None, Spare } give = Give::Window;
  SDL_Surface* spare = nullptr;
  SDL_Surface* operator()(SDL_Window* window) const {
    switch (give) {
      case Give::None:
        SDL_SetError("no surface for now");
        return nullptr;
      case Give::Spare:
        return spare;
      case Give::Window:
        break;
    }
    return SDL_GetWindowSurface(window);
  }
};

std::ptrdiff_t linesWith(SdlRun& run, const std::string& part) {
  const auto& lines = run.log().lines();
  return std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
    return line.find(part) != std::string::npos;
  });
}

constexpr std::uint32_t kMagenta = 0xff00ff;  // in no picture of the contract movie

std::ptrdiff_t magentaPixels(SDL_Window* window) {
  const auto pixels = windowSurfacePixels(window);
  return std::count(pixels.begin(), pixels.end(), kMagenta);
}

class FailedFrames : public ::testing::Test {
 protected:
  FailedFrames()
      : run_(SdlRunOptions{.windowSurface = [this](SDL_Window* w) { return surfaces_(w); }}),
        game_(run_.backend().platform()) {}
  ~FailedFrames() override {
    if (surfaces_.spare != nullptr) SDL_FreeSurface(surfaces_.spare);
  }

  SurfaceSwitch surfaces_;
  SdlRun run_;
  QuizStage game_;
};

TEST_F(FailedFrames, WithoutASurfaceNothingIsCountedAndTheReturnIsDrawnWhole) {
  SdlBackend& backend = run_.backend();
  surfaces_.give = SurfaceSwitch::Give::None;
  backend.launch();
  run_.advance(500);  // a frame tried every period or so, each failing
  EXPECT_EQ(backend.framesPresented(), 0u);
  EXPECT_FALSE(run_.logged("first frame presented"));
  EXPECT_EQ(linesWith(run_, "cannot draw in the window: no surface for now"), 1);

  surfaces_.give = SurfaceSwitch::Give::Window;
  run_.advance(50);
  EXPECT_GE(backend.framesPresented(), 1u);
  EXPECT_EQ(linesWith(run_, "first frame presented"), 1);
  ASSERT_TRUE(run_.untilFrame(76));
  run_.advance(200);

  // On the still menu, the surface goes; one change comes meanwhile; the
  // surface SDL gives back holds nothing of the last frame.
  surfaces_.give = SurfaceSwitch::Give::None;
  const auto presented = backend.framesPresented();
  run_.stage().object("btn_play").setVisible(false);
  run_.advance(500);
  EXPECT_EQ(backend.framesPresented(), presented);
  EXPECT_EQ(linesWith(run_, "cannot draw in the window"), 1) << "said again";
  SDL_Surface* surface = SDL_GetWindowSurface(backend.window());
  ASSERT_NE(surface, nullptr);
  SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0xff, 0x00, 0xff));
  ASSERT_GT(magentaPixels(backend.window()), 0);

  surfaces_.give = SurfaceSwitch::Give::Window;
  run_.advance(50);
  EXPECT_EQ(backend.framesPresented(), presented + 1);
  EXPECT_EQ(magentaPixels(backend.window()), 0) << "only the change was drawn";
}

TEST_F(FailedFrames, EachKindOfFailureIsLoggedOnceAndNotCounted) {
  SdlBackend& backend = run_.backend();
  backend.launch();
  ASSERT_TRUE(run_.untilFrame(76));
  run_.advance(200);

  surfaces_.give = SurfaceSwitch::Give::None;
  run_.stage().object("btn_play").setVisible(false);
  run_.advance(200);
  surfaces_.give = SurfaceSwitch::Give::Window;
  run_.advance(50);
  const auto presented = backend.framesPresented();

  // A resize leaves the window's surface invalid until it is asked for
  // again; drawn in another meanwhile, SDL shows nothing.
  int w = 0, h = 0;
  SDL_GetWindowSize(backend.window(), &w, &h);
  surfaces_.spare = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGB888);
  ASSERT_NE(surfaces_.spare, nullptr) << SDL_GetError();
  surfaces_.give = SurfaceSwitch::Give::Spare;
  SDL_SetWindowSize(backend.window(), w + 40, h);
  run_.stage().object("btn_play").setVisible(true);
  run_.advance(500);
  EXPECT_EQ(backend.framesPresented(), presented);
  EXPECT_EQ(linesWith(run_, "cannot draw in the window"), 1);
  EXPECT_EQ(linesWith(run_, "cannot show the window's pixels"), 1);

  surfaces_.give = SurfaceSwitch::Give::Window;
  run_.advance(50);
  EXPECT_EQ(backend.framesPresented(), presented + 1);
  EXPECT_EQ(linesWith(run_, "cannot show the window's pixels"), 1);
}

}  // namespace
}  // namespace kuis::testing
