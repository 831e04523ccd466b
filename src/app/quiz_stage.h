// QuizStage: the one object of the game logic, alive for the whole run.
//
// On creation it registers the 164 frame actions with the stage player and
// the ad clips' behaviours, and touches nothing else; everything after that
// happens in those actions and the handlers they attach.
#pragma once

#include <memory>

#include "ads/ad_settings.h"
#include "platform/interfaces/platform.h"

namespace kuis {

class QuizStage {
 public:
  explicit QuizStage(Platform& platform, AdSettings ads = buildAdSettings());
  ~QuizStage();
  QuizStage(const QuizStage&) = delete;
  QuizStage& operator=(const QuizStage&) = delete;

  // The running score `skor`, for tools and tests.
  double score() const;
  // The question open now (1 to 81), or 0 while none is: before a game, in a
  // transition, at game over and on the menu. For tools and tests.
  int openQuestionNumber() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace kuis
