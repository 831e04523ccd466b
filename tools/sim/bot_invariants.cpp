/*
 * Follows a run of simulated games and stores a message for the first rule that fails. The stage
 * reports arrivals, text changes and visibility changes while a game plays, and those callbacks
 * keep the tallies of the open question and the points of the game. Between games the bot calls
 * atMenu, which compares the best-score file with its last reading and the live objects with those
 * of the launch's first menu. Breaks go through broke, which merely records them; throwIfBroken
 * raises the exception later, so a break seen in a callback does not unwind through the stage.
 */
#include "sim/bot_invariants.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "app/quiz_stage.h"
#include "app/score_text.h"
#include "platform/core/scheduler.h"
#include "platform/headless/headless_lifecycle.h"
#include "platform/stage/movie_index.h"
#include "sim/question_frames.h"

namespace kuis::sim {

namespace {

constexpr int kMenuFrame = 76;
constexpr const char* kMusic = "natural";
// Events that a game's end may leave pending for a few seconds more: the last
// countdown's next tick (its handler is gone, the timer runs out by itself)
// and the completions of the sounds of the answer and the button. A leak
// grows with the games and passes this within a few.
constexpr std::size_t kLeftByAGame = 6;

std::string number(double value) {
  return numberToText(value);
}

}  // namespace

// The channel is kept as a weak pointer, so counting loops does not keep a stopped one alive. Dead
// and silent entries are dropped when the music starts again, which keeps the list as short as the
// loops still playing. A null channel becomes an empty entry that musicLoops skips.
std::shared_ptr<SoundChannel> MusicCountingSound::play(std::string_view asset) {
  std::shared_ptr<SoundChannel> channel = inner_.play(asset);
  if (asset == kMusic) {
    std::erase_if(music_, [](const std::weak_ptr<SoundChannel>& c) {
      const auto live = c.lock();
      return !live || !live->playing();
    });
    music_.push_back(channel);
  }
  return channel;
}

int MusicCountingSound::musicLoops() {
  int loops = 0;
  for (const auto& c : music_) {
    const auto live = c.lock();
    if (live && live->playing()) ++loops;
  }
  return loops;
}

BotInvariants::BotInvariants(HeadlessBackend& backend, const QuizStage& game,
                             MusicCountingSound& sound, std::filesystem::path storageDir)
    : backend_(backend), game_(game), sound_(sound), storageDir_(std::move(storageDir)) {
  const Movie& movie = backend_.stage().movie();
  // Slot 0 stays unused so that a question number indexes the table directly. A question whose
  // label is not found keeps frame 0, below the first frame, 1.
  transitionFrame_.assign(kQuestionCount + 1, 0);
  for (int n = 1; n <= kQuestionCount; ++n) {
    if (const Label* label = movie.findLabel("j" + std::to_string(n) + "a", "kuis")) {
      transitionFrame_[static_cast<std::size_t>(n)] = label->frame;
    }
  }
  // With an index, the entries covering each frame are counted and the largest count wins. Without
  // one, the number of all placements stands in: no frame can hold more, so the kept-objects limit
  // in atMenu gets looser but cannot fail by mistake.
  if (movie.index) {
    const FrameLists& covers = movie.index->covers;
    for (int f = 1; f <= movie.index->frameCount; ++f) {
      largestFrame_ =
          std::max(largestFrame_, static_cast<std::size_t>(covers.end(f) - covers.begin(f)));
    }
  } else {
    largestFrame_ = movie.placements.size();
  }
  // Registered last, once the tables that the callbacks read are filled.
  backend_.setStageObserver(this);
}

BotInvariants::~BotInvariants() {
  backend_.setStageObserver(nullptr);
}

// gameNumber_ counts finished games, so adding 1 names the one going on. The question is left out
// while open_ is 0, as it is at the menu.
void BotInvariants::broke(const std::string& what) {
  if (!broken_.empty()) return;  // the first break is the one that counts
  broken_ = "invariant broken in game " + std::to_string(gameNumber_ + 1) +
            (open_ != 0 ? " at question " + std::to_string(open_) : std::string()) + " (frame " +
            std::to_string(backend_.stage().currentFrame()) + ", " +
            number(std::floor(backend_.now())) + " ms): " + what;
}

// The message is not cleared, so after a break every further call throws it again.
void BotInvariants::throwIfBroken() const {
  if (!broken_.empty()) throw std::runtime_error(broken_);
}

// Silence is allowed here, since this runs on any arrival; atMenu asks for exactly one loop.
void BotInvariants::checkMusicAtMostOne() {
  const int loops = sound_.musicLoops();
  if (loops > 1) broke(std::to_string(loops) + " music loops play at once");
}

void BotInvariants::arrived(int frame) {
  checkMusicAtMostOne();
  if (frame == kMenuFrame) {
    // Every way back to the menu comes after the score's last change.
    if (game_.score() != awarded_) {
      broke("the score is " + number(game_.score()) + " but the points awarded add up to " +
            number(awarded_));
    }
    open_ = 0;
    awarded_ = lastScore_ = 0;
    return;
  }
  // A return to the same question's frame counts as a new opening and clears both tallies.
  if (const int n = questionAtFrame(frame); n != 0) {
    open_ = n;
    resolutions_ = transitions_ = 0;
    return;
  }
  // The count goes up just when the frame matches, because && stops early. Testing open_ first
  // keeps slot 0 of the table out of the comparison.
  if (open_ != 0 && frame == transitionFrame_[static_cast<std::size_t>(open_)] &&
      ++transitions_ > 1) {
    broke("the answer transition began twice for one opening");
  }
}

// The score is read from the game, not from the text, and an award is its rise over lastScore_. A
// score that is equal or lower counts as no award.
void BotInvariants::textSet(const StageObject& object) {
  if (object.name() != "text_skor") return;
  const double score = game_.score();
  if (score <= lastScore_) {
    lastScore_ = score;  // the reset at game start
    return;
  }
  if (open_ == 0) {
    broke("points awarded with no question open");
    return;
  }
  // The countdown as the player sees it when the answer lands.
  const std::string countdownName = "text_waktutimer" + std::to_string(open_) + "a";
  const StageObject* countdown = backend_.stage().find(countdownName);
  const double secondsLeft = countdown ? textToNumber(countdown->text()) : std::nan("");
  // A countdown of 4 gives 3 points, 3 or 1 gives 1, and 0 gives 0. NaN, used when the countdown
  // is not found, fails both comparisons and also gives 0, so a rise in score then breaks the
  // rule.
  const double expected = secondsLeft >= 4 ? 3 : secondsLeft >= 1 ? 1 : 0;
  const double points = score - lastScore_;
  if (points != expected) {
    broke(number(points) + " points awarded with " + number(secondsLeft) + " seconds left, not " +
          number(expected));
  }
  // The tally is shared with visibilitySet, so a score followed by a game over in one opening also
  // counts as two resolutions.
  if (++resolutions_ > 1) broke("the question was resolved twice");
  awarded_ += expected;
  lastScore_ = score;
}

void BotInvariants::visibilitySet(const StageObject& object) {
  if (object.name() != "mc_gameover" || !object.visible()) return;
  if (open_ != 0 && ++resolutions_ > 1) broke("the question was resolved twice");
  if (game_.score() != awarded_) {
    broke("the score at game over is " + number(game_.score()) +
          " but the points awarded add up to " + number(awarded_));
  }
}

void BotInvariants::atMenu(long gameNumber, bool storedByGameOver, double finalScore) {
  // Breaks found here belong to the game just played; later ones to the next.
  gameNumber_ = std::max(0L, gameNumber - 1);
  // Its destructor moves gameNumber_ on at whichever way out is taken, a throw included. With
  // gameNumber 3, breaks found here are reported for game 3 and those after the return for game 4.
  struct Next {
    long& number;
    long value;
    ~Next() { number = value; }
  } next{gameNumber_, gameNumber};
  const int loops = sound_.musicLoops();
  if (loops != 1) broke("the menu shows with " + std::to_string(loops) + " music loops");

  // The best-score file.
  const std::filesystem::path path = storageDir_ / "hasil.txt";
  std::error_code error;
  // symlink_status does not follow links, so a link fails the test even if it points to a regular
  // file. With the error code passed, a file that is not there gives false and not an exception.
  if (!std::filesystem::is_regular_file(std::filesystem::symlink_status(path, error))) {
    broke("hasil.txt is not a regular file");
  } else {
    std::ifstream in(path, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    const double value = textToNumber(text);
    if (std::isnan(value)) {
      broke("hasil.txt holds \"" + text + "\", which is no number");
    } else if (best_ && value < *best_) {
      broke("the best score went down from " + number(*best_) + " to " + text);
    } else if (best_ && storedByGameOver && value != std::max(*best_, finalScore)) {
      broke("after a game of " + number(finalScore) + " against a best of " + number(*best_) +
            " hasil.txt holds " + text);
    } else if (best_ && !storedByGameOver && value != *best_) {
      broke("a game left by the question's menu button changed hasil.txt to " + text);
    }
    // NaN is not kept, or each later comparison with it would be false or misleading.
    if (!std::isnan(value)) best_ = value;
  }

  // What the player and the platform hold.
  const StagePlayer::Census census = backend_.stage().census();
  // The headless back end's lifecycle is a HeadlessLifecycle, always.
  const auto& lifecycle = static_cast<const HeadlessLifecycle&>(backend_.platform().lifecycle);
  const std::size_t keys = lifecycle.keyListeners().size();
  const std::size_t pending = backend_.scheduler().size();
  // The first menu of a launch has nothing to be compared with, so its counts become the baseline.
  // gameNumber may already be above 0 then, which is why baselineGame_ is stored and subtracted
  // below.
  if (!baseline_) {
    baseline_ = Baseline{census, keys, pending};
    baselineGame_ = gameNumber;
    throwIfBroken();
    return;
  }
  const Baseline& b = *baseline_;
  const auto same = [&](const char* what, std::size_t now, std::size_t then) {
    if (now != then) {
      broke(std::string(what) + ": " + std::to_string(now) + " at the menu, " +
            std::to_string(then) + " at the launch's first menu");
    }
  };
  same("placed objects", census.placedObjects, b.census.placedObjects);
  same("touch handlers", census.touchHandlers, b.census.touchHandlers);
  same("frame tick listeners", census.tickListeners, b.census.tickListeners);
  same("key listeners", keys, b.keyListeners);
  const auto games = static_cast<std::size_t>(gameNumber - baselineGame_);
  // One extra object per game is allowed: with 5 at the baseline, 15 pass after 10 games and 16 do
  // not.
  if (census.runtimeObjects > b.census.runtimeObjects + games) {
    broke(std::to_string(census.runtimeObjects) + " objects made at run time after " +
          std::to_string(games) + " games");
  }
  // A jump makes the new frame's objects before it removes the old frame's,
  // so at most two frames' worth are ever alive together, and so kept.
  if (census.keptObjects > 2 * largestFrame_) {
    broke(std::to_string(census.keptObjects) + " removed objects kept, more than the " +
          std::to_string(2 * largestFrame_) + " that two frames place");
  }
  if (pending > b.pending + kLeftByAGame) {
    broke(std::to_string(pending) + " pending events at the menu, " + std::to_string(b.pending) +
          " at the launch's first menu");
  }
  throwIfBroken();
}

}  // namespace kuis::sim
