// The launch's first frame, drawn whole by cairo into one texture, shows what
// the renderer's textures show: read back from SDL's software renderer, it
// matches the renderer's plain repaint of the same stage, bars and ad layer,
// apart from rounding on antialiased edges.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/sdl/console_log.h"
#include "platform/sdl/sdl_stage_renderer.h"
#include "platform/sdl/sdl_whole_frame.h"
#include "platform/stage/movie_loader.h"
#include "software_window.h"

namespace kuis::testing {
namespace {

using Window = SoftwareWindow;

int channelDifference(std::uint32_t a, std::uint32_t b) {
  int most = 0;
  for (int shift : {0, 8, 16}) {
    most = std::max(most, std::abs(static_cast<int>((a >> shift) & 0xff) -
                                   static_cast<int>((b >> shift) & 0xff)));
  }
  return most;
}

struct WholeFrameCase {
  const char* name;
  int width, height;
  int frame;
  bool banner, interstitial;
};

class WholeFrame : public ::testing::TestWithParam<WholeFrameCase> {
 protected:
  static void SetUpTestSuite() {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    // Software windows only: a GL driver loaded for them would leak when
    // unloaded at the end.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
  }
  static void TearDownTestSuite() { SDL_Quit(); }
};

TEST_P(WholeFrame, ShowsWhatTheRenderersTexturesShow) {
  const WholeFrameCase& c = GetParam();
  const std::shared_ptr<const Movie> movie = loadMovie(KUIS_DEFAULT_MOVIE);
  StagePlayer stage(movie);
  stage.gotoFrame(c.frame, false);
  AdLayerState ads;
  ads.banner = c.banner;
  ads.bannerUnit = "test";
  ads.interstitial = c.interstitial;
  ads.interstitialUnit = "test";

  Window whole(c.width, c.height), plain(c.width, c.height);
  ASSERT_NE(whole.renderer, nullptr) << SDL_GetError();
  ASSERT_NE(plain.renderer, nullptr) << SDL_GetError();
  CairoImages images;
  ASSERT_TRUE(drawWholeFrame(whole.renderer, stage, ads, c.width, c.height, 1.0, images));
  ConsoleLog log(false);
  SdlRenderSettings settings;
  settings.plainRepaint = true;
  SdlStageRenderer renderer(plain.renderer, log, settings);
  renderer.draw(stage, ads, c.width, c.height, 1.0);

  const std::vector<std::uint32_t> a = whole.pixels(), b = plain.pixels();
  ASSERT_EQ(a.size(), b.size());
  std::size_t off = 0;
  double total = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const int d = channelDifference(a[i], b[i]);
    total += d;
    if (d > 8) ++off;
  }
  // Edges differ by rounding (the renderer puts each texture on whole
  // pixels); a wrong colour order, scale, bar or ad layer would differ in
  // far more pixels than this.
  EXPECT_LT(static_cast<double>(off) / a.size(), 0.02) << off << " pixels differ by more than 8";
  EXPECT_LT(total / a.size(), 3.0);
}

INSTANTIATE_TEST_SUITE_P(
    Frames, WholeFrame,
    ::testing::Values(WholeFrameCase{"loading_letterboxed", 437, 911, 1, false, false},
                      WholeFrameCase{"menu_with_banner", 480, 800, 76, true, false},
                      WholeFrameCase{"question_with_interstitial", 360, 640, 81, false, true},
                      WholeFrameCase{"question_wide_window", 900, 700, 81, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kuis::testing
