// The compositor's way of drawing, redrawing only the rectangles where
// something changed onto an output that keeps its pixels (the desktop's
// window surface, the browser's canvas), gives the same pixels as drawing
// every frame whole. Cairo stands in for the page's Canvas 2D and keeps its
// pictures as pixels as the desktop does: after every step of a real game on
// the headless back end (loading, the intro, the menu with its banner, a
// drag of the ball, a time-out under the game-over overlay, an interstitial
// and its close), the kept output equals a fresh one drawn whole from the
// pictures' shapes, pixel for pixel but for cairo's noise.
#include "platform/render/compositor.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

#include "app/quiz_stage.h"
#include "cairo_output.h"
#include "platform/core/standin_ad_network.h"
#include "platform/headless/headless_backend.h"
#include "platform/stage/movie_loader.h"
#include "support/temp_dir.h"

namespace kuis::testing {
namespace {

struct Screen {
  const char* name;
  double width, height, ratio;  // CSS pixels and device pixels per CSS pixel
  double safeTop, safeBottom;
};

void PrintTo(const Screen& screen, std::ostream* out) {
  *out << screen.name;
}

class CompositorTest : public ::testing::TestWithParam<Screen> {
 protected:
  CompositorTest() {
    movie = loadMovie(KUIS_DEFAULT_MOVIE);
    HeadlessOptions options;
    options.storageDir = storage.path();
    options.ads = HeadlessOptions::Ads::Ready;
    options.adReadyMs = 300;
    options.record = false;
    backend = std::make_unique<HeadlessBackend>(movie, options);
    game = std::make_unique<QuizStage>(backend->platform());
    const Screen& s = GetParam();
    geometry = fitScreen(*movie, s.width, s.height, static_cast<int>(s.width * s.ratio),
                         static_cast<int>(s.height * s.ratio), s.ratio,
                         SafeInsets{s.safeTop, 0, s.safeBottom, 0});
    kept = std::make_unique<CairoOutput>(geometry.pixelW, geometry.pixelH, &pictures);
  }

  AdLayerState ads() { return adLayerState(*backend->standinAds()); }

  // Draws the kept output as the back ends do and a fresh one whole; they must match.
  void drawAndCompare(const std::string& step) {
    compositor.draw(kept->canvas(), backend->stage(), ads(), geometry);
    CairoOutput whole(geometry.pixelW, geometry.pixelH);
    drawWholeFrame(whole.canvas(), backend->stage(), ads(), geometry);
    const std::string diff = difference(*kept, whole);
    ASSERT_EQ(diff, "") << "after " << step << " (frame " << backend->stage().currentFrame() << ")";
  }

  // A screen point over the named object's middle.
  Point middleOf(const std::string& name) {
    const Rect r = backend->stage().object(name).stageBounds();
    return Point{r.x + r.w / 2, r.y + r.h / 2};
  }

  void runFrames(int count, const std::string& step) {
    for (int i = 0; i < count; ++i) {
      backend->advanceBy(movie->framePeriodMs());
      drawAndCompare(step + " " + std::to_string(i));
      if (HasFatalFailure()) return;
    }
  }

  TempDir storage;
  std::shared_ptr<const Movie> movie;
  std::unique_ptr<HeadlessBackend> backend;
  std::unique_ptr<QuizStage> game;
  ScreenGeometry geometry;
  CairoPictureCache pictures;
  std::unique_ptr<CairoOutput> kept;
  Compositor compositor;
};

TEST_P(CompositorTest, KeepsTheSamePixelsAsAWholeRepaintThroughAGame) {
  backend->launch();
  drawAndCompare("the launch");
  // The loading screen, the intro and the menu with its banner.
  runFrames(80, "frame");
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_EQ(backend->stage().currentFrame(), 76);

  const Point play = middleOf("btn_play");
  backend->touch(TouchPhase::Begin, play.x, play.y);
  drawAndCompare("Play");
  ASSERT_FALSE(HasFatalFailure());

  // The ball dragged in small steps up and across, then let go.
  const Point ball = middleOf("bola");
  backend->touch(TouchPhase::Begin, ball.x, ball.y);
  drawAndCompare("the ball taken");
  for (int i = 1; i <= 12 && !HasFatalFailure(); ++i) {
    backend->touch(TouchPhase::Move, ball.x - 6 * i, ball.y - 4 * i);
    drawAndCompare("a move of the ball");
  }
  backend->touch(TouchPhase::End, ball.x - 72, ball.y - 48);
  drawAndCompare("the ball let go");
  ASSERT_FALSE(HasFatalFailure());

  // The countdown runs out: the game-over overlay, then the interstitial.
  for (int second = 0; second < 6 && !HasFatalFailure(); ++second) {
    backend->advanceBy(1000);
    drawAndCompare("a second of the countdown");
  }
  ASSERT_TRUE(backend->stage().object("mc_gameover").visible());
  ASSERT_NE(backend->standinAds(), nullptr);
  ASSERT_TRUE(backend->standinAds()->interstitialShowing())
      << "the game over shows no interstitial";
  backend->standinAds()->close();
  drawAndCompare("the interstitial closed");
}

TEST_P(CompositorTest, RedrawsOnlyWhatChangedAndAllOfANewScreen) {
  backend->launch();
  backend->advanceBy(80 * movie->framePeriodMs());
  compositor.draw(kept->canvas(), backend->stage(), ads(), geometry);
  EXPECT_TRUE(compositor.lastWasWhole());
  // Nothing changed: nothing drawn.
  EXPECT_FALSE(compositor.draw(kept->canvas(), backend->stage(), ads(), geometry));

  const Point play = middleOf("btn_play");
  backend->touch(TouchPhase::Begin, play.x, play.y);
  compositor.draw(kept->canvas(), backend->stage(), ads(), geometry);
  const Point ball = middleOf("bola");
  backend->touch(TouchPhase::Begin, ball.x, ball.y);
  backend->touch(TouchPhase::Move, ball.x - 10, ball.y - 10);
  ASSERT_TRUE(compositor.draw(kept->canvas(), backend->stage(), ads(), geometry));
  EXPECT_FALSE(compositor.lastWasWhole());
  double area = 0;
  for (const Rect& r : compositor.lastRepaint()) area += r.w * r.h;
  EXPECT_LT(area, 0.1 * geometry.pixelW * geometry.pixelH) << "a ball's move redraws a little";

  // A new screen geometry (a rotation, a resize) draws everything again.
  geometry.box.offsetY += 1;
  compositor.draw(kept->canvas(), backend->stage(), ads(), geometry);
  EXPECT_TRUE(compositor.lastWasWhole());
}

INSTANTIATE_TEST_SUITE_P(Screens, CompositorTest,
                         ::testing::Values(Screen{"PhoneWithNotch", 360, 740, 2, 24, 16},
                                           Screen{"WideWindow", 700, 500, 1, 0, 0},
                                           Screen{"OddPixelRatio", 393, 851, 1.75, 0, 0}),
                         [](const ::testing::TestParamInfo<Screen>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace kuis::testing
