// The bot's checking mode: it holds over a long clean run without changing
// what the bot plays, and it stops at each kind of break a test can cause
// from outside the game: a best-score file that stops being a number, a
// handler left behind, a second music loop.
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <stdexcept>

#include "app/quiz_stage.h"
#include "platform/stage/movie_loader.h"
#include "sim/bot.h"
#include "sim/bot_invariants.h"
#include "sim_fixture.h"
#include "support/temp_dir.h"

namespace kuis::sim {
namespace {

std::shared_ptr<const Movie> contractMovie() {
  static const std::shared_ptr<const Movie> movie = loadMovie(contractMoviePath());
  return movie;
}

TEST(BotInvariants, HoldOverAManyLaunchRunAndChangeNothingPlayed) {
  const std::vector<std::string> args = {"--bot", "250",     "--seed",
                                         "3",     "--movie", contractMoviePath().string()};
  const SimResult plain = runSim(args);
  std::vector<std::string> checking = args;
  checking.push_back("--invariants");
  const SimResult checked = runSim(checking);
  ASSERT_EQ(checked.status, 0) << checked.err;
  EXPECT_EQ(checked.out, plain.out + "invariants held in every game\n");
}

TEST(BotInvariants, AStoredTextThatIsNoNumberStopsTheRun) {
  testing::TempDir storage;
  BotSettings settings;
  settings.checkInvariants = true;
  Bot bot(contractMovie(), settings, storage.path());
  BotSummary summary;
  bot.playGame(summary);
  std::ofstream(storage.path() / "hasil.txt", std::ios::binary) << "abc";
  try {
    // The game keeps "abc" (no score beats not-a-number) and stores it back.
    for (int i = 0; i < 20; ++i) bot.playGame(summary);
    FAIL() << "no break";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("invariant broken in game 2"), std::string::npos)
        << e.what();
    EXPECT_NE(std::string(e.what()).find("hasil.txt holds \"abc\", which is no number"),
              std::string::npos)
        << e.what();
  }
}

// The game on the contract movie with the checker watching, on its menu.
class CheckedLaunch {
 public:
  CheckedLaunch()
      : backend_(contractMovie(), HeadlessOptions{.storageDir = storage_.path(), .record = false}),
        sound_(backend_.platform().sound),
        platform_{backend_.platform().stage,   backend_.platform().timers,
                  backend_.platform().random,  sound_,
                  backend_.platform().storage, backend_.platform().lifecycle,
                  backend_.platform().log,     backend_.platform().ads,
                  backend_.platform().haptics, backend_.platform().description},
        game_(platform_),
        invariants_(backend_, game_, sound_, storage_.path()) {
    backend_.launch();
    backend_.advanceUntil([this] { return backend_.stage().currentFrame() == 76; }, 60000);
    invariants_.atMenu(0, false, 0);
  }

  HeadlessBackend& backend() { return backend_; }
  MusicCountingSound& sound() { return sound_; }
  BotInvariants& invariants() { return invariants_; }

 private:
  testing::TempDir storage_;
  HeadlessBackend backend_;
  MusicCountingSound sound_;
  Platform platform_;
  QuizStage game_;
  BotInvariants invariants_;
};

std::string breakAtNextMenu(CheckedLaunch& launch) {
  try {
    launch.invariants().atMenu(1, false, 0);
  } catch (const std::runtime_error& e) {
    return e.what();
  }
  return "";
}

TEST(BotInvariants, AHandlerLeftOnStageIsCaughtAtTheMenu) {
  CheckedLaunch launch;
  EXPECT_EQ(breakAtNextMenu(launch), "");
  launch.backend()
      .stage()
      .object("btn_play")
      .addTouchHandler(TouchPhase::End, "left behind", [](const TouchEvent&) {});
  EXPECT_NE(breakAtNextMenu(launch).find("touch handlers: "), std::string::npos);
}

TEST(BotInvariants, ASecondMusicLoopIsCaught) {
  CheckedLaunch launch;
  EXPECT_EQ(launch.sound().musicLoops(), 1);
  launch.sound().play("natural");
  EXPECT_EQ(launch.sound().musicLoops(), 2);
  EXPECT_NE(breakAtNextMenu(launch).find("the menu shows with 2 music loops"), std::string::npos);
}

}  // namespace
}  // namespace kuis::sim
