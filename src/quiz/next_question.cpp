// Next-question routing: the action of the last frame of a question's block.
#include "quiz/quiz_play.h"

namespace kuis {

void QuizPlay::chooseNextQuestion(int n) {
  const NextRule& rule = question(n).nextRule;
  if (rule.kind == NextRule::Kind::Fixed) {
    stage_.gotoAndStop(question(rule.candidates.front()).label);
    return;
  }
  stage_.stop();
  const double u = platform_.random.next();
  // The destination's opening stops the playhead again at once.
  stage_.gotoAndPlay(question(pickCandidate(rule, u)).label);
}

}  // namespace kuis
