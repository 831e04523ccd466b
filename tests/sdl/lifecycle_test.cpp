// The app's lifecycle on SDL: the back key does nothing once the game has
// started, window close and Exit end the app with status 0, and the screen
// is kept awake.
#include <gtest/gtest.h>

#include <functional>

#include "app/quiz_stage.h"
#include "sdl_fixture.h"

namespace kuis::testing {
namespace {

struct BackKeyCase {
  const char* where;
  std::function<void(SdlRun&)> reach;  // brings the launched game there
};

class BackKey : public ::testing::TestWithParam<BackKeyCase> {};

TEST_P(BackKey, DoesNothing) {
  SdlRun run;
  QuizStage game(run.backend().platform());
  run.backend().launch();
  GetParam().reach(run);
  const int frame = run.stage().currentFrame();
  const bool playing = run.stage().playing();
  const auto file = run.bestScoreFile();
  run.key(SDL_SCANCODE_AC_BACK);
  run.advance(20);
  EXPECT_FALSE(run.backend().exited());
  if (!playing) {
    EXPECT_EQ(run.stage().currentFrame(), frame) << "the back key moved the playhead";
  }
  EXPECT_EQ(run.bestScoreFile(), file);
}

INSTANTIATE_TEST_SUITE_P(
    Everywhere, BackKey,
    ::testing::Values(BackKeyCase{"loading", [](SdlRun&) {}},
                      BackKeyCase{"intro", [](SdlRun& run) { ASSERT_TRUE(run.untilFrame(30)); }},
                      BackKeyCase{"menu", [](SdlRun& run) { ASSERT_TRUE(run.untilFrame(76)); }},
                      BackKeyCase{"question",
                                  [](SdlRun& run) {
                                    ASSERT_TRUE(run.untilFrame(76));
                                    run.click(240, 400);
                                    ASSERT_TRUE(run.untilFrame(81));
                                  }}),
    [](const auto& info) { return std::string(info.param.where); });

// Without the game's listener the key does reach the app, and its default
// action closes it: the case above is the game cancelling it.
TEST(BackKeyWithoutTheGame, EndsTheApp) {
  SdlRun run;
  run.backend().launch();
  run.key(SDL_SCANCODE_AC_BACK);
  EXPECT_TRUE(run.backend().exited());
}

TEST(EndingTheApp, ByWindowCloseOrExitReturnsStatusZero) {
  for (const char* how : {"window close", "quit", "Exit button"}) {
    SCOPED_TRACE(how);
    SdlRun run;
    QuizStage game(run.backend().platform());
    run.backend().launch();
    ASSERT_TRUE(run.untilFrame(76));
    SDL_Event event{};
    if (std::string(how) == "window close") {
      event.type = SDL_WINDOWEVENT;
      event.window.event = SDL_WINDOWEVENT_CLOSE;
      event.window.windowID = SDL_GetWindowID(run.backend().window());
      SDL_PushEvent(&event);
    } else if (std::string(how) == "quit") {
      event.type = SDL_QUIT;
      SDL_PushEvent(&event);
    } else {
      run.click(240, 500);  // btn_keluar
    }
    EXPECT_EQ(run.backend().run(), 0);
    EXPECT_TRUE(run.backend().exited());
  }
}

TEST(KeepAwake, TheScreenSaverGoesOffAtStartUp) {
  SdlRun run;
  QuizStage game(run.backend().platform());
  EXPECT_TRUE(SDL_IsScreenSaverEnabled());
  run.backend().launch();
  EXPECT_FALSE(SDL_IsScreenSaverEnabled());
}

}  // namespace
}  // namespace kuis::testing
