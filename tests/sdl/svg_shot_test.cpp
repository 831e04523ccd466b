// kuis-shot's SVG of a frame shows on any screen what its PNG of that screen
// shows: the SVG, letterboxed as a page letterboxes it (its viewBox fitted
// and centred, what lies past it drawn too) and rasterised by librsvg
// (rsvg-convert), against kuis-shot's own picture at that size, for screens
// taller, wider and far wider than the stage. The live text's glyphs, laid
// out from the advances the SVG carries, draw the text the field shows.
#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "platform/stage/movie_loader.h"
#include "render/cairo_output.h"
#include "support/temp_dir.h"

namespace kuis::testing {
namespace {

using Surface = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;

const std::string kShot = std::string(KUIS_BINARY_DIR) + "/tools/shot/kuis-shot";

std::string readFile(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

Surface readPng(const std::filesystem::path& path) {
  return Surface(cairo_image_surface_create_from_png(path.c_str()), &cairo_surface_destroy);
}

// The share of pixels whose largest channel differs by more than limit.
double shareApart(cairo_surface_t* a, cairo_surface_t* b, int limit) {
  long apart = 0;
  forEachColourDifference(a, b, [&](int delta) { apart += delta > limit; });
  return static_cast<double>(apart) / (static_cast<double>(cairo_image_surface_get_width(a)) *
                                       cairo_image_surface_get_height(a));
}

// The SVG's root made to show a screen of width x height pixels as a page
// shows it: the stage (its viewBox) fitted and centred, the rest of the
// screen showing what lies around the viewBox.
std::string onScreen(const std::string& svg, int width, int height) {
  const std::regex viewBox(R"re(viewBox="([-0-9.]+) ([-0-9.]+) ([0-9.]+) ([0-9.]+)")re");
  std::smatch m;
  if (!std::regex_search(svg, m, viewBox)) return "";
  const double x = std::stod(m[1]), y = std::stod(m[2]), w = std::stod(m[3]), h = std::stod(m[4]);
  const double scale = std::min(width / w, height / h);
  const double left = (width - w * scale) / 2 / scale, top = (height - h * scale) / 2 / scale;
  std::ostringstream root;
  root.precision(10);
  root << "viewBox=\"" << x - left << ' ' << y - top << ' ' << width / scale << ' '
       << height / scale << "\" width=\"" << width << "\" height=\"" << height << '"';
  return m.prefix().str() + root.str() + m.suffix().str();
}

struct Screen {
  const char* name;
  int width, height;
  const char* extra;  // what the game would have set on the frame
};

class SvgShotTest : public ::testing::TestWithParam<Screen> {};

TEST_P(SvgShotTest, LetterboxedShowsWhatThePngOfThatScreenShows) {
  const Screen& screen = GetParam();
  TempDir dir;
  const auto png = dir.path() / "frame.png", svg = dir.path() / "frame.svg";
  const auto raster = dir.path() / "svg.png", shown = dir.path() / "shown.svg";
  const std::string size = std::to_string(screen.width) + "x" + std::to_string(screen.height);
  const std::string common = " --movie " + std::string(KUIS_DEFAULT_MOVIE) + " " + screen.extra;
  ASSERT_EQ(std::system((kShot + " 1 " + png.string() + " --size " + size + common).c_str()), 0);
  ASSERT_EQ(std::system((kShot + " 1 " + svg.string() + common +
                         " --live-text loader_txt=0123456789% --id-prefix k")
                            .c_str()),
            0);
  const std::string text = onScreen(readFile(svg), screen.width, screen.height);
  ASSERT_FALSE(text.empty()) << "no viewBox in the SVG";
  std::ofstream(shown) << text;
  ASSERT_EQ(
      std::system(("rsvg-convert -o '" + raster.string() + "' '" + shown.string() + "'").c_str()),
      0)
      << "rsvg-convert failed (Debian's librsvg2-bin)";
  const Surface want = readPng(png), got = readPng(raster);
  ASSERT_EQ(cairo_surface_status(got.get()), CAIRO_STATUS_SUCCESS);
  ASSERT_EQ(cairo_image_surface_get_width(got.get()), screen.width);
  ASSERT_EQ(cairo_image_surface_get_height(got.get()), screen.height);
  // Glyph edges differ by some tens of levels (glyph masks against
  // outlines); a bar, a stage edge or a text out of place by far more.
  EXPECT_LT(shareApart(want.get(), got.get(), 96), 0.0005);
  EXPECT_LT(shareApart(want.get(), got.get(), 24), 0.01);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, SvgShotTest,
    ::testing::Values(Screen{"TallPhone", 1080, 2220, ""},
                      Screen{"TabletSideways", 2048, 1536, "--text loader_txt=42%"},
                      Screen{"UltraWideMonitor", 3840, 1080, "--text loader_txt=100%"},
                      Screen{"NarrowWindow", 300, 1500, "--text loader_txt=7%"}),
    [](const auto& info) { return std::string(info.param.name); });

// The live text's line laid out afresh from what its group carries, as the
// page's script does: its glyphs side by side from the anchor, by their
// advances, centred.
std::string relaidOut(const std::string& svg, const std::string& text) {
  const std::regex group(
      R"re(<g id="kloader_txt"([^>]*) data-x="([-0-9.]+)" data-y="([-0-9.]+)" data-align="center" data-advances="([^"]*)">.*?</g>)re");
  std::smatch m;
  if (!std::regex_search(svg, m, group)) return "";
  std::map<int, double> advances;
  std::istringstream list(m[4].str());
  for (std::string entry; list >> entry;) {
    advances[std::stoi(entry.substr(0, entry.find(':')))] =
        std::stod(entry.substr(entry.find(':') + 1));
  }
  double width = 0;
  for (char c : text) width += advances.at(c);
  double x = std::stod(m[2]) - width / 2;
  std::ostringstream uses;
  for (char c : text) {
    uses << "<use href=\"#kloader_txt-" << int(c) << "\" x=\"" << x << "\" y=\"" << m[3] << "\"/>";
    x += advances.at(c);
  }
  return m.prefix().str() + "<g" + m[1].str() + ">" + uses.str() + "</g>" + m.suffix().str();
}

TEST(SvgShotLiveText, GlyphsLaidOutFromItsAdvancesDrawTheFieldsText) {
  TempDir dir;
  const auto svg = dir.path() / "frame.svg", shown = dir.path() / "shown.svg";
  const auto png = dir.path() / "frame.png", raster = dir.path() / "svg.png";
  const std::string movie = " --movie " + std::string(KUIS_DEFAULT_MOVIE);
  ASSERT_EQ(std::system((kShot + " 1 " + svg.string() + movie +
                         " --live-text loader_txt=0123456789% --id-prefix k")
                            .c_str()),
            0);
  ASSERT_EQ(
      std::system((kShot + " 1 " + png.string() + movie + " --size 1440x2400 --text loader_txt=85%")
                      .c_str()),
      0);
  const std::string svgText = readFile(svg);
  EXPECT_NE(svgText.find("<use href=\"#kloader_txt-48\""), std::string::npos)
      << "the field's own text, 0%, drawn from the glyphs";
  const std::string laidOut = relaidOut(svgText, "85%");
  ASSERT_FALSE(laidOut.empty()) << "no live text group";
  std::ofstream(shown) << onScreen(laidOut, 1440, 2400);
  ASSERT_EQ(
      std::system(("rsvg-convert -o '" + raster.string() + "' '" + shown.string() + "'").c_str()),
      0);
  const Surface want = readPng(png), got = readPng(raster);
  ASSERT_EQ(cairo_image_surface_get_width(got.get()), 1440);
  EXPECT_LT(shareApart(want.get(), got.get(), 96), 0.0005);
  EXPECT_LT(shareApart(want.get(), got.get(), 24), 0.01);
}

}  // namespace
}  // namespace kuis::testing
