// The SVG canvas draws what the cairo canvas draws: screens of the game
// painted onto both, the SVG rasterised by librsvg (rsvg-convert), give the
// same pixels within antialiasing. A fixture picture covers what the screens
// may not: nested clips, alpha, strokes, turned and scaled objects, every
// text alignment.
#include "platform/render/cairo/svg_canvas.h"

#include <cairo.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "platform/render/affine.h"
#include "platform/render/cairo/cairo_canvas.h"
#include "platform/render/compositor.h"
#include "platform/render/screen_geometry.h"
#include "platform/stage/movie_loader.h"
#include "platform/stage/stage_player.h"
#include "render/cairo_output.h"
#include "support/temp_dir.h"

namespace kuis::testing {
namespace {

using Surface = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;

Surface drawWithCairo(const std::function<void(Canvas&)>& paint, int width, int height) {
  Surface surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height),
                  &cairo_surface_destroy);
  cairo_t* cr = cairo_create(surface.get());
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  {
    CairoImages images(nullptr);
    CairoCanvas canvas(cr, &images);
    paint(canvas);
  }
  cairo_destroy(cr);
  cairo_surface_flush(surface.get());
  return surface;
}

// The same drawing through an SVG file and rsvg-convert, on white.
Surface drawThroughSvg(const std::function<void(Canvas&)>& paint, int width, int height,
                       const TempDir& dir) {
  SvgCanvas canvas;
  paint(canvas);
  const std::string svgPath = (dir.path() / "drawing.svg").string();
  const std::string pngPath = (dir.path() / "drawing.png").string();
  std::ofstream(svgPath) << canvas.document(
      Rect{0, 0, double(width), double(height)},
      "width=\"" + std::to_string(width) + "\" height=\"" + std::to_string(height) + "\"");
  const std::string command =
      "rsvg-convert --background-color=white -o '" + pngPath + "' '" + svgPath + "'";
  const int status = std::system(command.c_str());
  if (status != 0) return Surface(nullptr, &cairo_surface_destroy);
  return Surface(cairo_image_surface_create_from_png(pngPath.c_str()), &cairo_surface_destroy);
}

// Pixels that differ by more than an edge's antialiasing could, and the
// share of pixels that differ visibly. Glyph edges come out a few tens of
// levels apart (cairo draws texts from glyph masks, the SVG as outlines); a
// glyph, a clip or a transform gone wrong differs by far more, over far more.
struct Difference {
  int gross = 0;
  double slight = 0;
};

Difference compare(cairo_surface_t* a, cairo_surface_t* b) {
  Difference d;
  int slight = 0;
  forEachColourDifference(a, b, [&](int delta) {
    d.gross += delta > 96;
    slight += delta > 24;
  });
  d.slight = static_cast<double>(slight) /
             (cairo_image_surface_get_width(a) * cairo_image_surface_get_height(a));
  return d;
}

void expectSamePixels(const std::function<void(Canvas&)>& paint, int width, int height) {
  TempDir dir;
  const Surface cairo = drawWithCairo(paint, width, height);
  const Surface svg = drawThroughSvg(paint, width, height, dir);
  ASSERT_NE(svg, nullptr) << "rsvg-convert failed (Debian's librsvg2-bin)";
  ASSERT_EQ(cairo_surface_status(svg.get()), CAIRO_STATUS_SUCCESS);
  ASSERT_EQ(cairo_image_surface_get_width(svg.get()), width);
  ASSERT_EQ(cairo_image_surface_get_height(svg.get()), height);
  const Difference d = compare(cairo.get(), svg.get());
  EXPECT_LE(d.gross, width * height / 2000) << "pixels far apart";
  EXPECT_LT(d.slight, 0.01) << "share of pixels apart";
}

struct Screen {
  const char* name;
  int frame;
};

class SvgScreenTest : public ::testing::TestWithParam<Screen> {};

TEST_P(SvgScreenTest, RasterisesToTheCairoCanvasPixels) {
  const auto movie = loadMovie(KUIS_DEFAULT_MOVIE);
  StagePlayer stage(movie);
  stage.start();
  stage.gotoFrame(GetParam().frame, false);
  constexpr double kScale = 3;
  const int width = static_cast<int>(movie->width * kScale);
  const int height = static_cast<int>(movie->height * kScale);
  expectSamePixels(
      [&](Canvas& canvas) {
        drawWholeFrame(canvas, stage, AdLayerState{},
                       fitScreen(*movie, movie->width, movie->height, width, height, kScale));
      },
      width, height);
}

INSTANTIATE_TEST_SUITE_P(Screens, SvgScreenTest,
                         ::testing::Values(Screen{"Loading", 1}, Screen{"Menu", 76},
                                           Screen{"Question1", 81}),
                         [](const auto& info) { return std::string(info.param.name); });

// Two nested clips, the inner one turned; half alpha over a stroke; text
// left, centred and right, regular and bold, in a scaled and turned space.
void paintFixture(Canvas& canvas) {
  const std::vector<PathSegment> blob = {{PathSegment::Op::MoveTo, {20, 20}},
                                         {PathSegment::Op::CubicTo, {120, -10, 200, 80, 160, 160}},
                                         {PathSegment::Op::LineTo, {30, 140}},
                                         {PathSegment::Op::Close, {}}};
  canvas.fillRect(Rect{0, 0, 400, 300}, Color{200, 230, 250, 255});
  canvas.save();
  canvas.clipRect(Rect{10, 10, 300, 220});
  canvas.transform(compose(translation(200, 150), rotation(20)));
  canvas.clipRect(Rect{-150, -60, 260, 140});
  canvas.transform(translation(-100, -100));
  canvas.fillPath(blob, Color{240, 140, 20, 255});
  canvas.multiplyAlpha(0.5);
  canvas.strokePath(blob, Color{30, 40, 120, 255}, 9);
  canvas.restore();

  TextStyle style;
  style.size = 26;
  style.color = Color{30, 50, 70, 255};
  canvas.save();
  canvas.transform(compose(translation(200, 230), compose(rotation(-8), scaling(1.3, 1))));
  for (const auto& [align, y] :
       {std::pair{TextAlign::Left, 0.0}, std::pair{TextAlign::Center, 30.0},
        std::pair{TextAlign::Right, 60.0}}) {
    style.align = align;
    style.bold = align == TextAlign::Center;
    canvas.fillText("Memuat... 42%", 0, y, style);
  }
  canvas.restore();
  canvas.fillRect(Rect{300, 20, 80, 60}, Color{200, 20, 40, 128});
}

TEST(SvgCanvasTest, DrawsClipsAlphaStrokesAndTextsAsCairoDoes) {
  expectSamePixels(
      [](Canvas& canvas) {
        canvas.transform(scaling(2, 2));
        paintFixture(canvas);
      },
      800, 600);
}

TEST(SvgCanvasTest, MeasuresTextsAsTheCairoCanvasDoes) {
  TextStyle style;
  style.size = 31;
  Surface surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 4, 4), &cairo_surface_destroy);
  cairo_t* cr = cairo_create(surface.get());
  CairoCanvas cairo(cr, nullptr);
  SvgCanvas svg;
  for (const bool bold : {false, true}) {
    style.bold = bold;
    EXPECT_DOUBLE_EQ(svg.measureText("Waktu habis!", style),
                     cairo.measureText("Waktu habis!", style));
  }
  cairo_destroy(cr);
}

}  // namespace
}  // namespace kuis::testing
