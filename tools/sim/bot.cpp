/*
 * Plays whole games by sending touches to a headless back end and reading the stage's current
 * frame to learn what came of them. Bot forwards to Impl, which launches the app to the menu and
 * then, in playGame, loops over questions: wait a drawn reaction time, choose a right or wrong
 * answer, drag the ball, check the outcome. Each game must start and end on the menu frame, so
 * games can follow one another. A failed expectation throws and ends the run. The player's draws
 * and the app's seeds both come from BotSettings::seed.
 */
#include "sim/bot.h"

#include <unistd.h>

#include <cmath>
#include <iomanip>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>

#include "app/quiz_stage.h"
#include "content/question_catalogue.h"
#include "platform/headless/headless_backend.h"
#include "sim/ball_drag.h"
#include "sim/bot_invariants.h"
#include "sim/temp_directory.h"

namespace kuis::sim {

// Adds one finished game to the totals. The shown counts are left alone, as playGame raises them
// when each question opens.
void BotSummary::add(const GameRecord& game) {
  ++games;
  totalScore += game.score;
  if (game.score > maxScore) maxScore = game.score;
  totalQuestions += game.questions;
  // Relies on the order of GameEnding (Wrong 0, TimeOut 1, Menu 2), which writeBotSummary repeats
  // when it prints.
  ++endings[static_cast<int>(game.ending)];
}

namespace {

constexpr int kMenuFrame = 76;
// Longer than any intro or answer transition of a sane movie.
constexpr double kPatienceMs = 120000;

[[noreturn]] void fail(const std::string& what) {
  throw std::runtime_error("bot: " + what);
}

// The simulated player's chances, the same on every standard library (whose
// random distributions differ): uniform draws of 53 bits, and reaction times
// log-normal around the median, by Marsaglia's polar method.
class PlayerDice {
 public:
  // mu_ is the log of the median, so medianMs must be above zero. With median 1000 and spread 0.5,
  // a normal draw of 1 gives 1000 * e^0.5, about 1649 ms.
  PlayerDice(std::uint64_t seed, double medianMs, double spread)
      : engine_(seed), mu_(std::log(medianMs)), sigma_(spread) {}

  // Uniform in [0, 1).
  double chance() { return static_cast<double>(engine_() >> 11) * 0x1p-53; }

  // Each accepted point yields two normal draws; the second waits in spare_ for the next call,
  // which then takes nothing from the engine.
  double reactionMs() {
    if (spare_) {
      const double z = *spare_;
      spare_.reset();
      return std::exp(mu_ + sigma_ * z);
    }
    double u = 0, v = 0, s = 0;
    // Points outside the unit circle are drawn again, and so is the exact centre, where the
    // logarithm below has no finite value.
    do {
      u = 2 * chance() - 1;
      v = 2 * chance() - 1;
      s = u * u + v * v;
    } while (s >= 1 || s == 0);
    const double factor = std::sqrt(-2 * std::log(s) / s);
    spare_ = v * factor;
    return std::exp(mu_ + sigma_ * u * factor);
  }

 private:
  std::mt19937_64 engine_;
  double mu_, sigma_;
  std::optional<double> spare_;
};

}  // namespace

struct Bot::Impl {
  Impl(std::shared_ptr<const Movie> movieIn, const BotSettings& settingsIn,
       const std::filesystem::path& storageDirIn)
      : settings(settingsIn),
        movie(std::move(movieIn)),
        storageDir(storageDirIn),
        player(settingsIn.seed, settingsIn.reactionMs, settingsIn.reactionSpread) {
    // Runs once all members are set, since it reads the settings, the storage directory and the
    // launch count.
    launch();
  }

  ~Impl() {
    // Each holds references into what comes after it.
    invariants.reset();
    game.reset();
  }

  // A fresh run of the app on the same movie and storage, played on to the menu.
  void launch() {
    // Read before the checker is destroyed, to be handed to the next one; on the first launch
    // there is none and it stays empty.
    if (invariants) carriedBest = invariants->best();
    invariants.reset();
    game.reset();
    HeadlessOptions o;
    o.storageDir = storageDir;
    // Each run of the app draws its own sequence, all fixed by the bot's seed.
    o.seed = settings.seed + 0x9E3779B97F4A7C15ull * launches;
    o.record = false;
    o.syncStorage = false;  // durability is no concern of a simulation
    // Replacing the back end destroys the old one, so the game and the checker built on it had to
    // go first.
    backend = std::make_unique<HeadlessBackend>(movie, o);
    stage = &backend->stage();
    if (settings.checkInvariants) {
      // The game plays its sounds through a counter of the music loops.
      const Platform& p = backend->platform();
      countingSound = std::make_unique<MusicCountingSound>(p.sound);
      gamePlatform.emplace(Platform{p.stage, p.timers, p.random, *countingSound, p.storage,
                                    p.lifecycle, p.log, p.ads, p.haptics, p.description});
      game = std::make_unique<QuizStage>(*gamePlatform);
      invariants = std::make_unique<BotInvariants>(*backend, *game, *countingSound, storageDir);
      invariants->carryBest(carriedBest);
    } else {
      game = std::make_unique<QuizStage>(backend->platform());
    }
    ++launches;
    gamesThisLaunch = 0;
    backend->launch();
    if (!backend->advanceUntil([this] { return stage->currentFrame() == kMenuFrame; },
                               kPatienceMs)) {
      fail("the main menu did not come after launch");
    }
    if (invariants) invariants->atMenu(gamesPlayed, false, 0);
  }

  void checkInvariants() const {
    if (invariants) invariants->throwIfBroken();
  }

  // Sends only a touch begin, at the centre of the object's box. playGame counts on the button
  // acting at once: it looks at the frame right after, without advancing time.
  void press(const char* name) {
    StageObject* object = stage->find(name);
    if (object == nullptr) {
      fail(std::string(name) + " is not on stage at frame " +
           std::to_string(stage->currentFrame()));
    }
    const Point p = centreOf(*object);
    backend->touch(TouchPhase::Begin, p.x, p.y);
  }

  // The drag for question n onto one target, planned once per ball position.
  const BallDrag& dragFor(int n, bool toYes) {
    CachedDrag& cached = drags[n][toYes ? 1 : 0];
    const StageObject* ball = stage->find("bola");
    if (ball == nullptr) fail("bola is not on stage at question " + std::to_string(n));
    // Only the ball's position is compared, exactly, so reuse rests on the obstacles of a question
    // staying where they were. Entries outlive a relaunch, as the movie is the same.
    if (!cached.drag || cached.ballX != ball->x() || cached.ballY != ball->y()) {
      std::string whyNot;
      cached.drag = planBallDrag(*stage, toYes, settings.stepUnits, whyNot);
      if (!cached.drag) fail("question " + std::to_string(n) + ": " + whyNot);
      cached.ballX = ball->x();
      cached.ballY = ball->y();
    }
    return *cached.drag;
  }

  // Drags the ball until the question resolves and lifts the finger there,
  // over the ball, as a player does who sees the answer land.
  void drag(const BallDrag& d, int questionFrame) {
    backend->touch(TouchPhase::Begin, d.press.x, d.press.y);
    Point last = d.press;
    for (const Point& p : d.moves) {
      backend->touch(TouchPhase::Move, p.x, p.y);
      last = p;
      // A new frame means the question is over, so the remaining moves are dropped; while the
      // frame stays, all of them are sent.
      if (stage->currentFrame() != questionFrame) break;
    }
    backend->touch(TouchPhase::End, last.x, last.y);
  }

  bool gameOverShown() {
    const StageObject* panel = stage->find("mc_gameover");
    return panel != nullptr && panel->visible();
  }

  GameRecord playGame(BotSummary& summary) {
    // Relaunching before a game, not after one, avoids a launch that no game would use.
    if (gamesThisLaunch == settings.gamesPerLaunch) launch();
    ++gamesThisLaunch;
    if (stage->currentFrame() != kMenuFrame) fail("a game must start on the main menu");
    press("btn_play");
    GameRecord record;
    long rightAnswers = 0;
    while (true) {
      const int frame = stage->currentFrame();
      const int n = questionAtFrame(frame);
      if (n == 0)
        fail("no question opened (the playhead is on frame " + std::to_string(frame) + ")");
      ++summary.shown[n];
      ++record.questions;
      if (questionLog != nullptr) questionLog->push_back(n);

      // Tested after the question is counted: with maxQuestions 3 the player answers three, opens
      // a fourth and leaves through its menu button, so the record holds 4 questions.
      if (rightAnswers >= settings.maxQuestions) {
        record.score = game->score();
        record.ending = GameEnding::Menu;
        press(menuButtons[n].c_str());
        break;
      }
      // The player thinks; the countdown may run out meanwhile.
      openFrame = frame;
      // True means the frame changed before the reaction time was up, so the countdown ended the
      // question; false means it still awaits an answer.
      const bool timedOut = backend->advanceUntil(
          [this] { return stage->currentFrame() != openFrame; }, player.reactionMs());
      checkInvariants();
      if (timedOut) {
        // Taken before the press that leaves for the menu, as in the other endings.
        record.score = game->score();
        record.ending = GameEnding::TimeOut;
        press("btn_menuakhir");
        break;
      }
      // chance() stays below 1, so accuracy 1 is always right and accuracy 0 never.
      const bool right = player.chance() < settings.accuracy;
      const bool yesIsRight = questionCatalogue().record(n)->correctSide == CorrectSide::Yes;
      // The ball goes to yes when yes is right and the player is, or when both are false. Yes
      // right but a wrong answer drawn: true == false, so it goes to mc_no.
      drag(dragFor(n, yesIsRight == right), frame);
      checkInvariants();
      if (!right) {
        if (!gameOverShown())
          fail("a wrong answer at question " + std::to_string(n) + " did not end the game");
        record.score = game->score();
        record.ending = GameEnding::Wrong;
        press("btn_menuakhir");
        break;
      }
      // A right answer must have left the question's frame by the end of the drag, with no
      // game-over panel up.
      if (stage->currentFrame() == frame || gameOverShown()) {
        fail("a right answer at question " + std::to_string(n) + " did not land");
      }
      ++rightAnswers;
      // Lets the answer transition play until a question's frame comes up, which the next turn of
      // the loop reads.
      if (!backend->advanceUntil([this] { return questionAtFrame(stage->currentFrame()) != 0; },
                                 kPatienceMs)) {
        fail("no question followed question " + std::to_string(n));
      }
      checkInvariants();
    }
    if (stage->currentFrame() != kMenuFrame) fail("the game did not end on the main menu");
    ++gamesPlayed;
    if (invariants) {
      // The second argument is true for a wrong answer or a timeout, false when the player left by
      // the question's menu button.
      invariants->atMenu(gamesPlayed, record.ending != GameEnding::Menu, record.score);
      summary.invariantsChecked = true;
    }
    // Added only once the return to the menu is confirmed; a game that throws leaves its mark in
    // shown but not in games.
    summary.add(record);
    return record;
  }

  // An empty drag means nothing is planned yet, and the ball position has meaning only beside a
  // plan.
  struct CachedDrag {
    std::optional<BallDrag> drag;
    double ballX = 0, ballY = 0;
  };

  BotSettings settings;
  std::shared_ptr<const Movie> movie;
  std::filesystem::path storageDir;
  std::unique_ptr<HeadlessBackend> backend;
  // Owned by backend and set anew at each launch.
  StagePlayer* stage = nullptr;
  // In the checking mode: the sound the game plays through, its platform, and
  // the checker; the file's best carried from one launch to the next.
  std::unique_ptr<MusicCountingSound> countingSound;
  std::optional<Platform> gamePlatform;
  std::unique_ptr<QuizStage> game;
  std::unique_ptr<BotInvariants> invariants;
  std::optional<double> carriedBest;
  long gamesPlayed = 0;
  // Also scales the seed offset: it is 0 at the first launch, which therefore runs on the bot's
  // own seed.
  std::uint64_t launches = 0;
  long gamesThisLaunch = 0;
  PlayerDice player;
  std::array<std::array<CachedDrag, 2>, kQuestionCount + 1> drags;
  // Built once and indexed by question number: 7 gives btn_menu7a, and entry 0 stays empty.
  std::array<std::string, kQuestionCount + 1> menuButtons = [] {
    std::array<std::string, kQuestionCount + 1> names;
    for (int n = 1; n <= kQuestionCount; ++n) names[n] = "btn_menu" + std::to_string(n) + "a";
    return names;
  }();
  // Not owned: the vector must outlive the games played while it is set.
  std::vector<int>* questionLog = nullptr;
  int openFrame = 0;
};

Bot::Bot(std::shared_ptr<const Movie> movie, const BotSettings& settings,
         const std::filesystem::path& storageDir)
    : impl_(std::make_unique<Impl>(std::move(movie), settings, storageDir)) {}

// Defined here, where Impl is complete, as unique_ptr needs to delete it.
Bot::~Bot() = default;

GameRecord Bot::playGame(BotSummary& summary) {
  return impl_->playGame(summary);
}

void Bot::setQuestionLog(std::vector<int>* log) {
  impl_->questionLog = log;
}

std::filesystem::path botStorageBase() {
  std::error_code error;
  const std::filesystem::path shm = "/dev/shm";
  // The directory may exist yet not be writable for this user, hence both tests; an error in the
  // first counts as no.
  if (std::filesystem::is_directory(shm, error) && access(shm.c_str(), W_OK) == 0) return shm;
  return {};
}

BotSummary playBotGames(std::shared_ptr<const Movie> movie, const BotSettings& settings) {
  // Declared before the bot and so destroyed after it: the app is gone before its directory.
  TempDirectory storage("kuis-bot-", botStorageBase());
  Bot bot(std::move(movie), settings, storage.path());
  BotSummary summary;
  for (long i = 0; i < settings.games; ++i) bot.playGame(summary);
  return summary;
}

void writeBotSummary(const BotSummary& summary, std::ostream& out) {
  // Saved and put back at the end, so the caller's stream keeps its own number format.
  const auto flags = out.flags();
  const auto precision = out.precision();
  out << std::fixed << std::setprecision(3);
  out << "games " << summary.games << '\n';
  // The mean has three decimals and the maximum none: 12.5 and 40 print as 12.500 and 40.
  out << "score mean " << summary.meanScore() << " max " << std::setprecision(0) << summary.maxScore
      << std::setprecision(3) << '\n';
  out << "questions per game " << summary.meanQuestions() << '\n';
  out << "ended wrong " << summary.endings[0] << " timeout " << summary.endings[1] << " menu "
      << summary.endings[2] << '\n';
  for (int n = 1; n <= kQuestionCount; ++n) out << "shown " << n << ' ' << summary.shown[n] << '\n';
  if (summary.invariantsChecked) out << "invariants held in every game\n";
  out.flags(flags);
  out.precision(precision);
}

}  // namespace kuis::sim
