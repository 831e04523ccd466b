// The bot: a simulated player that plays many games on the headless back end.
//
// The app is launched and left on its menu (and launched afresh every
// BotSettings::gamesPerLaunch games); each game is Play, a series
// of questions answered after a reaction time by dragging the ball around the
// obstacles, and the way back to the menu (the game-over menu button, or a
// question's menu button after enough right answers). Nothing is recorded, so
// that thousands of games take about a second.
#pragma once

#include <array>
#include <filesystem>
#include <memory>
#include <ostream>
#include <vector>

#include "platform/stage/movie.h"
#include "sim/bot_settings.h"
#include "sim/question_frames.h"

namespace kuis::sim {

enum class GameEnding { Wrong, TimeOut, Menu };

struct GameRecord {
  double score = 0;
  int questions = 0;  // questions opened, the last one included
  GameEnding ending = GameEnding::Wrong;
};

struct BotSummary {
  long games = 0;
  double totalScore = 0;
  double maxScore = 0;
  long totalQuestions = 0;
  std::array<long, kQuestionCount + 1> shown{};  // by question number; [0] unused
  std::array<long, 3> endings{};                 // by GameEnding
  bool invariantsChecked = false;                // every game, and none broke

  void add(const GameRecord& game);
  double meanScore() const { return games > 0 ? totalScore / games : 0; }
  double meanQuestions() const { return games > 0 ? double(totalQuestions) / games : 0; }
};

class Bot {
 public:
  // Launches the app on the movie with storage in storageDir (which must
  // exist) and plays on to the main menu. Throws std::runtime_error when the
  // menu does not come.
  Bot(std::shared_ptr<const Movie> movie, const BotSettings& settings,
      const std::filesystem::path& storageDir);
  ~Bot();
  Bot(const Bot&) = delete;
  Bot& operator=(const Bot&) = delete;

  // Plays one game from the menu back to the menu, counting the questions it
  // shows into summary.shown. Throws std::runtime_error when the game does not
  // behave as a game must (no question open, an answer that does not land),
  // and, with BotSettings::checkInvariants, at the first invariant that breaks.
  GameRecord playGame(BotSummary& summary);

  // When set, every question opened is appended to it, in order.
  void setQuestionLog(std::vector<int>* log);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Where the bot's storage goes: a memory-backed directory where the system
// has one (the best-score file is replaced once per game and needs no
// durability), else empty for the system's temporary directory.
std::filesystem::path botStorageBase();

// Plays settings.games games in one run of the app, with storage in a fresh
// temporary directory (memory-backed where the system has one).
BotSummary playBotGames(std::shared_ptr<const Movie> movie, const BotSettings& settings);

// The summary as text: games, score mean and max, questions per game, how the
// games ended, and how often each question was shown; in the checking mode,
// a last line saying the invariants held.
void writeBotSummary(const BotSummary& summary, std::ostream& out);

}  // namespace kuis::sim
