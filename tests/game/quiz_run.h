// One run of the real game (QuizStage) on the headless back end, with the
// contract movie (see support/contract_movie.h for its layout) or a variant
// of it, and its private storage in a fresh temporary directory.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/quiz_stage.h"
#include "content/correct_side.h"
#include "platform/headless/headless_backend.h"
#include "support/temp_dir.h"

namespace kuis::testing {

struct Point {
  double x = 0, y = 0;
};

struct RunOptions {
  std::optional<std::string> file = {};  // hasil.txt's bytes at launch; none by default
  std::uint64_t seed = 1;
  double loadTotal = 0, loadStep = 0;
  HeadlessOptions::Ads ads = HeadlessOptions::Ads::Unsupported;
  std::shared_ptr<const Movie> movie = {};  // the contract movie when null
  bool storageMissing = false;              // the private directory does not exist
  // Another run's private directory, for a later launch of the app on it.
  std::optional<std::filesystem::path> storageOf = {};
};

// The contract movie, loaded once for the whole test program.
std::shared_ptr<const Movie> contractMovie();
// A variant of the contract movie: edit() changes its JSON first.
std::shared_ptr<const Movie> movieVariant(const std::function<void(nlohmann::json&)>& edit);
// The placement of that name on frame in a movie's JSON (its first, if several).
nlohmann::json& placementIn(nlohmann::json& movie, const std::string& name, int frame = 81);

class QuizRun {
 public:
  explicit QuizRun(RunOptions options = {});

  HeadlessBackend& backend() { return *backend_; }
  StagePlayer& stage() { return backend_->stage(); }
  QuizStage& game() { return *game_; }
  const std::filesystem::path& storageDir() const { return storageDir_; }

  // Launches and plays through loading and the intro to the menu.
  void toMenu();
  // From the menu: touches Play; question 1 opens at once.
  void play();
  void toQuestionOne() {
    toMenu();
    play();
  }

  // Answers the open questions rightly, the first at once, until question
  // `target` is open; the draws steer the random rules. False if it is not
  // open within one answer more than there are draws.
  bool reach(int target, const std::vector<double>& draws);

  // Advances until a question is open; false after maxMs without one.
  bool untilOpen(double maxMs = 3000);
  // Advances until the playhead is on frame; false after maxMs.
  bool untilFrame(int frame, double maxMs = 60000);

  StageObject& object(const std::string& name) { return stage().object(name); }
  Point centre(const std::string& name);
  // Touch begin then end on an object's centre.
  void tap(const std::string& name);
  // Touch begin on the ball, then moves in steps of at most 4 units through
  // each point in turn, stopping early once stop() holds; the finger stays down.
  void dragBall(const std::vector<Point>& through, const std::function<bool()>& stop = {});
  // Drags the ball through the gap between the obstacles towards the centre
  // of the target on that side, as a player does: the finger stops where the
  // question resolves (over the ball), and lifts there if lift is set.
  void answerSide(CorrectSide side, bool lift = true);
  // The same, to the open question's right or wrong target.
  void answer(bool right, bool lift = true);
  Point finger() const { return finger_; }
  void touch(TouchPhase phase, Point at);

  // hasil.txt's bytes now, or none.
  std::optional<std::string> file() const;

  // Transcript lines without their times, from line `from` on.
  std::vector<std::string> bodies(std::size_t from = 0);
  std::size_t mark() { return backend_->transcript().lines().size(); }
  int count(const std::string& body, std::size_t from = 0);
  bool has(const std::string& body, std::size_t from = 0) { return count(body, from) > 0; }
  // The texts set on a named object, in order, from line `from` on.
  std::vector<std::string> textsOf(const std::string& name, std::size_t from = 0);

 private:
  TempDir storage_;
  std::filesystem::path storageDir_;
  std::unique_ptr<HeadlessBackend> backend_;
  std::unique_ptr<QuizStage> game_;
  Point finger_;
};

}  // namespace kuis::testing
