// Pictures kept as pixels (picture_cache.h) at any scale and place a movie
// may give them: where their pixels would not fit an image surface, or lie
// past the range of a pixel's number, they are drawn from their shapes, and
// come out as a canvas without kept pictures draws them.
#include "platform/render/cairo/picture_cache.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "cairo_output.h"
#include "platform/stage/shape_outlines.h"

namespace kuis::testing {
namespace {

// A 400 x 20 strip of ten bands, each 40 wide, in turn red, blue and green.
Picture bands() {
  Picture picture{"bands", {}};
  const Color colours[] = {{220, 40, 40, 255}, {40, 60, 220, 255}, {40, 180, 60, 255}};
  for (int i = 0; i < 10; ++i) {
    Shape band;
    band.path = rectOutline(40.0 * i, 0, 40, 20, 0);
    band.fill = colours[i % 3];
    picture.shapes.push_back(band);
  }
  return picture;
}

struct Placing {
  const char* name;
  Transform transform;  // the picture's units to the output's pixels
};

void PrintTo(const Placing& placing, std::ostream* out) {
  *out << placing.name;
}

class PictureCacheAtAnExtreme : public ::testing::TestWithParam<Placing> {};

// Drawn three times, so that the cache would keep it from the second on;
// then something else, which a canvas broken by a bad surface would lose.
TEST_P(PictureCacheAtAnExtreme, DrawsThePictureAsItsShapesDo) {
  const Picture picture = bands();
  CairoPictureCache pictures;
  CairoOutput kept(200, 60, &pictures), shapes(200, 60);
  for (CairoOutput* out : {&kept, &shapes}) {
    for (int i = 0; i < 3; ++i) {
      out->canvas().save();
      out->canvas().transform(GetParam().transform);
      out->canvas().drawPicture(picture, "");
      out->canvas().restore();
    }
    out->canvas().fillRect(Rect{180, 40, 20, 20}, Color{250, 200, 0, 255});
  }
  EXPECT_EQ(difference(kept, shapes), "");
  EXPECT_EQ(pictures.kept(), 0u) << "no pixels were kept for it";
}

INSTANTIATE_TEST_SUITE_P(
    Placings, PictureCacheAtAnExtreme,
    ::testing::Values(
        // 40 000 pixels wide and 20 high: small enough for the budget, too
        // wide for an image surface.
        Placing{"WiderThanAnImageSurface", Transform{100, 0, 0, 1, -150, 10}},
        Placing{"TallerThanAnImageSurface", Transform{0.15, 0, 0, 2000, 10, -30000}},
        // Its pixels' corners far past an int's range.
        Placing{"ScaledPastAnIntsRange", Transform{1e12, 0, 0, 1e12, -4e13, -1e12}},
        Placing{"PlacedFarPastAnIntsRange", Transform{1, 0, 0, 1, -1e15, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

// The ordinary case beside them: the same picture on the output is kept.
TEST(PictureCache, KeepsAPictureDrawnTwiceInOnePlace) {
  const Picture picture = bands();
  CairoPictureCache pictures;
  CairoOutput kept(420, 40, &pictures), shapes(420, 40);
  for (CairoOutput* out : {&kept, &shapes}) {
    for (int i = 0; i < 3; ++i) {
      out->canvas().save();
      out->canvas().transform(Transform{1, 0, 0, 1, 10.25, 10.5});
      out->canvas().drawPicture(picture, "");
      out->canvas().restore();
    }
  }
  EXPECT_EQ(difference(kept, shapes), "");
  EXPECT_EQ(pictures.kept(), 1u);
}

}  // namespace
}  // namespace kuis::testing
