// Game start: the action of question 1's frame.
#include <stdexcept>
#include <string>

#include "app/score_text.h"
#include "quiz/handler_names.h"
#include "quiz/overlay_names.h"
#include "quiz/quiz_play.h"

namespace kuis {

using namespace handler_names;
using namespace overlay_names;

QuizPlay::QuizPlay(Platform& platform, const QuestionCatalogue& catalogue, BestScoreFile& bestScore,
                   Sound& sound, std::function<void()> iklanintersitial)
    : platform_(platform),
      stage_(platform.stage),
      catalogue_(catalogue),
      bestScore_(bestScore),
      sound_(sound),
      iklanintersitial_(std::move(iklanintersitial)) {}

// Throws for a number without a record, so callers can use the reference unchecked.
const QuestionRecord& QuizPlay::question(int n) const {
  const QuestionRecord* record = catalogue_.record(n);
  if (record == nullptr) throw std::out_of_range("no question " + std::to_string(n));
  return *record;
}

void QuizPlay::startGame() {
  // Filled in although it is hidden below: kemenuakhir writes this object's text back to the file,
  // so stale text here would overwrite the stored best.
  StageObject& best = object("mc_best");
  fileContents = bestScore_.readAll();
  best.setText(fileContents);

  // Stays fixed for the whole game; a new best changes the text of mc_best, not this number.
  state_.nilai2 = textToNumber(best.text());
  platform_.log.write(numberToText(state_.nilai2));

  // The menu's jump arrives playing.
  stage_.stop();

  for (const char* name : kOverlay) object(name).setVisible(false);
  for (const char* name : kNotes) object(name).setVisible(false);
  object("btn_menuakhir")
      .addTouchHandler(TouchPhase::Begin, kKemenuakhir,
                       [this](const TouchEvent& event) { kemenuakhir(event); });

  state_.skor = 0;

  StageObject& ball = object("bola");
  // Read before the touch handlers are attached, since mulaitekan moves the ball. lepas and
  // throwBackIfOver return it to this spot.
  state_.xbola = ball.x();
  state_.ybola = ball.y();

  platform_.lifecycle.useTouchPoints();

  // The handlers capture this, so the QuizPlay must outlive them.
  ball.addTouchHandler(TouchPhase::Begin, kMulaitekan,
                       [this](const TouchEvent& event) { mulaitekan(event); });
  ball.addTouchHandler(TouchPhase::End, kLepas, [this](const TouchEvent& event) { lepas(event); });

  // Comes last, once the score, the ball's start position and the handlers are in place.
  openQuestion(1);
}

}  // namespace kuis
