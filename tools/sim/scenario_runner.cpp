/*
 * Plays a parsed scenario against the quiz running on a headless back end. Commands before launch
 * only fill in options, the best-score file and pending draws; the first command that needs the
 * app launches it, and from then on each command drives or inspects the back end. Transcript lines
 * reach the output directly through a sink, or through the narrator when there is one, drained
 * after each command. runScenario returns 1 with a message naming the line when a step fails, and
 * 0 when the commands run out or the app exits.
 */
#include "sim/scenario_runner.h"

#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <stdexcept>

#include "app/quiz_stage.h"
#include "content/question_catalogue.h"
#include "platform/core/directory_storage.h"
#include "platform/headless/headless_backend.h"
#include "platform/headless/number_text.h"
#include "sim/ball_drag.h"
#include "sim/narrator.h"
#include "sim/question_frames.h"

namespace kuis::sim {
namespace {

constexpr const char* kBestScoreFile = "hasil.txt";
constexpr double kStepUnits = 4;  // the longest finger step of drag and answer

// A failed step of the scenario; the runner adds the line.
struct StepError {
  std::string message;
};

// Notes arrivals at one frame, for `until`.
class ArrivalWatch final : public StageObserver {
 public:
  // Clears the earlier result, so an arrival noted for a previous until cannot satisfy this one.
  // Must be called before time advances.
  void watch(int frame) {
    frame_ = frame;
    arrived_ = false;
  }
  bool arrived() const { return arrived_; }
  void arrived(int frame) override {
    if (frame == frame_) arrived_ = true;
  }

 private:
  int frame_ = 0;
  bool arrived_ = false;
};

HeadlessOptions::Ads adsOption(AdsCommand::Mode mode) {
  switch (mode) {
    case AdsCommand::Mode::Ready:
      return HeadlessOptions::Ads::Ready;
    case AdsCommand::Mode::Never:
      return HeadlessOptions::Ads::Never;
    case AdsCommand::Mode::Failing:
      return HeadlessOptions::Ads::Failing;
    case AdsCommand::Mode::Unsupported:
      break;
  }
  return HeadlessOptions::Ads::Unsupported;
}

class Runner {
 public:
  Runner(const ScenarioRun& run, std::ostream& out, Narrator* narrator)
      : run_(run), out_(out), narrator_(narrator) {
    options_.storageDir = run.storageDir;
    options_.everyPictureCall = run.everyPictureCall;
  }

  // Runs one command; false once the app has ended.
  bool step(const Command& command) {
    // The parser uses the same test to find its launch line, so the two must change together. It
    // also guarantees that backend_ is set in every run() overload except those for setup and
    // draw.
    if (!isSetupCommand(command) && !std::holds_alternative<DrawCommand>(command) && !backend_) {
      launch();
    }
    // Overload resolution picks the handler by the command's type, so a new alternative in Command
    // needs its own run() before this compiles.
    std::visit([this](const auto& c) { run(c); }, command);
    drain();
    return !(backend_ && backend_->exited());
  }

  // Hands the transcript lines so far to the narrator, if there is one (the
  // sink has written them to out otherwise), and forgets them.
  void drain() {
    if (!backend_) return;
    if (narrator_ != nullptr) {
      for (const std::string& line : backend_->transcript().lines()) narrator_->line(line);
    }
    backend_->transcript().clear();
  }

 private:
  // Setup.
  void run(const FileCommand& c) { file_ = c; }
  // Setup values are simply overwritten, so the last of several seed lines counts.
  void run(const SeedCommand& c) { options_.seed = c.seed; }
  void run(const LoadingCommand& c) {
    options_.loadTotal = c.total;
    options_.loadStep = c.step;
  }
  void run(const AdsCommand& c) {
    options_.ads = adsOption(c.mode);
    options_.adReadyMs = c.readyMs;
  }
  void run(const DrawCommand& c) {
    // Before launch there is no back end to queue into, so draws collect in order, across several
    // draw lines, and launch() hands them over.
    if (backend_) {
      backend_->queueDraws(c.draws);
    } else {
      pendingDraws_.insert(pendingDraws_.end(), c.draws.begin(), c.draws.end());
    }
  }

  void launch() {
    const std::filesystem::path file = run_.storageDir / kBestScoreFile;
    // file_ has three states: unset when the scenario names no file, set without bytes for nofile,
    // and set with bytes for file TEXT. Only the last writes.
    if (file_ && file_->bytes) {
      // Binary mode keeps the bytes exactly as given, with no newline translation.
      std::ofstream stream(file, std::ios::binary | std::ios::trunc);
      stream << *file_->bytes;
      // Flushing here brings out a failed write, and a failed open too, since the stream then
      // stays in its failed state.
      if (!stream.flush()) throw StepError{"cannot write " + file.string()};
    } else {
      // nofile, and the default: no best-score file at launch, also in a
      // storage directory given with --storage. Something else standing in
      // its place (a directory) is left for the app to meet.
      std::error_code error;
      // Removing a file that does not exist is no error, so a fresh storage directory passes.
      if (!std::filesystem::is_directory(file)) std::filesystem::remove(file, error);
      if (error) throw StepError{"cannot remove " + file.string() + ": " + error.message()};
    }
    // The order matters: the game is built from the back end's platform, and the sink, observer,
    // draws and game must all be in place before launch() starts the app.
    backend_ = std::make_unique<HeadlessBackend>(run_.movie, options_);
    if (narrator_ == nullptr) backend_->transcript().setSink(&out_);
    backend_->setStageObserver(&arrivals_);
    if (!pendingDraws_.empty()) backend_->queueDraws(pendingDraws_);
    game_ = std::make_unique<QuizStage>(backend_->platform());
    backend_->launch();
  }

  // Time.
  void run(const WaitCommand& c) { backend_->advanceBy(c.ms); }
  void run(const UntilCommand& c) {
    const Label* label = findLabel(c.label);
    if (label == nullptr) throw StepError{"until: the movie has no label \"" + c.label + "\""};
    StagePlayer& stage = backend_->stage();
    // The watch notes only arrivals from now on, so a playhead already resting on the frame would
    // otherwise be waited for until the time ran out.
    if (stage.currentFrame() == label->frame) return;
    arrivals_.watch(label->frame);
    const bool arrived = backend_->advanceUntil([this] { return arrivals_.arrived(); }, c.maxMs);
    // An app that exits during the wait is not a failure; step() then returns false and the run
    // ends.
    if (!arrived && !backend_->exited()) {
      throw StepError{"until " + c.label + ": the playhead did not arrive at frame " +
                      std::to_string(label->frame) + " within " + numberText(c.maxMs) +
                      " ms (it is on frame " + std::to_string(stage.currentFrame()) + ")"};
    }
  }

  // The first label of that name, in any section.
  const Label* findLabel(const std::string& name) const {
    const std::vector<const Label*> found = run_.movie->labelsNamed(name);
    return found.empty() ? nullptr : found.front();
  }

  // Input.
  Point resolve(const Where& where) {
    // An object's centre is taken at the moment of the call, so later movement of the object is
    // not followed.
    if (where.isPoint()) return {where.x, where.y};
    StageObject* object = backend_->stage().find(where.name);
    if (object == nullptr) {
      throw StepError{"no object \"" + where.name + "\" on stage (frame " +
                      std::to_string(backend_->stage().currentFrame()) + ")"};
    }
    return centreOf(*object);
  }
  // Every touch the runner sends goes through here, which keeps lastTouch_ at the finger's latest
  // place. It is kept after an up as well, and the next drag starts from it.
  void touchAt(TouchPhase phase, Point p) {
    backend_->touch(phase, p.x, p.y);
    lastTouch_ = p;
  }
  void run(const TouchCommand& c) {
    const Point p = resolve(c.where);
    touchAt(c.phase == TouchCommand::Phase::Down   ? TouchPhase::Begin
            : c.phase == TouchCommand::Phase::Move ? TouchPhase::Move
                                                   : TouchPhase::End,
            p);
  }
  void run(const DragCommand& c) {
    // Every WHERE is resolved before the first move, so that a bad one moves nothing.
    std::vector<Point> through;
    for (const Where& where : c.through) through.push_back(resolve(where));
    // With no earlier touch, the first WHERE is both the start and the first target, so it is
    // added as a move of its own below.
    Point at = lastTouch_.value_or(through.front());
    std::vector<Point> moves;
    if (!lastTouch_) moves.push_back(at);
    for (const Point& p : through) {
      appendSteps(moves, at, p, kStepUnits);
      at = p;
    }
    moveAlong(moves);
  }
  // The exit test is repeated before each point, because any move may end the app.
  void moveAlong(const std::vector<Point>& moves) {
    for (const Point& p : moves) {
      if (backend_->exited()) return;
      touchAt(TouchPhase::Move, p);
    }
  }
  void run(const AnswerCommand& c) {
    bool toYes = c.choice == AnswerCommand::Choice::Yes;
    if (c.choice == AnswerCommand::Choice::Right || c.choice == AnswerCommand::Choice::Wrong) {
      const int frame = backend_->stage().currentFrame();
      // Only the first frame of a block counts as open: frame 246 gives (246 - 66) / 15 = 12,
      // while 247 gives 0 and fails below.
      const int question = questionAtFrame(frame);
      if (question == 0) {
        throw StepError{"answer: no question is open (the playhead is on frame " +
                        std::to_string(frame) + ")"};
      }
      const bool yesIsRight = questionCatalogue().record(question)->correctSide == CorrectSide::Yes;
      // True when the ball must go to yes. If yes is correct, right gives true and wrong gives
      // false; if no is correct, wrong gives false == false, so true.
      toYes = yesIsRight == (c.choice == AnswerCommand::Choice::Right);
    }
    std::string whyNot;
    const std::optional<BallDrag> drag = planBallDrag(backend_->stage(), toYes, kStepUnits, whyNot);
    if (!drag) throw StepError{"answer: " + whyNot};
    // The press comes first and the moves follow from it. No End touch is sent here, so the finger
    // stays down until the scenario says up.
    touchAt(TouchPhase::Begin, drag->press);
    moveAlong(drag->moves);
  }
  void run(const KeyCommand& c) { backend_->keyDown(c.keyCode); }

  // Observations.
  void run(const PrintCommand& c) {
    StagePlayer& stage = backend_->stage();
    std::string body = "print ";
    using What = PrintCommand::What;
    if (c.what == What::Frame) {
      const Label* label = run_.movie->labelAt(stage.currentFrame());
      body += "frame " + std::to_string(stage.currentFrame()) + ' ' +
              (label != nullptr ? label->name : std::string("-"));
    } else if (c.what == What::File) {
      body += "file " + readBestScoreFile();
    } else if (c.what == What::Score) {
      body += "score " + numberText(game_->score());
    } else if (c.what == What::Sounds) {
      body += "sounds " + std::to_string(backend_->soundsPlaying());
    } else {
      // A missing object is passed on as null and printed as absent, unlike in resolve(), where it
      // fails the step.
      body += describeObject(c.what, c.name, stage.find(c.name));
    }
    // Going through the transcript keeps printed lines in order with the game's own and sends them
    // to the same output or narrator.
    backend_->transcript().add(backend_->now(), body);
  }

  static std::string describeObject(PrintCommand::What what, const std::string& name,
                                    const StageObject* object) {
    using What = PrintCommand::What;
    // Indexed by the value of What, so the words must keep the order of that enum: Pos is 4 and
    // words[4] is "pos".
    static const char* const words[] = {"frame",  "text", "visible", "picture", "pos",
                                        "bounds", "file", "score",   "sounds"};
    std::string body = std::string(words[static_cast<int>(what)]) + ' ' + name + ' ';
    if (object == nullptr) return body + "absent";
    switch (what) {
      case What::Text:
        return body + quoteText(object->text());
      case What::Visible:
        return body + (object->visible() ? "true" : "false");
      case What::Picture:
        return body + (object->heldPicture().empty() ? "first" : object->heldPicture());
      case What::Pos:
        return body + numberText(object->x()) + ' ' + numberText(object->y());
      case What::Bounds: {
        const Rect box = object->stageBounds();
        return body + numberText(box.x) + ' ' + numberText(box.y) + ' ' + numberText(box.w) + ' ' +
               numberText(box.h);
      }
      // The kinds that need no object are handled in run(const PrintCommand&) and do not get here.
      default:
        return body;
    }
  }

  // Read as the game reads it, past the recording of storage calls: only a
  // regular file within the game's size cap. Anything else prints as none.
  std::string readBestScoreFile() const {
    const StorageRead read = backend_->directoryStorage().read(kBestScoreFile);
    return read.bytes ? quoteText(*read.bytes) : "none";
  }

  const ScenarioRun& run_;
  std::ostream& out_;
  Narrator* narrator_;
  HeadlessOptions options_;
  std::optional<FileCommand> file_;
  std::vector<double> pendingDraws_;
  // The back end keeps a pointer to this observer, so it is declared above backend_ and destroyed
  // after it.
  ArrivalWatch arrivals_;
  // The game holds references into the back end, so it goes first.
  std::unique_ptr<HeadlessBackend> backend_;
  // Members are destroyed in reverse order of declaration, so this must stay below backend_.
  std::unique_ptr<QuizStage> game_;
  std::optional<Point> lastTouch_;
};

}  // namespace

int runScenario(const Scenario& scenario, const ScenarioRun& run, std::ostream& out,
                std::ostream& err) {
  // What can be checked against the movie is checked before the app
  // launches, so that a mistyped label fails at once, not minutes in.
  for (const ScenarioLine& line : scenario.lines) {
    const auto* until = std::get_if<UntilCommand>(&line.command);
    if (until != nullptr && run.movie->labelsNamed(until->label).empty()) {
      err << "kuis-sim: " << run.scenarioName << ':' << line.line
          << ": until: the movie has no label \"" << until->label << "\"\n";
      return 1;
    }
  }
  // Declared before the runner, which keeps a pointer to it, so that it outlives the runner.
  std::optional<Narrator> narrator;
  if (run.narrate) narrator.emplace(*run.movie, out);
  Runner runner(run, out, narrator ? &*narrator : nullptr);
  for (const ScenarioLine& line : scenario.lines) {
    // Output up to the failure is drained and flushed before the message is written, so the two
    // streams read in order when they share a terminal.
    const auto fail = [&](const std::string& message) {
      runner.drain();
      if (narrator) narrator->finish();
      out.flush();
      err << "kuis-sim: " << run.scenarioName << ':' << line.line << ": " << message << '\n';
      return 1;
    };
    try {
      // Once the app has exited, the remaining commands are skipped and the run still counts as a
      // success.
      if (!runner.step(line.command)) break;
    } catch (const StepError& e) {
      return fail(e.message);
    } catch (const std::exception& e) {
      return fail(std::string("the game stopped with an error: ") + e.what());
    }
  }
  if (narrator) narrator->finish();
  return 0;
}

}  // namespace kuis::sim
