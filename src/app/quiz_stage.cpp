/*
 * Wires the app together and drives it from the stage's timeline. Constructing a QuizStage builds
 * one shared State and registers its frame actions; from then on the playhead decides what runs:
 * frame 1 begins start-up, frame 76 sets up the menu, and the first and last frames of each
 * question call into QuizPlay. Touch handlers set up at the menu start play, exit the app or mute
 * the sound. The callbacks hold a pointer to State, which keeps one heap address for the life of
 * the QuizStage.
 */
#include "app/quiz_stage.h"

#include <cmath>

#include "ads/ad_clips.h"
#include "app/best_score_file.h"
#include "app/score_text.h"
#include "app/sound.h"
#include "content/question_catalogue.h"
#include "quiz/quiz_play.h"

namespace kuis {
namespace {

const HandlerId kOnKeyDown = "onKeyDown";
const HandlerId kLoading = "loading";
const HandlerId kMulaimain = "mulaimain";
const HandlerId kCloseApp = "closeApp";
const HandlerId kTombolSuara = "tombolsuara";

constexpr int kLoadingFrame = 1;
constexpr int kMenuFrame = 76;

// Question n's block runs from frame 66 + 15n to frame 80 + 15n.
constexpr int firstFrameOf(int n) {
  return 66 + 15 * n;
}
// Question 1 fills frames 81 to 95 and question 2 starts at 96, so the blocks adjoin without
// overlap, and the first lies past the menu's frame 76.
constexpr int lastFrameOf(int n) {
  return 80 + 15 * n;
}

}  // namespace

struct QuizStage::State {
  State(Platform& platform, AdSettings ads)
      : platform(platform),
        bestScore(platform.storage, platform.log),
        sound(platform.sound),
        adClips(platform.stage, platform.ads, std::move(ads)),
        quiz(platform, questionCatalogue(), bestScore, sound,
             [this] { adClips.iklanintersitial(); }) {}

  void registerFrameActions();

  void startUp();
  void onKeyDown(KeyEvent& event);
  void loading();
  void enterMenu();
  void mulaimain(const TouchEvent& event);
  void closeApp(const TouchEvent& event);
  void tombolSuara(const TouchEvent& event);

  // Members are built in this order and destroyed in reverse. quiz takes bestScore and sound, and
  // its callback uses adClips, so it must stay last.
  Platform& platform;
  BestScoreFile bestScore;
  Sound sound;
  AdClips adClips;
  QuizPlay quiz;
};

QuizStage::QuizStage(Platform& platform, AdSettings ads)
    : state_(std::make_unique<State>(platform, std::move(ads))) {
  state_->registerFrameActions();
}

QuizStage::~QuizStage() = default;

double QuizStage::score() const {
  return state_->quiz.state().skor;
}

int QuizStage::openQuestionNumber() const {
  return state_->quiz.openQuestionNumber();
}

void QuizStage::State::registerFrameActions() {
  StagePlayer& stage = platform.stage;
  stage.setFrameAction(kLoadingFrame, [this] { startUp(); });
  stage.setFrameAction(kMenuFrame, [this] { enterMenu(); });
  for (int n = 1; n <= QuestionCatalogue::kQuestionCount; ++n) {
    if (n == 1) {
      stage.setFrameAction(firstFrameOf(n), [this] {
        adClips.dropWaitingInterstitials();
        quiz.startGame();
      });
    } else {
      // n is captured by value, as the loop variable is gone by the time the action runs.
      stage.setFrameAction(firstFrameOf(n), [this, n] { quiz.openQuestion(n); });
    }
    stage.setFrameAction(lastFrameOf(n), [this, n] { quiz.chooseNextQuestion(n); });
  }
}

void QuizStage::State::startUp() {
  platform.lifecycle.keepAwake();
  platform.lifecycle.addKeyDownListener(kOnKeyDown, [this](KeyEvent& event) { onKeyDown(event); });
  bestScore.ensureExists();
  // Holds the playhead on frame 1 while loading polls the byte counts on each tick; loading lets
  // it go again.
  platform.stage.stop();
  platform.stage.addFrameTickListener(kLoading, [this] { loading(); });
}

void QuizStage::State::onKeyDown(KeyEvent& event) {
  if (event.keyCode != kKeyBack) return;
  event.preventDefault();
  event.stopImmediatePropagation();
}

void QuizStage::State::loading() {
  StagePlayer& stage = platform.stage;
  const double total = stage.bytesTotal();
  const double loaded = stage.bytesLoaded();
  // Multiplied first: whole byte counts then give the exact percentage
  // (29 of 100 bytes is 29 %, where 29.0 / 100 * 100 is just under it).
  const double percent = std::floor(loaded * 100 / total);
  // Rounded down, 999 of 1000 bytes shows as 99%, so 100% waits for the last byte.
  stage.object("loader_txt").setText(numberToText(percent) + "%");
  if (loaded == total) {
    stage.play();
    // Ends the polling once all is loaded; the id must be the one startUp registered under.
    stage.removeFrameTickListener(kLoading);
  }
}

void QuizStage::State::enterMenu() {
  StagePlayer& stage = platform.stage;
  stage.stop();
  platform.lifecycle.useTouchPoints();
  stage.object("btn_play")
      .addTouchHandler(TouchPhase::Begin, kMulaimain,
                       [this](const TouchEvent& event) { mulaimain(event); });
  stage.object("btn_keluar")
      .addTouchHandler(TouchPhase::Begin, kCloseApp,
                       [this](const TouchEvent& event) { closeApp(event); });
  // One object from the menu through the quiz: its handler, once added,
  // serves in play too.
  stage.object("btn_suara")
      .addTouchHandler(TouchPhase::Begin, kTombolSuara,
                       [this](const TouchEvent& event) { tombolSuara(event); });
  sound.startMusic();
  platform.description.describe("Kuis. Menu: sentuh MAIN untuk bermain, KELUAR untuk keluar.");
}

// The sound button: the music and the sounds off, or on again, for the run
// of the app; its picture shows which.
void QuizStage::State::tombolSuara(const TouchEvent&) {
  // Flipped first, so that muted() below gives the new state: with the sound on, this mutes it and
  // the picture becomes "off".
  sound.setMuted(!sound.muted());
  platform.stage.object("btn_suara").showPicture(sound.muted() ? "off" : "on");
}

void QuizStage::State::mulaimain(const TouchEvent&) {
  // Only moves the playhead; the game itself is started by the frame action on question 1's first
  // frame.
  platform.stage.gotoAndPlay("1a", "kuis");
}

void QuizStage::State::closeApp(const TouchEvent&) {
  platform.lifecycle.exitApp();
}

}  // namespace kuis
