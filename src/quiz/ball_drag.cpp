// Ball dragging: press, release, the obstacle checks and the move check.
#include "quiz/handler_names.h"
#include "quiz/quiz_play.h"

namespace kuis {

void QuizPlay::mulaitekan(const TouchEvent& event) {
  object("bola").setPosition(event.x, event.y);
}

void QuizPlay::lepas(const TouchEvent&) {
  StageObject& ball = object("bola");
  ball.setPosition(state_.xbola, state_.ybola);
  ball.showPicture("dua");
}

void QuizPlay::throwBackIfOver(StageObject& ball, const char* obstacle) {
  if (ball.overlaps(object(obstacle))) ball.setPosition(state_.xbola, state_.ybola);
}

void QuizPlay::kenakotak1(StageObject& ball) {
  throwBackIfOver(ball, "kotak1");
}

void QuizPlay::kenakotak2(StageObject& ball) {
  throwBackIfOver(ball, "kotak2");
}

void QuizPlay::tarikNa(int n, const TouchEvent& event) {
  StageObject& ball = object("bola");
  ball.setPosition(event.x, event.y);
  ball.showPicture("satu");
  kenakotak1(ball);
  kenakotak2(ball);
  // YES is tested first: a ball over both targets answers YES. A hit handler
  // may jump; nothing of this check runs after it.
  if (ball.overlaps(object("mc_yes"))) {
    kenayesNa(n);
  } else if (ball.overlaps(object("mc_no"))) {
    kenanoNa(n);
  }
}

}  // namespace kuis
