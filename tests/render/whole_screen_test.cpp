// The whole screen is the game's, not just the stage letterboxed into it, on
// phones and tablets held either way and on a desktop window, the game's own
// movie drawn by the compositor:
//   - the game-over shade and the interstitial cover every pixel past the
//     stage too: the bars above, below and beside it and the safe area's
//     strips (a phone's notch);
//   - the bars carry the stage's scene on with no seam: across each edge of
//     the stage the bar's pixels are the stage's, and the sky of the bar
//     above runs on down the stage to the hills without a band.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

#include "cairo_output.h"
#include "platform/render/compositor.h"
#include "platform/stage/movie_loader.h"

namespace kuis::testing {
namespace {

struct Screen {
  const char* name;
  double width, height, ratio;  // logical units, and device pixels to one
  SafeInsets safe;
};

void PrintTo(const Screen& screen, std::ostream* out) {
  *out << screen.name;
}

const Screen kScreens[] = {
    {"PhoneWithNotch", 390, 844, 3, {47, 0, 34, 0}},
    {"PhoneSideways", 844, 390, 3, {0, 47, 21, 47}},
    {"TabletUpright", 820, 1180, 2, {24, 0, 20, 0}},
    {"TabletSideways", 1180, 820, 2, {24, 0, 20, 0}},
    {"DesktopWindow", 1001, 601, 1, {}},
};

// The game-over overlay, and what it says (wrong, out of time, a new best).
const char* const kOverlay[] = {"mc_gameover", "mc_skorakhir",  "mc_best",     "btn_menuakhir",
                                "mc_salah",    "mc_waktuhabis", "mc_rekorbaru"};

std::shared_ptr<const Movie> gameMovie() {
  static std::shared_ptr<const Movie> movie = loadMovie(KUIS_DEFAULT_MOVIE);
  return movie;
}

class WholeScreen : public ::testing::TestWithParam<Screen> {
 protected:
  WholeScreen() : movie(gameMovie()), stage(movie) {
    const Screen& s = GetParam();
    screen = fitScreen(*movie, s.width, s.height, static_cast<int>(s.width * s.ratio),
                       static_cast<int>(s.height * s.ratio), s.ratio, s.safe);
    FrameComposition frame;
    CairoOutput scratch(1, 1);
    frame.build(stage, AdLayerState{}, screen, scratch.canvas());
    stageRect = frame.stageRect();
  }

  // Frame n of the movie, the game-over overlay shown or not, drawn whole.
  std::unique_ptr<CairoOutput> draw(int frame, bool overlay, const AdLayerState& ads = {}) {
    stage.gotoFrame(frame, false);
    for (const char* name : kOverlay) {
      if (StageObject* object = stage.find(name)) object->setVisible(overlay);
    }
    auto out = std::make_unique<CairoOutput>(screen.pixelW, screen.pixelH);
    drawWholeFrame(out->canvas(), stage, ads, screen);
    out->surface();
    return out;
  }

  bool onStage(int x, int y) const {
    return x >= stageRect.x && x < stageRect.x + stageRect.w && y >= stageRect.y &&
           y < stageRect.y + stageRect.h;
  }
  // Inside the safe area, in device pixels.
  bool safe(int x, int y) const {
    const Rect& a = screen.adArea;
    const double r = screen.pixelRatio;
    return x >= a.x * r && x < (a.x + a.w) * r && y >= a.y * r && y < (a.y + a.h) * r;
  }

  std::shared_ptr<const Movie> movie;
  StagePlayer stage;
  ScreenGeometry screen;
  Rect stageRect;
};

// A colour at alpha (0 to 255) over an opaque pixel, as cairo blends it.
std::uint32_t over(std::uint32_t below, Color top) {
  std::uint32_t out = 0xff000000u;
  const int shifts[3] = {16, 8, 0};
  const int tops[3] = {top.r, top.g, top.b};
  for (int k = 0; k < 3; ++k) {
    const int b = static_cast<int>((below >> shifts[k]) & 255);
    const int v = (tops[k] * top.a + b * (255 - top.a) + 127) / 255;
    out |= static_cast<std::uint32_t>(v) << shifts[k];
  }
  return out;
}

TEST_P(WholeScreen, TheGameOverShadeCoversTheBarsAndTheSafeAreasEdges) {
  const auto bright = draw(81, false);
  const auto shaded = draw(81, true);
  // The artwork's shade over the stage (build_movie.py's game-over panel).
  const Color shade{0x1a, 0x24, 0x36, 0xb0};
  long checked = 0, lit = 0;
  for (int y = 0; y < screen.pixelH; y += 3) {
    for (int x = 0; x < screen.pixelW; x += 3) {
      if (onStage(x, y)) continue;
      ++checked;
      if (channelDifference(shaded->at(x, y), over(bright->at(x, y), shade)) > 3) ++lit;
    }
  }
  ASSERT_GT(checked, 0) << "the screen has no bars";
  EXPECT_EQ(lit, 0) << "of " << checked << " pixels past the stage, " << lit
                    << " are not shaded as the stage is";
}

TEST_P(WholeScreen, TheInterstitialCoversEveryPixelPastTheStageAndTheSafeArea) {
  AdLayerState ads;
  ads.interstitial = true;
  ads.interstitialUnit = "test";
  // Over two frames that differ everywhere past the stage (shaded and not):
  // where the interstitial covers the screen, its pixels hardly follow what
  // is under them (its shade lets a sixteenth through, its card nothing).
  const auto shadedUnder = draw(81, true), brightUnder = draw(81, false);
  const auto overShaded = draw(81, true, ads), overBright = draw(81, false, ads);
  long checked = 0, showing = 0;
  for (int y = 0; y < screen.pixelH; y += 3) {
    for (int x = 0; x < screen.pixelW; x += 3) {
      if (onStage(x, y) && safe(x, y)) continue;
      ++checked;
      const int under = channelDifference(shadedUnder->at(x, y), brightUnder->at(x, y));
      const int over = channelDifference(overShaded->at(x, y), overBright->at(x, y));
      if (over > under / 8 + 2) ++showing;
    }
  }
  ASSERT_GT(checked, 0);
  EXPECT_EQ(showing, 0) << "of " << checked << " pixels past the stage or the safe area, "
                        << showing << " still show the game";
}

// Across the stage's edge from (x, y) inward by (dx, dy), the bar's pixel
// just outside against the stage's just inside, along the edge: how many
// differ by more than the noise, and by how much at most.
struct Seam {
  int differing = 0, worst = 0;
};

Seam seamAlong(const CairoOutput& out, int x, int y, int stepX, int stepY, int count, int dx,
               int dy) {
  Seam seam;
  for (int i = 0; i < count; ++i) {
    const int px = x + stepX * i, py = y + stepY * i;
    const int d = channelDifference(out.at(px - dx, py - dy), out.at(px, py));
    if (d > 4) ++seam.differing;
    seam.worst = std::max(seam.worst, d);
  }
  return seam;
}

TEST_P(WholeScreen, TheBarsCarryTheScenePastTheStageWithoutASeam) {
  for (const int frame : {76, 81}) {
    SCOPED_TRACE(frame == 76 ? "the menu" : "a question");
    const auto out = draw(frame, false);
    const int left = static_cast<int>(stageRect.x), top = static_cast<int>(stageRect.y);
    const int right = left + static_cast<int>(stageRect.w) - 1;
    const int bottom = top + static_cast<int>(stageRect.h) - 1;
    const int wide = static_cast<int>(stageRect.w), tall = static_cast<int>(stageRect.h);
    if (top > 0) {
      const Seam s = seamAlong(*out, left, top, 1, 0, wide, 0, 1);
      EXPECT_EQ(s.differing, 0) << "along the top edge, by up to " << s.worst;
      // The sky above runs on down the stage's side (where nothing stands)
      // to the hills: no band of another blue at the stage's top.
      const int x = left + static_cast<int>(3 * screen.pixelRatio);
      const int hills = top + static_cast<int>(tall * 560 / movie->height);
      const std::uint32_t sky = out->at(x, top - 1);
      int banded = 0;
      for (int y = top; y < hills; ++y) banded += channelDifference(out->at(x, y), sky) > 4;
      EXPECT_EQ(banded, 0) << "rows of the stage's sky unlike the bar's above";
    }
    if (bottom + 1 < screen.pixelH) {
      const Seam s = seamAlong(*out, left, bottom, 1, 0, wide, 0, -1);
      EXPECT_EQ(s.differing, 0) << "along the bottom edge, by up to " << s.worst;
    }
    if (left > 0) {
      // The hills cross the sides at a slant: there an edge's antialiasing
      // differs a little from one column to the next, on a few rows.
      const Seam l = seamAlong(*out, left, top, 0, 1, tall, 1, 0);
      const Seam r = seamAlong(*out, right, top, 0, 1, tall, -1, 0);
      EXPECT_LE(l.differing, 6) << "along the left edge, by up to " << l.worst;
      EXPECT_LE(r.differing, 6) << "along the right edge, by up to " << r.worst;
      EXPECT_LE(std::max(l.worst, r.worst), 64);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Screens, WholeScreen, ::testing::ValuesIn(kScreens),
                         [](const ::testing::TestParamInfo<Screen>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace kuis::testing
