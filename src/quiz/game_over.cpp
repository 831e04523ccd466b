// Game over: the overlay, the best-score update and the overlay's menu button.
#include "app/score_text.h"
#include "quiz/quiz_play.h"

namespace kuis {

void QuizPlay::showGameOver(bool requestInterstitial) {
  for (const char* name : {"mc_gameover", "mc_skorakhir", "btn_menuakhir", "mc_best"}) {
    object(name).setVisible(true);
  }
  nilaitinggi();
  if (requestInterstitial) iklanintersitial_();
  // Copied as text: the final score as the player saw it.
  object("mc_skorakhir").setText(object("text_skor").text());
}

void QuizPlay::nilaitinggi() {
  // Strict, and false against a NaN best: such a best is never replaced.
  if (state_.skor > state_.nilai2) object("mc_best").setText(numberToText(state_.skor));
}

void QuizPlay::kemenuakhir(const TouchEvent&) {
  bestScore_.overwrite(object("mc_best").text());
  sound_.stopAllSounds();
  stage_.gotoAndStop("depan", "menu");
}

}  // namespace kuis
