// What the screen shows of the game's window under a real X server: drawn
// into the window's surface, where only the rectangles drawn again go to the
// screen, the window shows exactly the frame in its surface after the first
// frames, after frames in which the dragged ball moved a little or far,
// after another window covered it, and after it was hidden and shown. On a
// 24-bit screen cairo draws straight into the surface's pixels; on a 16-bit
// one beside it, and the rectangles drawn are copied in, converted.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "private_x_server.h"
#include "sdl_fixture.h"
#include "window_surface.h"

namespace kuis::testing {
namespace {

class OnAnXServer : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    if (server_.display().empty()) GTEST_SKIP() << "Xvfb did not start";
    display_.emplace(server_.display());
  }
  void TearDown() override { display_.reset(); }

  // The bits of each channel that the screen keeps.
  std::uint32_t kept() const { return GetParam() == 16 ? 0xf8fcf8u : 0xffffffu; }

  // The window's surface as the back end left it, 0xRRGGBB row by row.
  std::vector<std::uint32_t> surface(SDL_Window* window) const {
    std::vector<std::uint32_t> pixels = windowSurfacePixels(window);
    for (std::uint32_t& p : pixels) p &= kept();
    return pixels;
  }
  std::vector<std::uint32_t> screen(SDL_Window* window) const {
    std::vector<std::uint32_t> pixels = server_.windowPixels(window);
    for (std::uint32_t& p : pixels) p &= kept();
    return pixels;
  }
  // The number of pixels in which the screen differs from the surface, or -1
  // if their sizes do.
  long stale(SDL_Window* window) const { return differing(screen(window), surface(window)); }
  static long differing(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
    if (a.size() != b.size() || a.empty()) return -1;
    long count = 0;
    for (std::size_t i = 0; i < a.size(); ++i) count += a[i] != b[i];
    return count;
  }

  PrivateXServer server_{GetParam()};
  std::optional<DisplayOverride> display_;
};

TEST_P(OnAnXServer, TheScreenShowsEveryFrameDrawnIntoTheWindow) {
  SdlRunOptions options;
  options.videoDriver = "x11";
  options.renderer = SdlBackendOptions::Renderer::Software;
  SdlRun run(options);
  run.backend().launch();
  SDL_Window* window = run.backend().window();
  ASSERT_EQ(SDL_GetWindowSurface(window)->format->BitsPerPixel, GetParam() == 16 ? 16 : 32);
  run.stage().gotoFrame(81, false);
  run.backend().present();
  run.backend().present();
  EXPECT_EQ(stale(window), 0) << "the question's frame";

  // Steps smaller than the ball, then one far off: what it left and where
  // it went are then rectangles apart.
  StageObject& ball = run.stage().object("bola");
  for (const auto& [dx, dy] : {std::pair{9, -23}, {9, -23}, {-4, 11}, {150, -260}}) {
    const std::vector<std::uint32_t> before = surface(window);
    ball.setPosition(ball.x() + dx, ball.y() + dy);
    run.backend().present();
    EXPECT_GT(differing(surface(window), before), 0) << "the ball did not move by " << dx;
    EXPECT_EQ(stale(window), 0) << "after the ball moved by " << dx << ", " << dy;
  }

  // The window system's own events make the back end show the frame again.
  const auto shownAgain = [&] {
    for (int i = 0; i < 200 && stale(window) != 0; ++i) {
      run.backend().step(0);
      SDL_Delay(5);
    }
    return stale(window);
  };
  server_.coverAndUncover();
  EXPECT_EQ(shownAgain(), 0) << "after another window covered it";
  SDL_HideWindow(window);
  SDL_ShowWindow(window);
  EXPECT_EQ(shownAgain(), 0) << "after it was hidden and shown";
}

INSTANTIATE_TEST_SUITE_P(Depths, OnAnXServer, ::testing::Values(24, 16),
                         [](const auto& info) { return std::to_string(info.param) + "Bits"; });

}  // namespace
}  // namespace kuis::testing
