// Fills and copies straight into a surface's pixels change exactly the
// pixels of their rectangle, clipped to the surface, whatever its alignment
// to cache lines and whether its rows are streamed or stored as usual.
#include "platform/sdl/surface_pixels.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace kuis::testing {
namespace {

// Pixels of 613 x 37 at a pitch of 2500 bytes (not whole cache lines), from
// 4 bytes past a line boundary: every row starts at a different alignment.
struct Buffer {
  static constexpr int kWidth = 613, kHeight = 37, kPitch = 2500;
  Buffer() : bytes(kPitch * kHeight + 64 + 4) {
    const auto base = reinterpret_cast<std::uintptr_t>(bytes.data());
    start = bytes.data() + ((64 - base % 64) % 64) + 4;
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x)
        at(x, y) = 0xff000000u | static_cast<std::uint32_t>(y * 1000 + x);
    }
  }
  std::uint32_t& at(int x, int y) {
    return reinterpret_cast<std::uint32_t*>(start + y * kPitch)[x];
  }
  SurfacePixels pixels() { return SurfacePixels{start, kPitch, kWidth, kHeight, nullptr}; }
  std::vector<std::uint8_t> bytes;
  std::uint8_t* start = nullptr;
};

struct Case {
  const char* name;
  SDL_Rect rect;
};

const Case kCases[] = {
    {"AllOfIt", {0, 0, 613, 37}},
    {"InsideOneCacheLine", {1, 2, 3, 4}},
    {"ALineAndABit", {5, 0, 17, 37}},
    {"JustBelowTheStreamedWidth", {3, 3, 255, 5}},
    {"StreamedFromAMisalignedPixel", {7, 1, 256, 6}},
    {"StreamedFromALineBoundary", {16, 9, 300, 3}},
    {"PastTheTopLeft", {-20, -5, 100, 10}},
    {"PastTheBottomRight", {580, 30, 100, 20}},
    {"PastBothSides", {-10, 4, 700, 2}},
    {"WhollyOutside", {613, 0, 10, 10}},
    {"Empty", {10, 10, 0, 5}},
};

class SurfacePixelsRects : public ::testing::TestWithParam<Case> {};

// What each pixel of the buffer is after writing `value(x, y)` over rect.
template <typename Value>
void expectOnly(Buffer& buffer, const SDL_Rect& rect, Value value) {
  for (int y = 0; y < Buffer::kHeight; ++y) {
    for (int x = 0; x < Buffer::kWidth; ++x) {
      const bool inside = x >= rect.x && x < rect.x + rect.w && y >= rect.y && y < rect.y + rect.h;
      const std::uint32_t before = 0xff000000u | static_cast<std::uint32_t>(y * 1000 + x);
      ASSERT_EQ(buffer.at(x, y), inside ? value(x, y) : before) << "at " << x << "," << y;
    }
  }
}

TEST_P(SurfacePixelsRects, FillChangesExactlyTheRectangle) {
  Buffer buffer;
  const SDL_Rect rect = GetParam().rect;
  buffer.pixels().fill(rect, 0x00123456);
  SurfacePixels::finish();
  expectOnly(buffer, rect, [](int, int) { return 0x00123456u; });
}

TEST_P(SurfacePixelsRects, CopyBringsEachSourcePixelToItsPlace) {
  Buffer buffer;
  const SDL_Rect rect = GetParam().rect;
  // The source covers rect, clipped or not, 3 pixels wider than it.
  const int stride = rect.w + 3;
  std::vector<std::uint32_t> source(static_cast<std::size_t>(stride) * std::max(rect.h, 1));
  for (std::size_t i = 0; i < source.size(); ++i)
    source[i] = 0x80000000u + static_cast<std::uint32_t>(i);
  buffer.pixels().copy(rect, source.data(), stride * 4);
  SurfacePixels::finish();
  expectOnly(buffer, rect, [&](int x, int y) {
    return source[static_cast<std::size_t>(y - rect.y) * stride + (x - rect.x)];
  });
}

INSTANTIATE_TEST_SUITE_P(Cases, SurfacePixelsRects, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SurfacePixels, TakesOnlySurfacesOfWholeFourBytePixels) {
  SDL_Surface* wide = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_RGB888);
  SDL_Surface* narrow = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 16, SDL_PIXELFORMAT_RGB565);
  ASSERT_NE(wide, nullptr);
  ASSERT_NE(narrow, nullptr);
  EXPECT_TRUE(SurfacePixels::of(wide).valid());
  EXPECT_EQ(SurfacePixels::of(wide).pitch, wide->pitch);
  EXPECT_FALSE(SurfacePixels::of(narrow).valid());
  EXPECT_FALSE(SurfacePixels::of(nullptr).valid());
  // Rows 34 bytes apart over caller's memory: not whole pixels a row.
  std::vector<std::uint32_t> memory(8 * 9);
  SDL_Surface* odd =
      SDL_CreateRGBSurfaceWithFormatFrom(memory.data(), 8, 8, 32, 34, SDL_PIXELFORMAT_RGB888);
  ASSERT_NE(odd, nullptr);
  EXPECT_FALSE(SurfacePixels::of(odd).valid());
  SDL_FreeSurface(odd);
  SDL_FreeSurface(wide);
  SDL_FreeSurface(narrow);
}

}  // namespace
}  // namespace kuis::testing
