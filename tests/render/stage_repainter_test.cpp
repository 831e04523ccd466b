// The browser's way of drawing, redrawing only the rectangles where something
// changed onto a canvas that keeps its pixels, gives the same pixels as
// drawing every frame whole. Cairo stands in for the page's Canvas 2D: after
// every step of a real game on the headless back end (loading, the intro, the
// menu with its banner, a drag of the ball, a time-out under the game-over
// overlay, an interstitial and its close), the kept canvas equals a fresh one
// drawn whole, pixel for pixel.
#include "platform/render/stage_repainter.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <ostream>
#include <string>

#include "app/quiz_stage.h"
#include "platform/headless/headless_backend.h"
#include "platform/render/cairo/cairo_canvas.h"
#include "platform/stage/movie_loader.h"
#include "platform/core/standin_ad_network.h"
#include "support/temp_dir.h"

namespace kuis::testing {
namespace {

// An output of device pixels that keeps what was drawn on it.
class Output {
 public:
  Output(int width, int height)
      : surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)),
        cr_(cairo_create(surface_)),
        canvas_(cr_, nullptr) {}
  ~Output() {
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
  }
  Output(const Output&) = delete;
  Output& operator=(const Output&) = delete;

  Canvas& canvas() { return canvas_; }
  cairo_surface_t* surface() {
    cairo_surface_flush(surface_);
    return surface_;
  }

 private:
  cairo_surface_t* surface_;
  cairo_t* cr_;
  CairoCanvas canvas_;
};

// How many pixels differ by more than cairo's own noise, and where the first
// is. Cairo's antialiasing of an edge may come out a few levels apart with
// and without a clip; a missed redraw differs by far more.
std::string difference(Output& kept, Output& whole) {
  constexpr int kNoise = 6;
  cairo_surface_t* a = kept.surface();
  cairo_surface_t* b = whole.surface();
  const int w = cairo_image_surface_get_width(a), h = cairo_image_surface_get_height(a);
  const int stride = cairo_image_surface_get_stride(a);
  const unsigned char* pa = cairo_image_surface_get_data(a);
  const unsigned char* pb = cairo_image_surface_get_data(b);
  int differing = 0, firstX = -1, firstY = -1, worst = 0;
  for (int y = 0; y < h; ++y) {
    const auto* ra = reinterpret_cast<const std::uint32_t*>(pa + y * stride);
    const auto* rb = reinterpret_cast<const std::uint32_t*>(pb + y * stride);
    for (int x = 0; x < w; ++x) {
      int delta = 0;
      for (int c = 0; c < 32; c += 8) {
        delta = std::max(delta, std::abs(static_cast<int>((ra[x] >> c) & 255) -
                                         static_cast<int>((rb[x] >> c) & 255)));
      }
      if (delta <= kNoise) continue;
      if (differing++ == 0) firstX = x, firstY = y;
      worst = std::max(worst, delta);
    }
  }
  if (differing == 0) return "";
  return std::to_string(differing) + " pixels differ, the first at (" + std::to_string(firstX) +
         ", " + std::to_string(firstY) + "), by up to " + std::to_string(worst);
}

struct Screen {
  const char* name;
  double width, height, ratio;  // CSS pixels and device pixels per CSS pixel
  double safeTop, safeBottom;
};

void PrintTo(const Screen& screen, std::ostream* out) {
  *out << screen.name;
}

class StageRepainterTest : public ::testing::TestWithParam<Screen> {
 protected:
  StageRepainterTest() {
    movie = loadMovie(KUIS_DEFAULT_MOVIE);
    HeadlessOptions options;
    options.storageDir = storage.path();
    options.ads = HeadlessOptions::Ads::Ready;
    options.adReadyMs = 300;
    options.record = false;
    backend = std::make_unique<HeadlessBackend>(movie, options);
    game = std::make_unique<QuizStage>(backend->platform());
    const Screen& s = GetParam();
    geometry.pixelW = static_cast<int>(s.width * s.ratio);
    geometry.pixelH = static_cast<int>(s.height * s.ratio);
    geometry.pixelRatio = s.ratio;
    const double safeH = s.height - s.safeTop - s.safeBottom;
    geometry.box = Letterbox::fit(movie->width, movie->height, s.width, safeH);
    geometry.box.offsetY += s.safeTop;
    geometry.adArea = Rect{0, s.safeTop, s.width, safeH};
    kept = std::make_unique<Output>(geometry.pixelW, geometry.pixelH);
  }

  AdLayerState ads() { return adLayerState(*backend->standinAds()); }

  // Draws the kept output as the page does and a fresh one whole; they must match.
  void drawAndCompare(const std::string& step) {
    repainter.draw(kept->canvas(), backend->stage(), ads(), geometry);
    Output whole(geometry.pixelW, geometry.pixelH);
    StageRepainter fresh;
    fresh.draw(whole.canvas(), backend->stage(), ads(), geometry);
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
  std::unique_ptr<Output> kept;
  StageRepainter repainter;
};

TEST_P(StageRepainterTest, KeepsTheSamePixelsAsAWholeRepaintThroughAGame) {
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
  if (backend->standinAds()->interstitialShowing()) {
    backend->standinAds()->close();
    drawAndCompare("the interstitial closed");
  }
}

TEST_P(StageRepainterTest, RedrawsOnlyWhatChangedAndAllOfANewScreen) {
  backend->launch();
  backend->advanceBy(80 * movie->framePeriodMs());
  repainter.draw(kept->canvas(), backend->stage(), ads(), geometry);
  EXPECT_TRUE(repainter.lastWasWhole());
  // Nothing changed: nothing drawn.
  EXPECT_FALSE(repainter.draw(kept->canvas(), backend->stage(), ads(), geometry));

  const Point play = middleOf("btn_play");
  backend->touch(TouchPhase::Begin, play.x, play.y);
  repainter.draw(kept->canvas(), backend->stage(), ads(), geometry);
  const Point ball = middleOf("bola");
  backend->touch(TouchPhase::Begin, ball.x, ball.y);
  backend->touch(TouchPhase::Move, ball.x - 10, ball.y - 10);
  ASSERT_TRUE(repainter.draw(kept->canvas(), backend->stage(), ads(), geometry));
  EXPECT_FALSE(repainter.lastWasWhole());
  double area = 0;
  for (const Rect& r : repainter.lastRepaint()) area += r.w * r.h;
  EXPECT_LT(area, 0.1 * geometry.pixelW * geometry.pixelH) << "a ball's move redraws a little";

  // A new screen geometry (a rotation, a resize) draws everything again.
  geometry.box.offsetY += 1;
  repainter.draw(kept->canvas(), backend->stage(), ads(), geometry);
  EXPECT_TRUE(repainter.lastWasWhole());
}

// The browser's first frame comes from the start movie, frame 1 cut out of
// the movie at build time: it must look as the movie's own frame 1 does.
TEST_P(StageRepainterTest, TheStartMovieShowsTheMoviesFirstFrame) {
  TempDir cut;
  const std::string command = "python3 '" KUIS_SOURCE_DIR "/tools/web/start_movie.py' '" +
                              std::string(KUIS_DEFAULT_MOVIE) + "' '" +
                              (cut.path() / "kuis-start.json").string() + "'";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  const auto startMovie = loadMovie(cut.path() / "kuis-start.json");
  EXPECT_EQ(startMovie->frameCount, 1);
  EXPECT_LT(startMovie->totalBytes, movie->totalBytes / 50) << "a small part of the movie";

  StagePlayer whole(movie), start(startMovie);
  whole.start();
  start.start();
  Output fromWhole(geometry.pixelW, geometry.pixelH), fromStart(geometry.pixelW, geometry.pixelH);
  const AdLayerState none;
  StageRepainter().draw(fromWhole.canvas(), whole, none, geometry);
  StageRepainter().draw(fromStart.canvas(), start, none, geometry);
  EXPECT_EQ(difference(fromStart, fromWhole), "");
}

INSTANTIATE_TEST_SUITE_P(Screens, StageRepainterTest,
                         ::testing::Values(Screen{"PhoneWithNotch", 360, 740, 2, 24, 16},
                                           Screen{"WideWindow", 700, 500, 1, 0, 0},
                                           Screen{"OddPixelRatio", 393, 851, 1.75, 0, 0}),
                         [](const ::testing::TestParamInfo<Screen>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace kuis::testing
