// One row of the question catalogue: what the logic knows of one question.
#pragma once

#include <string>

#include "content/correct_side.h"
#include "content/next_rule.h"

namespace kuis {

struct QuestionRecord {
  int number = 0;               // 1 to 81
  std::string label;            // "12a": the first frame of the question's block
  std::string transitionLabel;  // "j12a": where its answer transition begins
  CorrectSide correctSide = CorrectSide::Yes;
  bool adOnWrongAnswer = false;  // a wrong answer here requests an interstitial
  bool adOnTimeOut = false;      // a time-out here requests an interstitial
  NextRule nextRule;
};

}  // namespace kuis
