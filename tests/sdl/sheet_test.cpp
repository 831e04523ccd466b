// kuis-sheet, the contact sheet's tool: pictures of one size tiled in rows
// with a caption under each, and bad usage or bad pictures refused with a
// message naming what is wrong and the exit status its usage text gives.
#include <cairo.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <tuple>
#include <utility>

#include "sdl_fixture.h"

namespace kuis::testing {
namespace {

struct Outcome {
  int status = -1;
  std::string output;
};

Outcome run(const std::string& tool, const std::string& args) {
  const std::string command =
      std::string(KUIS_BINARY_DIR) + "/tools/shot/" + tool + " " + args + " 2>&1";
  Outcome outcome;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return outcome;
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) outcome.output += buffer;
  const int raw = pclose(pipe);
  outcome.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return outcome;
}

// kuis-sheet: pictures of one size tiled in rows with a caption under each.
class Sheet : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    movie_ = new std::string(writeContractMovie(dir().path()).string());
    for (const auto& [frame, size, name] :
         {std::tuple{76, "60x100", "a.png"}, std::tuple{81, "60x100", "b.png"},
          std::tuple{81, "50x100", "narrow.png"}}) {
      const Outcome made = run("kuis-shot", std::to_string(frame) + " " + path(name) + " --size " +
                                                size + " --movie " + *movie_);
      ASSERT_EQ(made.status, 0) << made.output;
    }
  }
  static void TearDownTestSuite() { delete movie_; }
  static TempDir& dir() {
    static TempDir d;
    return d;
  }
  static std::string path(const std::string& name) { return (dir().path() / name).string(); }
  static std::string* movie_;
};
std::string* Sheet::movie_ = nullptr;

// The pixel at x, y of a PNG, 0xRRGGBB; the size through w, h.
std::uint32_t pngPixel(const std::string& file, int x, int y, int* w = nullptr, int* h = nullptr) {
  cairo_surface_t* png = cairo_image_surface_create_from_png(file.c_str());
  std::uint32_t pixel = 0xdeadbeef;
  if (cairo_surface_status(png) == CAIRO_STATUS_SUCCESS) {
    if (w != nullptr) *w = cairo_image_surface_get_width(png);
    if (h != nullptr) *h = cairo_image_surface_get_height(png);
    const unsigned char* data = cairo_image_surface_get_data(png);
    pixel =
        reinterpret_cast<const std::uint32_t*>(data + y * cairo_image_surface_get_stride(png))[x] &
        0xffffff;
  }
  cairo_surface_destroy(png);
  return pixel;
}

TEST_F(Sheet, TilesThePicturesInRowsWithCaptions) {
  const std::string out = path("sheet.png");
  const Outcome made = run("kuis-sheet", out + " --columns 2 " + path("a.png") + "=one " +
                                             path("b.png") + "=two " + path("a.png") + "=three");
  ASSERT_EQ(made.status, 0) << made.output;
  int w = 0, h = 0;
  pngPixel(out, 0, 0, &w, &h);
  // Two columns, two rows; 16 between and around, 30 for each caption.
  EXPECT_EQ(w, 16 + 2 * (60 + 16));
  EXPECT_EQ(h, 16 + 2 * (100 + 30 + 16));
  // Each tile's pixels where its place is: the first and the third are the same picture.
  for (const auto& [x, y] : {std::pair{10, 10}, std::pair{30, 60}, std::pair{59, 99}}) {
    EXPECT_EQ(pngPixel(out, 16 + x, 16 + y), pngPixel(path("a.png"), x, y));
    EXPECT_EQ(pngPixel(out, 16 + 76 + x, 16 + y), pngPixel(path("b.png"), x, y));
    EXPECT_EQ(pngPixel(out, 16 + x, 16 + 146 + y), pngPixel(path("a.png"), x, y));
  }
}

struct BadSheet {
  const char* what;
  std::string args;  // DIR stands for the folder of the test pictures
  int status;
  const char* says;
};

class SheetRefuses : public Sheet, public ::testing::WithParamInterface<BadSheet> {};

TEST_P(SheetRefuses, WithAMessageAndItsStatus) {
  std::string args = GetParam().args;
  for (std::size_t at; (at = args.find("DIR")) != std::string::npos;) {
    args.replace(at, 3, dir().path().string());
  }
  const Outcome outcome = run("kuis-sheet", args);
  EXPECT_EQ(outcome.status, GetParam().status) << outcome.output;
  EXPECT_NE(outcome.output.find(GetParam().says), std::string::npos) << outcome.output;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SheetRefuses,
    ::testing::Values(BadSheet{"no_pictures", "DIR/s.png", 2,
                               "want OUT.png and at least one PICTURE.png"},
                      BadSheet{"no_columns", "DIR/s.png --columns 0 DIR/a.png", 2,
                               "--columns wants a whole number from 1 to 100, not 0"},
                      BadSheet{"sizes_differ", "DIR/s.png DIR/a.png DIR/narrow.png", 1,
                               "narrow.png: 50 x 100 pixels, unlike the first picture's 60 x 100"},
                      BadSheet{"missing_picture", "DIR/s.png DIR/a.png DIR/none.png", 1,
                               "none.png: no such file"},
                      BadSheet{"not_a_picture", "DIR/s.png DIR/a.png " KUIS_DEFAULT_MOVIE, 1,
                               "kuis.json: not a PNG picture, or a damaged one"}),
    [](const auto& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace kuis::testing
