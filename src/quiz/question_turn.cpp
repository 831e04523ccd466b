// The turn of one question: opening, countdown, hits, scoring and the
// question's menu button.
#include "app/score_text.h"
#include "quiz/handler_names.h"
#include "quiz/quiz_play.h"

namespace kuis {

using namespace handler_names;

namespace {
// The start value of every countdown and the number of ticks its timer is made for: the first tick
// leaves 4 and the fifth leaves 0. A hit before the first tick therefore scores with 5 seconds
// left.
constexpr double kSecondsPerQuestion = 5;
constexpr double kTickDelayMs = 1000;
}  // namespace

// The three handlers attached here bear the question's own name, and rightAnswer, wrongAnswer,
// timeOut and kemenuNa must remove them under that same name.
void QuizPlay::openQuestion(int n) {
  const QuestionRecord& q = question(n);
  // A next-question jump may arrive playing.
  stage_.stop();
  // Set before the timer is made, since both the timer's tick count and the first text shown are
  // read from it.
  state_.nwaktutimerNa[n] = kSecondsPerQuestion;
  // A reference into the game state, so the new timer is stored where the closing methods find it
  // by question number.
  std::shared_ptr<Timer>& timer = state_.waktutimerNa[n];
  timer = platform_.timers.makeTimer(kTickDelayMs, static_cast<int>(state_.nwaktutimerNa[n]));
  object(perQuestion("text_waktutimer", q)).setText(numberToText(state_.nwaktutimerNa[n]));
  timer->start();
  timer->addTickHandler(perQuestion("kewaktutimer", q), [this, n] { kewaktutimerNa(n); });
  object(perQuestion("btn_menu", q))
      .addTouchHandler(TouchPhase::Begin, perQuestion("kemenu", q),
                       [this, n](const TouchEvent&) { kemenuNa(n); });
  object("bola").addTouchHandler(TouchPhase::Move, perQuestion("tarik", q),
                                 [this, n](const TouchEvent& event) { tarikNa(n, event); });
  openQuestion_ = n;
  describeQuestion();
}

void QuizPlay::kewaktutimerNa(int n) {
  const QuestionRecord& q = question(n);
  state_.nwaktutimerNa[n] -= 1;
  object(perQuestion("text_waktutimer", q)).setText(numberToText(state_.nwaktutimerNa[n]));
  // The exact comparison holds because the value starts whole and drops by 1.
  if (state_.nwaktutimerNa[n] == 0) timeOut(n);
}

void QuizPlay::kenayesNa(int n) {
  hitTarget(n, CorrectSide::Yes);
}

void QuizPlay::kenanoNa(int n) {
  hitTarget(n, CorrectSide::No);
}

void QuizPlay::hitTarget(int n, CorrectSide targetSide) {
  const bool yes = targetSide == CorrectSide::Yes;
  StageObject& target = object(yes ? "mc_yes" : "mc_no");
  const char* hitPicture = yes ? "yes" : "no";
  if (question(n).correctSide == targetSide) {
    rightAnswer(n, target, hitPicture);
  } else {
    wrongAnswer(n, target, hitPicture);
  }
}

// Detaches the tick handler before scoring, so the seconds that skornilaiNa reads stand still. The
// jump comes last, because objects are reached by name on the current frame.
void QuizPlay::rightAnswer(int n, StageObject& target, const char* hitPicture) {
  const QuestionRecord& q = question(n);
  openQuestion_ = 0;
  state_.waktutimerNa[n]->removeTickHandler(perQuestion("kewaktutimer", q));
  object("bola").removeTouchHandler(TouchPhase::Move, perQuestion("tarik", q));
  target.showPicture(hitPicture);
  sound_.suarapilih2();
  skornilaiNa(n);
  feelRightAnswer();
  describeRightAnswer();
  stage_.gotoAndPlay(q.transitionLabel);
}

// One tick gone leaves 4 and earns 3 points; two to four ticks gone leave 3 to 1 and earn 1 point.
void QuizPlay::skornilaiNa(int n) {
  const double secondsLeft = state_.nwaktutimerNa[n];
  if (secondsLeft >= 4) {
    state_.skor += 3;
  } else if (secondsLeft >= 1) {
    state_.skor += 1;
  }
  object("text_skor").setText(numberToText(state_.skor));
}

void QuizPlay::wrongAnswer(int n, StageObject& target, const char* hitPicture) {
  const QuestionRecord& q = question(n);
  openQuestion_ = 0;
  state_.waktutimerNa[n]->removeTickHandler(perQuestion("kewaktutimer", q));
  target.showPicture(hitPicture);
  sound_.suarapilih1();
  showGameOver(q.adOnWrongAnswer, GameOverCause::WrongAnswer);
  endBallHandling(n);
  stage_.gotoAndStop(q.transitionLabel);
}

void QuizPlay::timeOut(int n) {
  const QuestionRecord& q = question(n);
  openQuestion_ = 0;
  state_.waktutimerNa[n]->removeTickHandler(perQuestion("kewaktutimer", q));
  showGameOver(q.adOnTimeOut, GameOverCause::TimeOut);
  endBallHandling(n);
  stage_.gotoAndStop(q.transitionLabel);
}

// Ends dragging altogether. A right answer removes just the Move handler, leaving the Begin and
// End handlers on the ball for the next question.
void QuizPlay::endBallHandling(int n) {
  StageObject& ball = object("bola");
  ball.removeTouchHandler(TouchPhase::Move, perQuestion("tarik", question(n)));
  ball.removeTouchHandler(TouchPhase::Begin, kMulaitekan);
  ball.removeTouchHandler(TouchPhase::End, kLepas);
}

// Leaves the game without scoring or a game-over screen.
void QuizPlay::kemenuNa(int n) {
  const QuestionRecord& q = question(n);
  openQuestion_ = 0;
  state_.waktutimerNa[n]->removeTickHandler(perQuestion("kewaktutimer", q));
  object("bola").removeTouchHandler(TouchPhase::Move, perQuestion("tarik", q));
  sound_.stopAllSounds();
  stage_.gotoAndStop("depan", "menu");
}

}  // namespace kuis
