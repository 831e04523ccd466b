// The desktop shows the whole screen as kuis-shot draws it, through the one
// compositor: the real game on the SDL back end in a window of a phone's
// shape on a private X server, played by mouse to the menu, to question 1 as
// it opens and to the game over by time-out under the interstitial that
// question asks for; what the X server shows of the window each time is
// kuis-shot's picture of the same frame, bars, banner, shade over the whole
// screen and interstitial included, but for cairo's noise. The browser is held
// to the same pictures by tests/web/same_frames.test.js.
//
// The stand-in ads name their units, which differ between the game and
// kuis-shot: the banner's box (where kuis-shot's pictures with and without it
// differ) and the line of the interstitial's card naming its unit are left out.
#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "app/quiz_stage.h"
#include "platform/stage/movie_loader.h"
#include "private_x_server.h"
#include "sdl_fixture.h"
#include "support/channel_difference.h"

namespace kuis::testing {
namespace {

constexpr int kWidth = 360, kHeight = 740;  // the window, in points and pixels (X has one to one)
const char* const kOverlay =
    "mc_gameover,mc_skorakhir,mc_best,btn_menuakhir,mc_salah,"
    "mc_waktuhabis,mc_rekorbaru";

struct Box {
  int x0 = 0, y0 = 0, x1 = -1, y1 = -1;  // inclusive; empty when x1 < x0
  bool holds(int x, int y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
};

// 0xRRGGBB row by row: kuis-shot's picture of frame with the options (empty if
// it failed).
std::vector<std::uint32_t> shot(int frame, const std::string& options) {
  static TempDir dir;
  static int count = 0;
  const auto out = dir.path() / ("frame" + std::to_string(++count) + ".png");
  const std::string command = std::string(KUIS_BINARY_DIR) + "/tools/shot/kuis-shot " +
                              std::to_string(frame) + " " + out.string() + " --size " +
                              std::to_string(kWidth) + "x" + std::to_string(kHeight) +
                              " --pixel-ratio 1 " + options;
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  std::vector<std::uint32_t> pixels;
  cairo_surface_t* png = cairo_image_surface_create_from_png(out.c_str());
  if (cairo_surface_status(png) == CAIRO_STATUS_SUCCESS &&
      cairo_image_surface_get_width(png) == kWidth &&
      cairo_image_surface_get_height(png) == kHeight) {
    const int stride = cairo_image_surface_get_stride(png);
    for (int y = 0; y < kHeight; ++y) {
      const auto* row = reinterpret_cast<const std::uint32_t*>(
          cairo_image_surface_get_data(png) + static_cast<std::size_t>(y) * stride);
      for (int x = 0; x < kWidth; ++x) pixels.push_back(row[x] & 0xffffff);
    }
  }
  cairo_surface_destroy(png);
  return pixels;
}

// The line of the interstitial's card that names its ad unit: the card is
// centred in the window, min(width - 40, 360) by min(height - 160, 300), its
// unit's name 24 above its bottom (standin_ad_layer.cpp).
Box unitLine() {
  const int w = std::min(kWidth - 40, 360), h = std::min(kHeight - 160, 300);
  const int x = (kWidth - w) / 2, bottom = (kHeight - h) / 2 + h;
  return Box{x, bottom - 44, x + w, bottom - 10};
}

class DesktopWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    if (server_.display().empty()) GTEST_SKIP() << "Xvfb did not start";
    display_.emplace(server_.display());
  }
  void TearDown() override { display_.reset(); }

  // What the screen shows of the window against kuis-shot's frame with the
  // options the game's state gives, outside the left-out boxes.
  ::testing::AssertionResult showsShot(SdlRun& run, int frame, const std::string& options,
                                       std::optional<Box> alsoLeftOut = std::nullopt) {
    const std::vector<std::uint32_t> shown = server_.windowPixels(run.backend().window());
    const std::vector<std::uint32_t> want = shot(frame, "--banner " + options);
    const std::vector<std::uint32_t> bare = shot(frame, options);
    const std::size_t size = static_cast<std::size_t>(kWidth) * kHeight;
    if (shown.size() != size || want.size() != size || bare.size() != size) {
      return ::testing::AssertionFailure() << "a picture of another size, or none";
    }
    // The banner's box, three pixels more all round.
    Box banner{kWidth, kHeight, -1, -1};
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        const std::size_t i = static_cast<std::size_t>(y) * kWidth + x;
        if (want[i] == bare[i]) continue;
        banner = Box{std::min(banner.x0, x - 3), std::min(banner.y0, y - 3),
                     std::max(banner.x1, x + 3), std::max(banner.y1, y + 3)};
      }
    }
    if (banner.x1 < banner.x0 || banner.y1 - banner.y0 > kHeight / 4) {
      return ::testing::AssertionFailure() << "no banner, or a large one";
    }
    long differing = 0;
    int firstX = -1, firstY = -1, worst = 0;
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        if (banner.holds(x, y) || (alsoLeftOut && alsoLeftOut->holds(x, y))) continue;
        const std::size_t i = static_cast<std::size_t>(y) * kWidth + x;
        const int d = channelDifference(shown[i], want[i]);
        // Cairo's antialiasing of an edge comes out a few levels apart with
        // and without a clip, or from kept pixels; a thing drawn wrongly or
        // not at all differs by far more.
        if (d <= 6) continue;
        if (differing++ == 0) firstX = x, firstY = y;
        worst = std::max(worst, d);
      }
    }
    if (const char* dump = std::getenv("KUIS_DUMP_SAME_FRAMES")) {
      std::vector<std::uint32_t> both = shown;
      cairo_surface_t* out =
          cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(both.data()),
                                              CAIRO_FORMAT_RGB24, kWidth, kHeight, kWidth * 4);
      cairo_surface_write_to_png(out, (std::string(dump) + std::to_string(frame) + ".png").c_str());
      cairo_surface_destroy(out);
    }
    if (differing == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << differing << " pixels differ, the first at (" << firstX
                                         << ", " << firstY << "), by up to " << worst;
  }

  PrivateXServer server_;
  std::optional<DisplayOverride> display_;
};

std::string textOption(StagePlayer& stage, const std::string& name) {
  return " --text " + name + "=" + stage.object(name).text();
}

TEST_F(DesktopWindow, ShowsKuisShotsMenuQuestionAndGameOverUnderTheInterstitial) {
  SdlRunOptions options;
  options.videoDriver = "x11";
  options.windowWidth = kWidth;
  options.windowHeight = kHeight;
  options.movie = loadMovie(KUIS_DEFAULT_MOVIE);
  SdlRun run(options);
  QuizStage game(run.backend().platform());
  run.backend().launch();
  int w = 0, h = 0;
  SDL_GetWindowSize(run.backend().window(), &w, &h);
  ASSERT_EQ(w, kWidth);
  ASSERT_EQ(h, kHeight);

  ASSERT_TRUE(run.untilFrame(76)) << "the intro never reached the menu";
  run.advance(50);
  EXPECT_TRUE(showsShot(run, 76, "")) << "the menu";

  const StageObject& play = run.stage().object("btn_play");
  run.click(play.x(), play.y());
  ASSERT_TRUE(run.advanceUntil([&] { return game.openQuestionNumber() == 1; }));
  run.advance(10);
  StagePlayer& stage = run.stage();
  EXPECT_TRUE(showsShot(run, 81,
                        std::string("--hide ") + kOverlay + textOption(stage, "text_skor") +
                            textOption(stage, "text_waktutimer1a")))
      << "question 1";

  // Question 1 runs out of time; its time-out asks for an interstitial,
  // which comes over the game over once the stand-in network has it.
  ASSERT_TRUE(run.advanceUntil([&] {
    return stage.object("mc_gameover").visible() &&
           run.backend().standinAds()->interstitialShowing();
  }));
  run.advance(10);
  std::string over = "--interstitial";
  for (const char* name : {"text_skor", "text_waktutimer1a", "mc_skorakhir", "mc_best"}) {
    over += textOption(stage, name);
  }
  for (const char* name : {"mc_salah", "mc_waktuhabis", "mc_rekorbaru"}) {
    over += std::string(stage.object(name).visible() ? " --show " : " --hide ") + name;
  }
  EXPECT_EQ(stage.currentFrame(), 83) << "the game over rests on j1a";
  EXPECT_TRUE(showsShot(run, stage.currentFrame(), over, unitLine()))
      << "the game over under the interstitial";
}

}  // namespace
}  // namespace kuis::testing
