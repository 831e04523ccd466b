// Game over: the overlay, the best-score update and the overlay's menu button.
#include "app/score_text.h"
#include "quiz/overlay_names.h"
#include "quiz/quiz_play.h"

namespace kuis {

using namespace overlay_names;

void QuizPlay::showGameOver(bool requestInterstitial, GameOverCause cause) {
  for (const char* name : kOverlay) object(name).setVisible(true);
  object(cause == GameOverCause::WrongAnswer ? kSalah : kWaktuHabis).setVisible(true);
  nilaitinggi();
  if (requestInterstitial) iklanintersitial_();
  // Copied as text: the final score as the player saw it.
  object("mc_skorakhir").setText(object("text_skor").text());
  feelGameOver();
  describeGameOver(cause);
}

void QuizPlay::nilaitinggi() {
  // Strict, and false against a NaN best: such a best is never replaced.
  if (!(state_.skor > state_.nilai2)) return;
  StageObject& best = object("mc_best");
  best.setText(numberToText(state_.skor));
  object(kRekorBaru).setVisible(true);
  // Stored as soon as it shows: a game over left any other way (the app
  // closed or killed) keeps it too.
  bestScore_.overwrite(best.text());
}

void QuizPlay::kemenuakhir(const TouchEvent&) {
  bestScore_.overwrite(object("mc_best").text());
  sound_.stopAllSounds();
  stage_.gotoAndStop("depan", "menu");
}

}  // namespace kuis
