// The stand-in ad network as the window shows it: the banner strip at the
// stage's top-left corner, wholly inside the stage whatever the window's
// shape, the interstitial over everything with its close control; touches on
// the ad layer never reach the stage, and the close control dismisses the
// interstitial.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/render/standin_ad_layer.h"
#include "sdl_fixture.h"
#include "window_surface.h"

namespace kuis::testing {
namespace {

// The window's pixel at a window point, as last presented.
std::uint32_t pixelAt(SdlRun& run, int x, int y) {
  return windowSurfacePixel(run.backend().window(), x, y);
}

// Question 1's frame with the overlay hidden; mc_yes and the stage record
// the touch begins they hear.
struct AdStage {
  explicit AdStage(int windowWidth = 480, int windowHeight = 800)
      : run{SdlRunOptions{.windowWidth = windowWidth, .windowHeight = windowHeight}} {
    run.backend().launch();
    run.stage().gotoFrame(81, false);
    for (const char* name : {"mc_gameover", "mc_skorakhir", "mc_best", "btn_menuakhir"}) {
      run.stage().object(name).setVisible(false);
    }
    for (const char* name : {"mc_yes", "btn_menu1a"}) {
      run.stage().object(name).addTouchHandler(
          TouchPhase::Begin, "record", [this, name](const TouchEvent&) { heard.push_back(name); });
    }
    run.advance(10);
  }
  StandinAdNetwork& ads() { return *run.backend().standinAds(); }
  // A click at a window point (not a stage point).
  void clickWindow(int x, int y) {
    for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
      SDL_Event event{};
      event.type = type;
      event.button.button = SDL_BUTTON_LEFT;
      event.button.x = x;
      event.button.y = y;
      run.push(event);
    }
  }

  // The window pixel at a stage point.
  std::uint32_t stagePixel(double x, double y) {
    const SDL_FPoint p = run.windowPoint(x, y);
    return pixelAt(run, static_cast<int>(p.x), static_cast<int>(p.y));
  }
  void clickStage(double x, double y) {
    const SDL_FPoint p = run.windowPoint(x, y);
    clickWindow(static_cast<int>(std::lround(p.x)), static_cast<int>(std::lround(p.y)));
  }

  SdlRun run;
  std::vector<std::string> heard;
};

struct WindowShape {
  const char* name;
  int width, height;
  int barX, barY;  // a window point on a letterbox bar beside the banner, if any (-1: none)
};

class StandinBanner : public ::testing::TestWithParam<WindowShape> {};

TEST_P(StandinBanner, LiesInTheStagesTopLeftCornerAndTakesItsTouches) {
  const WindowShape& shape = GetParam();
  AdStage stage(shape.width, shape.height);
  // btn_menu1a lies under the banner's strip (at 10..110, 20..60 on the stage).
  const std::uint32_t before = stage.stagePixel(60, 30);
  const std::uint32_t barBefore = shape.barX < 0 ? 0 : pixelAt(stage.run, shape.barX, shape.barY);
  stage.ads().setAdUnit("unit-a");
  stage.ads().placeBanner(BannerSize::Standard, BannerAnchor::TopLeft);
  stage.run.advance(10);
  EXPECT_NE(stage.stagePixel(60, 30), before) << "the banner is not drawn";
  EXPECT_NE(stage.stagePixel(300, 25), stage.stagePixel(340, 25))
      << "the strip does not end at 320 on the stage";
  EXPECT_NE(stage.stagePixel(60, 45), stage.stagePixel(60, 55))
      << "the strip does not end at 50 on the stage";
  if (shape.barX >= 0) {
    EXPECT_EQ(pixelAt(stage.run, shape.barX, shape.barY), barBefore)
        << "the banner reaches onto the bar";
  }
  stage.clickStage(60, 30);
  EXPECT_TRUE(stage.heard.empty()) << "a touch on the banner reached " << stage.heard.front();
  stage.clickStage(60, 55);  // below the strip: the menu button again
  EXPECT_EQ(stage.heard, std::vector<std::string>{"btn_menu1a"});
}

INSTANTIATE_TEST_SUITE_P(Windows, StandinBanner,
                         ::testing::Values(WindowShape{"StageSized", 480, 800, -1, -1},
                                           // A bar 91 high above the stage.
                                           WindowShape{"Tall", 437, 911, 60, 20},
                                           // A bar 270 wide left of the stage.
                                           WindowShape{"Wide", 900, 600, 100, 20}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(StandinAdLayer, TheInterstitialCoversTheGameUntilItsCloseControl) {
  AdStage stage;
  const std::uint32_t stagePixel = pixelAt(stage.run, 110, 150);  // mc_yes
  stage.ads().prefetchInterstitial();
  stage.run.advance(StandinAdSettings{}.readyDelayMs + 10);
  stage.ads().presentInterstitial();
  ASSERT_TRUE(stage.ads().interstitialShowing());
  stage.run.advance(10);
  EXPECT_NE(pixelAt(stage.run, 110, 150), stagePixel) << "the interstitial is not drawn";

  stage.clickWindow(110, 150);  // on mc_yes, under the interstitial
  EXPECT_TRUE(stage.heard.empty());
  EXPECT_TRUE(stage.ads().interstitialShowing());

  const Rect close = adCloseRect(480);
  stage.clickWindow(static_cast<int>(close.x + close.w / 2),
                    static_cast<int>(close.y + close.h / 2));
  EXPECT_FALSE(stage.ads().interstitialShowing());
  EXPECT_TRUE(stage.heard.empty()) << "the close touch went on to the stage";
  stage.run.advance(10);
  EXPECT_EQ(pixelAt(stage.run, 110, 150), stagePixel) << "the game is not shown again";
  stage.clickWindow(110, 150);
  EXPECT_EQ(stage.heard, std::vector<std::string>{"mc_yes"});
}

}  // namespace
}  // namespace kuis::testing
