// The letterbox bars: with a backdrop, bars above the stage take its colour
// above, bars below its colour below, and the side bars of a wide screen the
// one down to the horizon and the other under it; without one, the stage's
// background. The bars and the stage tile the screen on whole pixels, and the
// desktop's window fills exactly those rectangles with exactly those colours.
#include "platform/render/letterbox_bars.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/sdl/console_log.h"
#include "platform/sdl/sdl_window_painter.h"
#include "platform/stage/movie_loader.h"
#include "support/contract_movie.h"
#include "support/temp_dir.h"

namespace kuis::testing {
namespace {

constexpr Color kAbove{0x11, 0x22, 0x33, 255};
constexpr Color kBelow{0x44, 0x55, 0x66, 255};
constexpr Color kBackground{0x77, 0x88, 0x99, 255};

// A 480 x 800 stage with its horizon at 560, or without a backdrop.
Movie stageOf(bool backdrop) {
  Movie movie;
  movie.width = 480;
  movie.height = 800;
  movie.background = Color{0x77, 0x88, 0x99, 0x80};  // bars are opaque all the same
  if (backdrop) movie.backdrop = Backdrop{kAbove, kBelow, 560, ""};
  return movie;
}

struct BarsCase {
  const char* name;
  double screenW, screenH;
  bool backdrop;
  std::vector<LetterboxBar> bars;
};

void PrintTo(const BarsCase& c, std::ostream* out) {
  *out << c.name;
}

class LetterboxBars : public ::testing::TestWithParam<BarsCase> {};

TEST_P(LetterboxBars, TakeTheBackdropsColoursAndTileTheScreenWithTheStage) {
  const BarsCase& c = GetParam();
  const Movie movie = stageOf(c.backdrop);
  const Letterbox box = Letterbox::fit(movie.width, movie.height, c.screenW, c.screenH);
  const std::vector<LetterboxBar> bars = letterboxBars(movie, box, c.screenW, c.screenH);
  EXPECT_EQ(bars, c.bars);

  // Every screen unit lies in exactly one of them.
  std::vector<Rect> parts{letterboxStageRect(movie, box)};
  for (const LetterboxBar& bar : bars) parts.push_back(bar.rect);
  double area = 0;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const Rect& r = parts[i];
    EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.w <= c.screenW && r.y + r.h <= c.screenH)
        << "part " << i << " leaves the screen";
    area += r.w * r.h;
    for (std::size_t j = i + 1; j < parts.size(); ++j) {
      EXPECT_FALSE(r.intersects(parts[j])) << "parts " << i << " and " << j << " overlap";
    }
  }
  EXPECT_EQ(area, c.screenW * c.screenH);

  // A vector renderer's stage lands exactly on the stage's rectangle.
  const Rect stage = letterboxStageRect(movie, box);
  const Transform t = letterboxStageTransform(movie, box);
  EXPECT_EQ(t.e, stage.x);
  EXPECT_EQ(t.f, stage.y);
  EXPECT_NEAR(t.a * movie.width + t.e, stage.x + stage.w, 1e-9);
  EXPECT_NEAR(t.d * movie.height + t.f, stage.y + stage.h, 1e-9);
  EXPECT_NEAR(t.a, box.scale, 1 / movie.width);
  EXPECT_NEAR(t.d, box.scale, 1 / movie.height);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, LetterboxBars,
    ::testing::Values(BarsCase{"TallScreenAboveAndBelow",
                               480,
                               1000,
                               true,
                               {{{0, 0, 480, 100}, kAbove}, {{0, 900, 480, 100}, kBelow}}},
                      BarsCase{"WideScreenSidesSplitAtTheHorizon",
                               1000,
                               800,
                               true,
                               {{{0, 0, 260, 560}, kAbove},
                                {{0, 560, 260, 240}, kBelow},
                                {{740, 0, 260, 560}, kAbove},
                                {{740, 560, 260, 240}, kBelow}}},
                      // Scale 0.5: the horizon lands at 280 on the screen.
                      BarsCase{"ScaledWideScreen",
                               960,
                               400,
                               true,
                               {{{0, 0, 360, 280}, kAbove},
                                {{0, 280, 360, 120}, kBelow},
                                {{600, 0, 360, 280}, kAbove},
                                {{600, 280, 360, 120}, kBelow}}},
                      // Scale 911/800 does not divide: edges round to whole pixels.
                      BarsCase{"OddTallScreenOnWholePixels",
                               437,
                               911,
                               true,
                               {{{0, 0, 437, 91}, kAbove}, {{0, 820, 437, 91}, kBelow}}},
                      BarsCase{"ExactFitHasNone", 240, 400, true, {}},
                      BarsCase{
                          "WithoutABackdropTheBackground",
                          1000,
                          800,
                          false,
                          {{{0, 0, 260, 800}, kBackground}, {{740, 0, 260, 800}, kBackground}}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// The desktop's drawings of them.

class DesktopBars : public ::testing::TestWithParam<std::pair<int, int>> {
 protected:
  static void SetUpTestSuite() {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
  }
  static void TearDownTestSuite() { SDL_Quit(); }
};

// The contract movie with a backdrop, on its menu frame (white background).
std::shared_ptr<const Movie> backdropMovie() {
  static TempDir dir;
  static std::shared_ptr<const Movie> movie = [] {
    nlohmann::json json = contractMovieJson();
    json["stage"]["backdrop"] = {{"above", "#112233"}, {"below", "#445566"}, {"horizon", 560}};
    return loadMovie(writeMovie(dir.path(), json));
  }();
  return movie;
}

// Where the pixels of a bar are not its colour, if anywhere.
::testing::AssertionResult barFilled(const std::vector<std::uint32_t>& pixels, int width,
                                     const LetterboxBar& bar) {
  const std::uint32_t want = (static_cast<std::uint32_t>(bar.color.r) << 16) |
                             (static_cast<std::uint32_t>(bar.color.g) << 8) | bar.color.b;
  for (int y = static_cast<int>(bar.rect.y); y < bar.rect.y + bar.rect.h; ++y) {
    for (int x = static_cast<int>(bar.rect.x); x < bar.rect.x + bar.rect.w; ++x) {
      const std::uint32_t got = pixels[static_cast<std::size_t>(y) * width + x] & 0xffffff;
      if (got != want) {
        return ::testing::AssertionFailure()
               << "pixel (" << x << ", " << y << ") is " << std::hex << got << ", not " << want;
      }
    }
  }
  return ::testing::AssertionSuccess();
}

TEST_P(DesktopBars, AreFilledWithTheBackdropInTheWindow) {
  const auto [w, h] = GetParam();
  const std::shared_ptr<const Movie> movie = backdropMovie();
  StagePlayer stage(movie);
  stage.gotoFrame(76, false);
  const Letterbox box = Letterbox::fit(movie->width, movie->height, w, h);
  const std::vector<LetterboxBar> bars = letterboxBars(*movie, box, w, h);
  ASSERT_FALSE(bars.empty());
  const Rect inside = letterboxStageRect(*movie, box);

  ConsoleLog log(false);
  SDL_Window* window = SDL_CreateWindow("test", 0, 0, w, h, SDL_WINDOW_HIDDEN);
  ASSERT_NE(window, nullptr) << SDL_GetError();
  {
    SdlWindowPainter painter(window, log);
    ASSERT_TRUE(painter.present(stage, AdLayerState{}));
    const SDL_Surface* surface = SDL_GetWindowSurface(window);
    std::vector<std::uint32_t> pixels;
    for (int y = 0; y < h; ++y) {
      const auto* row = reinterpret_cast<const std::uint32_t*>(
          static_cast<const unsigned char*>(surface->pixels) + y * surface->pitch);
      pixels.insert(pixels.end(), row, row + w);
    }
    for (const LetterboxBar& bar : bars) EXPECT_TRUE(barFilled(pixels, w, bar));
    // Just inside the stage's corners: the stage, no bar.
    for (const auto& [x, y] : {std::pair{inside.x, inside.y},
                               std::pair{inside.x + inside.w - 1, inside.y + inside.h - 1}}) {
      const std::uint32_t got =
          pixels[static_cast<std::size_t>(y) * w + static_cast<std::size_t>(x)] & 0xffffff;
      EXPECT_TRUE(got != 0x112233 && got != 0x445566) << "a bar at (" << x << ", " << y << ")";
    }
  }
  SDL_DestroyWindow(window);
}

INSTANTIATE_TEST_SUITE_P(Windows, DesktopBars,
                         ::testing::Values(std::pair{437, 911}, std::pair{1001, 601}),
                         [](const auto& info) {
                           return std::to_string(info.param.first) + "x" +
                                  std::to_string(info.param.second);
                         });

}  // namespace
}  // namespace kuis::testing
