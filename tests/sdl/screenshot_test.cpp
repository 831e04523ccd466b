// Screenshots: kuis-shot draws the menu and a question frame non-blank at
// two sizes, with each named object's ink where the movie places it (found
// as the pixels that change when that object alone is hidden); and the
// window's GPU composition of cached textures matches kuis-shot's vector
// drawing of the same frame.
#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "platform/render/letterbox_bars.h"
#include "platform/render/standin_ad_layer.h"
#include "platform/stage/movie_loader.h"
#include "quiz/overlay_names.h"
#include "sdl_fixture.h"
#include "window_surface.h"

namespace kuis::testing {
namespace {

struct Image {
  int width = 0, height = 0;
  std::vector<std::uint32_t> pixels;  // 0xAARRGGBB
  std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

int channelDiff(std::uint32_t a, std::uint32_t b) {
  int most = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    most = std::max(most, std::abs(static_cast<int>((a >> shift) & 0xff) -
                                   static_cast<int>((b >> shift) & 0xff)));
  }
  return most;
}

Image readPng(const std::filesystem::path& path) {
  cairo_surface_t* surface = cairo_image_surface_create_from_png(path.c_str());
  Image image;
  if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS) {
    image.width = cairo_image_surface_get_width(surface);
    image.height = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    for (int y = 0; y < image.height; ++y) {
      const auto* row = reinterpret_cast<const std::uint32_t*>(data + y * stride);
      image.pixels.insert(image.pixels.end(), row, row + image.width);
    }
  }
  cairo_surface_destroy(surface);
  return image;
}

// Runs kuis-shot; the image it wrote (empty if it failed).
Image shot(const std::filesystem::path& movie, int frame, const std::string& size,
           const std::string& extra) {
  static TempDir dir;
  static int count = 0;
  const auto out = dir.path() / ("shot" + std::to_string(++count) + ".png");
  const std::string command = std::string(KUIS_BINARY_DIR) + "/tools/shot/kuis-shot " +
                              std::to_string(frame) + " " + out.string() + " --size " + size +
                              " --movie " + movie.string() + " " + extra;
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  return readPng(out);
}

struct Box {
  int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
  bool empty() const { return x1 < x0; }
};

// Where two images of one size differ.
Box differences(const Image& a, const Image& b) {
  Box box;
  for (int y = 0; y < a.height; ++y) {
    for (int x = 0; x < a.width; ++x) {
      if (channelDiff(a.at(x, y), b.at(x, y)) > 16) {
        box.x0 = std::min(box.x0, x);
        box.y0 = std::min(box.y0, y);
        box.x1 = std::max(box.x1, x);
        box.y1 = std::max(box.y1, y);
      }
    }
  }
  return box;
}

const Placement* placementOn(const Movie& movie, const std::string& name, int frame) {
  for (const Placement& p : movie.placements) {
    if (p.name == name && p.firstFrame <= frame && frame <= p.lastFrame) return &p;
  }
  return nullptr;
}

// The game-over overlay and its notes, all of which a game start hides.
std::vector<std::string> overlayObjects() {
  std::vector<std::string> names(overlay_names::kOverlay.begin(), overlay_names::kOverlay.end());
  names.insert(names.end(), overlay_names::kNotes.begin(), overlay_names::kNotes.end());
  return names;
}

// kuis-shot's option that hides them.
std::string hideOverlay() {
  std::string option = "--hide ";
  for (const std::string& name : overlayObjects()) {
    option += (option.back() == ' ' ? "" : ",") + name;
  }
  return option;
}

struct ShotCase {
  int frame;
  std::vector<std::string> objects;
  std::string extra;  // what the game would have set on that frame
};

const ShotCase kShots[] = {
    {76, {"btn_play", "btn_keluar"}, ""},
    {81, {"bola", "mc_yes", "mc_no"}, hideOverlay()},
};

std::vector<std::filesystem::path> movies() {
  static TempDir dir;
  std::vector<std::filesystem::path> found{writeContractMovie(dir.path())};
  // The game's own artwork, once it is there.
  if (std::filesystem::exists(KUIS_DEFAULT_MOVIE)) found.emplace_back(KUIS_DEFAULT_MOVIE);
  return found;
}

class Screenshots : public ::testing::TestWithParam<std::string> {};

TEST_P(Screenshots, ShowEachObjectWhereTheMovieSays) {
  const std::string size = GetParam();
  const int width = std::stoi(size.substr(0, size.find('x')));
  const int height = std::stoi(size.substr(size.find('x') + 1));
  for (const auto& moviePath : movies()) {
    SCOPED_TRACE(moviePath.string());
    const auto movie = loadMovie(moviePath);
    const double scale = std::min(width / movie->width, height / movie->height);
    const double left = (width - movie->width * scale) / 2;
    const double top = (height - movie->height * scale) / 2;
    for (const ShotCase& c : kShots) {
      SCOPED_TRACE("frame " + std::to_string(c.frame));
      const Image full = shot(moviePath, c.frame, size, c.extra);
      ASSERT_EQ(full.width, width);
      ASSERT_EQ(full.height, height);
      std::set<std::uint32_t> colours(full.pixels.begin(), full.pixels.end());
      EXPECT_GT(colours.size(), 8u) << "a blank frame";

      for (const std::string& name : c.objects) {
        SCOPED_TRACE(name);
        const Placement* p = placementOn(*movie, name, c.frame);
        ASSERT_NE(p, nullptr);
        const std::string hideOthers = c.extra.empty() ? "--hide " + name : c.extra + "," + name;
        const Box ink = differences(full, shot(moviePath, c.frame, size, hideOthers));
        ASSERT_FALSE(ink.empty()) << "hiding it changed nothing: it is not drawn";
        // The object's box as the movie places it, in output pixels.
        const double bx0 = left + (p->x + p->bounds.x) * scale;
        const double by0 = top + (p->y + p->bounds.y) * scale;
        const double bx1 = bx0 + p->bounds.w * scale, by1 = by0 + p->bounds.h * scale;
        const double cx = (ink.x0 + ink.x1 + 1) / 2.0, cy = (ink.y0 + ink.y1 + 1) / 2.0;
        EXPECT_TRUE(bx0 <= cx && cx <= bx1 && by0 <= cy && cy <= by1)
            << "ink centred at " << cx << "," << cy << " outside its box " << bx0 << "," << by0
            << " - " << bx1 << "," << by1;
        const double ix = std::min<double>(ink.x1 + 1, bx1) - std::max<double>(ink.x0, bx0);
        const double iy = std::min<double>(ink.y1 + 1, by1) - std::max<double>(ink.y0, by0);
        const double shared = std::max(0.0, ix) * std::max(0.0, iy);
        EXPECT_GT(shared, 0.5 * (bx1 - bx0) * (by1 - by0)) << "ink and box barely meet";
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, Screenshots, ::testing::Values("1080x1920", "601x777"),
                         [](const auto& info) { return std::string(info.param); });

// kuis-shot fills the bars as the window does (letterbox_bars.h), with the
// backdrop's colours, and draws the banner inside the stage, off the bars.
class ShotBars : public ::testing::TestWithParam<std::string> {};

TEST_P(ShotBars, TakeTheBackdropAndTheBannerStaysOnTheStage) {
  static TempDir dir;
  static const std::filesystem::path moviePath = [] {
    nlohmann::json json = contractMovieJson();
    json["stage"]["backdrop"] = {{"above", "#112233"}, {"below", "#445566"}, {"horizon", 560}};
    return writeMovie(dir.path(), json);
  }();
  const auto movie = loadMovie(moviePath);
  const std::string size = GetParam();
  const int width = std::stoi(size.substr(0, size.find('x')));
  const int height = std::stoi(size.substr(size.find('x') + 1));
  const Letterbox box = Letterbox::fit(movie->width, movie->height, width, height);
  const std::vector<LetterboxBar> bars = letterboxBars(*movie, box, width, height);
  ASSERT_FALSE(bars.empty());

  const Image plain = shot(moviePath, 76, size, "");
  const Image banner = shot(moviePath, 76, size, "--banner");
  ASSERT_EQ(plain.width, width);
  ASSERT_EQ(banner.width, width);
  for (const LetterboxBar& bar : bars) {
    const std::uint32_t want = 0xff000000u | (static_cast<std::uint32_t>(bar.color.r) << 16) |
                               (static_cast<std::uint32_t>(bar.color.g) << 8) | bar.color.b;
    long wrong = 0, underBanner = 0;
    for (int y = static_cast<int>(bar.rect.y); y < bar.rect.y + bar.rect.h; ++y) {
      for (int x = static_cast<int>(bar.rect.x); x < bar.rect.x + bar.rect.w; ++x) {
        wrong += plain.at(x, y) != want;
        underBanner += banner.at(x, y) != want;
      }
    }
    EXPECT_EQ(wrong, 0) << "bar at " << bar.rect.x << "," << bar.rect.y << " not its colour";
    EXPECT_EQ(underBanner, 0) << "the banner reaches onto the bar at " << bar.rect.x << ","
                              << bar.rect.y;
  }
  // The banner is there, at the stage's top-left corner.
  const Rect strip = adBannerScreenRect(box);
  const int cx = static_cast<int>(strip.x + strip.w / 2),
            cy = static_cast<int>(strip.y + strip.h / 2);
  EXPECT_GT(channelDiff(plain.at(cx, cy), banner.at(cx, cy)), 16) << "no banner drawn";
}

INSTANTIATE_TEST_SUITE_P(Sizes, ShotBars, ::testing::Values("437x911", "1001x601"),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           return "Size" + info.param;
                         });

// The window is drawn as kuis-shot draws, through the one compositor, into
// its surface, with its large pictures kept as pixels, and SDL keeps that
// surface in shared memory or in a GPU's texture; the result must be the
// frame kuis-shot draws straight from the vectors.
class WindowComposition : public ::testing::TestWithParam<SdlBackendOptions::Renderer> {};

TEST_P(WindowComposition, MatchesTheVectorDrawing) {
#ifdef __SANITIZE_ADDRESS__
  // Mesa's GL drivers leak when SDL unloads them, past what LeakSanitizer can name.
  if (GetParam() == SdlBackendOptions::Renderer::Gpu) GTEST_SKIP() << "GL drivers under ASan";
#endif
  // The contract movie's plain boxes, and the game's artwork, whose first
  // picture is a background that covers the whole stage.
  for (const std::filesystem::path& moviePath : movies()) {
    SCOPED_TRACE(moviePath.string());
    SdlRun run(SdlRunOptions{.windowWidth = 601,
                             .windowHeight = 777,
                             .movie = loadMovie(moviePath),
                             .renderer = GetParam()});
    run.backend().launch();
    run.stage().gotoFrame(81, false);
    for (const std::string& name : overlayObjects()) run.stage().object(name).setVisible(false);
    run.stage().object("mc_yes").showPicture("yes");
    run.stage().object("bola").setPosition(301.5, 612.25);
    run.backend().present();
    const int w = SDL_GetWindowSurface(run.backend().window())->w;
    const int h = SDL_GetWindowSurface(run.backend().window())->h;
    ASSERT_EQ(w, 601);
    Image window{w, h, windowSurfacePixels(run.backend().window())};

    // The same frame from the vectors, the ball moved as in the window; and
    // without the ball, to see that it is drawn where it was put.
    const std::string overlay = hideOverlay();
    const Image vector = shot(moviePath, 81, "601x777",
                              overlay + " --picture mc_yes=yes --position bola=301.5,612.25");
    const Image noBall = shot(moviePath, 81, "601x777", overlay + ",bola --picture mc_yes=yes");
    ASSERT_EQ(vector.width, w);
    ASSERT_EQ(noBall.width, w);
    const double scale = std::min(601 / 480.0, 777 / 800.0);
    const double left = (601 - 480 * scale) / 2, top = (777 - 800 * scale) / 2;
    const int ballX = static_cast<int>(left + 301.5 * scale);
    const int ballY = static_cast<int>(top + 612.25 * scale);
    if (const char* dump = std::getenv("KUIS_DUMP_COMPOSITION")) {
      cairo_surface_t* out = cairo_image_surface_create_for_data(
          reinterpret_cast<unsigned char*>(window.pixels.data()), CAIRO_FORMAT_RGB24, w, h, w * 4);
      cairo_surface_write_to_png(out, dump);
      cairo_surface_destroy(out);
    }
    const auto far = [&](int x, int y) {
      return channelDiff(window.at(x, y) | 0xff000000u, vector.at(x, y)) > 64;
    };
    long total = 0, solid = 0, compared = 0;
    for (int y = 0; y + 1 < h; ++y) {
      for (int x = 0; x + 1 < w; ++x) {
        total += channelDiff(window.at(x, y) | 0xff000000u, vector.at(x, y));
        // Edges may land half a pixel apart, which leaves lines one pixel
        // wide; a shape out of place leaves solid patches.
        solid += far(x, y) && far(x + 1, y) && far(x, y + 1) && far(x + 1, y + 1);
        ++compared;
      }
    }
    EXPECT_LT(static_cast<double>(total) / compared, 1.0) << "mean difference per pixel";
    EXPECT_LT(static_cast<double>(solid) / compared, 0.0005);
    // The moved ball is drawn where it was put: its colour at its centre, not the background's.
    EXPECT_GT(channelDiff(window.at(ballX, ballY) | 0xff000000u, noBall.at(ballX, ballY)), 32);
  }
}

INSTANTIATE_TEST_SUITE_P(Renderers, WindowComposition,
                         ::testing::Values(SdlBackendOptions::Renderer::Software,
                                           SdlBackendOptions::Renderer::Gpu),
                         [](const auto& info) {
                           return info.param == SdlBackendOptions::Renderer::Gpu ? "gpu"
                                                                                 : "software";
                         });

}  // namespace
}  // namespace kuis::testing
