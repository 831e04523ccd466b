// The game state QuizStage holds for the quiz, in the game's own names.
#pragma once

#include <array>
#include <memory>

#include "content/question_catalogue.h"
#include "platform/interfaces/timers.h"

namespace kuis {

struct GameState {
  // Indexed by question number, 1 to 81; index 0 is unused.
  template <typename T>
  using PerQuestion = std::array<T, QuestionCatalogue::kQuestionCount + 1>;

  double nilai2 = 0;  // best score read at game start; NaN when its text is no number
  double skor = 0;    // running score, a whole number of points
  double xbola = 0;   // the ball's start position, stage coordinates
  double ybola = 0;
  PerQuestion<double> nwaktutimerNa{};                 // seconds left of question N
  PerQuestion<std::shared_ptr<Timer>> waktutimerNa{};  // question N's countdown
};

}  // namespace kuis
