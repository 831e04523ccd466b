// What the screen shows of the game's window under a real X server: drawn by
// SDL's software renderer, where only the rectangles drawn again go to the
// screen, the window shows exactly the frame in its surface after the first
// frames, after frames in which only the dragged ball moved, and after an
// expose.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "private_x_server.h"
#include "sdl_fixture.h"

namespace kuis::testing {
namespace {

// The window's surface as the renderer left it, 0xRRGGBB row by row.
std::vector<std::uint32_t> surfacePixels(SDL_Window* window) {
  SDL_Renderer* renderer = SDL_GetRenderer(window);
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer, &w, &h);
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(w) * h);
  SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), w * 4);
  for (std::uint32_t& p : pixels) p &= 0xffffff;
  return pixels;
}

// The number of pixels in which two images differ, or -1 if their sizes do.
long differing(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
  if (a.size() != b.size()) return -1;
  long count = 0;
  for (std::size_t i = 0; i < a.size(); ++i) count += a[i] != b[i];
  return count;
}

class OnAnXServer : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const char* display = std::getenv("DISPLAY")) savedDisplay_ = display;
    if (server_.display().empty()) GTEST_SKIP() << "Xvfb did not start";
    setenv("DISPLAY", server_.display().c_str(), 1);
  }
  void TearDown() override {
    if (savedDisplay_) {
      setenv("DISPLAY", savedDisplay_->c_str(), 1);
    } else {
      unsetenv("DISPLAY");
    }
  }
  PrivateXServer server_;
  std::optional<std::string> savedDisplay_;
};

TEST_F(OnAnXServer, TheScreenShowsEveryFrameTheSoftwareRendererDrew) {
  SdlRunOptions options;
  options.videoDriver = "x11";
  options.renderer = SdlBackendOptions::Renderer::Software;
  SdlRun run(options);
  run.backend().launch();
  SDL_Window* window = run.backend().window();
  run.stage().gotoFrame(81, false);
  run.backend().present();
  run.backend().present();
  const std::vector<std::uint32_t> question = surfacePixels(window);
  ASSERT_FALSE(question.empty());
  EXPECT_EQ(differing(server_.windowPixels(window), question), 0) << "the question's frame";

  StageObject& ball = run.stage().object("bola");
  for (int step = 1; step <= 4; ++step) {
    ball.setPosition(ball.x() + 9, ball.y() - 23);
    run.backend().present();
    const std::vector<std::uint32_t> moved = surfacePixels(window);
    EXPECT_GT(differing(moved, question), 0) << "the ball did not move in step " << step;
    EXPECT_EQ(differing(server_.windowPixels(window), moved), 0) << "step " << step;
  }

  // Covered and uncovered, the window's pixels on the screen are gone; the
  // frame is shown again all the same.
  SDL_Event expose{};
  expose.type = SDL_WINDOWEVENT;
  expose.window.event = SDL_WINDOWEVENT_EXPOSED;
  expose.window.windowID = SDL_GetWindowID(window);
  run.push(expose);
  EXPECT_EQ(differing(server_.windowPixels(window), surfacePixels(window)), 0) << "after an expose";
}

}  // namespace
}  // namespace kuis::testing
