/*
 * Drives the real game for tests, turning requests such as "answer rightly" into touches at stage
 * coordinates and reading results back from the game, its file and the transcript. The constructor
 * prepares storage and options, then builds the back end and puts the game on its platform; time
 * passes only when a method advances the back end. toMenu() comes first, play() opens question 1,
 * and answer() needs an open question. Every touch goes through touch(), which keeps finger_
 * current so that drags and lifts continue from the last point.
 */
#include "quiz_run.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "content/question_catalogue.h"
#include "platform/stage/movie_loader.h"
#include "support/contract_movie.h"

namespace kuis::testing {

// The lambda runs on the first call only; later callers share the same immutable movie. The
// temporary directory lives just until the lambda returns, so loading has to finish inside it.
std::shared_ptr<const Movie> contractMovie() {
  static const std::shared_ptr<const Movie> movie = [] {
    TempDir dir;
    return loadMovie(writeContractMovie(dir.path()));
  }();
  return movie;
}

std::shared_ptr<const Movie> movieVariant(const std::function<void(nlohmann::json&)>& edit) {
  nlohmann::json json = contractMovieJson();
  edit(json);
  TempDir dir;
  return loadMovie(writeMovie(dir.path(), json));
}

nlohmann::json& placementIn(nlohmann::json& movie, const std::string& name, int frame) {
  for (nlohmann::json& p : movie["placements"]) {
    // Both ends of the frame range count, so a placement on frames 81 to 95 matches 81 and 95
    // alike. The reference points into the caller's JSON, which is how an edit reaches the movie.
    if (p.value("name", "") == name && p["frames"][0] <= frame && frame <= p["frames"][1]) return p;
  }
  throw std::invalid_argument("no placement " + name + " on frame " + std::to_string(frame));
}

QuizRun::QuizRun(RunOptions options) : storageDir_(options.storageOf.value_or(storage_.path())) {
  // The subdirectory is named but not created here, so the game is given a path with no directory
  // behind it.
  if (options.storageMissing) storageDir_ /= "missing";
  if (options.file) {
    // Written before the back end and game exist, so the launch finds it. Binary mode keeps line
    // endings exactly as the test gave them.
    std::ofstream out(storageDir_ / "hasil.txt", std::ios::binary);
    out << *options.file;
  }
  HeadlessOptions headless;
  headless.storageDir = storageDir_;
  headless.seed = options.seed;
  headless.loadTotal = options.loadTotal;
  headless.loadStep = options.loadStep;
  headless.ads = options.ads;
  backend_ =
      std::make_unique<HeadlessBackend>(options.movie ? options.movie : contractMovie(), headless);
  game_ = std::make_unique<QuizStage>(backend_->platform());
}

void QuizRun::toMenu() {
  if (!backend_->launched()) backend_->launch();
  if (!untilFrame(76)) throw std::runtime_error("the menu never came");
}

void QuizRun::play() {
  tap("btn_play");
}

bool QuizRun::reach(int target, const std::vector<double>& draws) {
  backend_->queueDraws(draws);
  // Checks before each answer and once after the loop, so n draws allow n + 1 answers. With target
  // 5 and one draw from question 1, the first check fails, one answer follows, and the second
  // check succeeds.
  for (std::size_t i = 0; i <= draws.size(); ++i) {
    if (game_->openQuestionNumber() == target) return true;
    answer(true);
    if (!untilOpen()) return false;
  }
  return game_->openQuestionNumber() == target;
}

bool QuizRun::untilOpen(double maxMs) {
  return backend_->advanceUntil([this] { return game_->openQuestionNumber() != 0; }, maxMs);
}

bool QuizRun::untilFrame(int frame, double maxMs) {
  // Already being on the frame succeeds without moving the clock.
  if (stage().currentFrame() == frame) return true;
  return backend_->advanceUntil([this, frame] { return stage().currentFrame() == frame; }, maxMs);
}

Point QuizRun::centre(const std::string& name) {
  const Rect box = object(name).stageBounds();
  return {box.x + box.w / 2, box.y + box.h / 2};
}

void QuizRun::touch(TouchPhase phase, Point at) {
  finger_ = at;
  backend_->touch(phase, at.x, at.y);
}

void QuizRun::tap(const std::string& name) {
  // The centre is read once, before the touch begins, because the begin alone can change the frame
  // and take the object off the stage.
  const Point at = centre(name);
  touch(TouchPhase::Begin, at);
  touch(TouchPhase::End, at);
}

void QuizRun::dragBall(const std::vector<Point>& through, const std::function<bool()>& stop) {
  touch(TouchPhase::Begin, {object("bola").x(), object("bola").y()});
  for (const Point& to : through) {
    const Point from = finger_;
    const double length = std::hypot(to.x - from.x, to.y - from.y);
    // A 10-unit leg gives ceil(2.5) = 3 moves of about 3.3 units. The minimum of one avoids
    // dividing by zero when the leg has no length.
    const int steps = std::max(1, static_cast<int>(std::ceil(length / 4)));
    for (int i = 1; i <= steps; ++i) {
      const double t = static_cast<double>(i) / steps;
      touch(TouchPhase::Move, {from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
      // Tested after every move, so finger_ still holds the point where the condition came true
      // and the caller can lift there.
      if (stop && stop()) return;
    }
  }
}

void QuizRun::answerSide(CorrectSide side, bool lift) {
  // The target and the ball's start are both read before the drag, since the ball moves once it is
  // held.
  const Point target = centre(side == CorrectSide::Yes ? "mc_yes" : "mc_no");
  const Point ball{object("bola").x(), object("bola").y()};
  // Straight up through the gap between the obstacles, then to the target.
  const int open = game_->openQuestionNumber();
  // Any change of the open number ends the drag, including a change to 0 when no question is open.
  dragBall({{ball.x, 330}, target}, [this, open] { return game_->openQuestionNumber() != open; });
  if (lift) touch(TouchPhase::End, finger_);
}

void QuizRun::answer(bool right, bool lift) {
  const int n = game_->openQuestionNumber();
  if (n == 0) throw std::logic_error("answer() with no question open");
  const CorrectSide correct = questionCatalogue().record(n)->correctSide;
  const CorrectSide other = correct == CorrectSide::Yes ? CorrectSide::No : CorrectSide::Yes;
  answerSide(right ? correct : other, lift);
}

std::optional<std::string> QuizRun::file() const {
  std::ifstream in(storageDir_ / "hasil.txt", std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

std::vector<std::string> QuizRun::bodies(std::size_t from) {
  const std::vector<std::string>& lines = backend_->transcript().lines();
  std::vector<std::string> result;
  for (std::size_t i = from; i < lines.size(); ++i) {
    // A line starts with its time, so everything after the first space is the body; a line without
    // a space is kept whole.
    const std::size_t space = lines[i].find(' ');
    result.push_back(space == std::string::npos ? lines[i] : lines[i].substr(space + 1));
  }
  return result;
}

int QuizRun::count(const std::string& body, std::size_t from) {
  const std::vector<std::string> all = bodies(from);
  return static_cast<int>(std::count(all.begin(), all.end(), body));
}

namespace {

// The text of a quoted transcript field: "..." with \" \\ \n \r \t escapes.
std::string unquote(const std::string& quoted) {
  std::string text;
  // Starting at 1 and stopping before the last character drops the surrounding quotes.
  for (std::size_t i = 1; i + 1 < quoted.size(); ++i) {
    char c = quoted[i];
    // The bound keeps an escape from swallowing the closing quote. An escaped quote or backslash
    // needs no mapping: the character after the backslash is simply taken as it is.
    if (c == '\\' && i + 2 < quoted.size()) {
      c = quoted[++i];
      if (c == 'n') c = '\n';
      if (c == 'r') c = '\r';
      if (c == 't') c = '\t';
    }
    text += c;
  }
  return text;
}

}  // namespace

std::vector<std::string> QuizRun::textsOf(const std::string& name, std::size_t from) {
  std::vector<std::string> texts;
  // The trailing space makes the name match whole, so asking for "text_waktutimer1a" does not also
  // collect a longer name that begins the same way.
  const std::string prefix = "text " + name + " ";
  for (const std::string& body : bodies(from)) {
    if (body.rfind(prefix, 0) == 0) texts.push_back(unquote(body.substr(prefix.size())));
  }
  return texts;
}

}  // namespace kuis::testing
