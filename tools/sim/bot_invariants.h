// What the bot checks in its checking mode (--bot GAMES --invariants), over
// every game of a long run; the first break stops the run with a message that
// says what broke, in which game and question, and when:
//  - each question opened is resolved at most once (one score or one game
//    over, one arrival at its answer transition);
//  - at most one music loop plays, and exactly one whenever the menu shows;
//  - at every return to the menu, the live placed objects, the touch handlers,
//    the frame tick listeners and the key listeners are as many as at the
//    launch's first menu; objects kept for reuse never exceed what two frames
//    place, objects made at run time never exceed the games played, and
//    pending events exceed the first menu's by no more than what the end of
//    a game leaves for a few seconds;
//  - the score equals the sum of the points awarded, each 3 with 4 or 5
//    seconds left and 1 later;
//  - the best-score file always holds a text that is a number by the game's
//    rule, which never decreases over the run and is the game's best after a
//    game-over menu button.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/headless/headless_backend.h"
#include "platform/interfaces/sound_output.h"
#include "platform/stage/stage_player.h"

namespace kuis {
class QuizStage;
}

namespace kuis::sim {

// Plays through to another SoundOutput and keeps the channels of the music,
// so that the running loops can be counted.
class MusicCountingSound final : public SoundOutput {
 public:
  explicit MusicCountingSound(SoundOutput& inner) : inner_(inner) {}
  std::shared_ptr<SoundChannel> play(std::string_view asset) override;
  void setMasterVolume(double volume) override { inner_.setMasterVolume(volume); }
  double masterVolume() const override { return inner_.masterVolume(); }
  void stopAll() override { inner_.stopAll(); }
  void setMuted(bool muted) override { inner_.setMuted(muted); }
  bool muted() const override { return inner_.muted(); }
  int playingCount() const override { return inner_.playingCount(); }

  // Music channels playing now.
  int musicLoops();

 private:
  SoundOutput& inner_;
  std::vector<std::weak_ptr<SoundChannel>> music_;
};

class BotInvariants final : public StageObserver {
 public:
  // For one launch of the app: the game and back end it watches, which must
  // outlive it. Installs itself as the back end's stage observer.
  BotInvariants(HeadlessBackend& backend, const QuizStage& game, MusicCountingSound& sound,
                std::filesystem::path storageDir);
  ~BotInvariants() override;
  BotInvariants(const BotInvariants&) = delete;
  BotInvariants& operator=(const BotInvariants&) = delete;

  // The best-score file's value carried over from the launch before, if any.
  void carryBest(std::optional<double> best) { best_ = best; }
  std::optional<double> best() const { return best_; }

  // Called by the bot with the menu showing: after the launch and after each game.
  void atMenu(long gameNumber, bool storedByGameOver, double finalScore);
  // Throws std::runtime_error if anything broke since the last call.
  void throwIfBroken() const;

  // StageObserver
  void arrived(int frame) override;
  void textSet(const StageObject& object) override;
  void visibilitySet(const StageObject& object) override;

 private:
  void broke(const std::string& what);
  void checkMusicAtMostOne();

  HeadlessBackend& backend_;
  const QuizStage& game_;
  MusicCountingSound& sound_;
  std::filesystem::path storageDir_;
  std::vector<int> transitionFrame_;  // by question number: the frame of jNa
  std::size_t largestFrame_ = 0;      // most placements on any one frame

  long gameNumber_ = 0;         // games played before the one going on
  long baselineGame_ = 0;       // games played when the baseline was taken
  int open_ = 0;                // the question opened last, until the next opens
  int resolutions_ = 0;         // of that opening: scores awarded and game overs
  int transitions_ = 0;         // of that opening: arrivals at its jNa
  double lastScore_ = 0;        // the score after the last award
  double awarded_ = 0;          // points awarded in this game
  std::optional<double> best_;  // the file's value, as last read

  struct Baseline {
    StagePlayer::Census census;
    std::size_t keyListeners = 0, pending = 0;
  };
  std::optional<Baseline> baseline_;
  std::string broken_;  // the first break, empty while none
};

}  // namespace kuis::sim
