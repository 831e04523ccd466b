// The next-question rules of the 81 questions.
#pragma once

#include <vector>

#include "content/next_rule.h"

namespace kuis {

// The 61 numbers the lists of questions 18 to 81 are built from: 19 to 50,
// 52 to 69, 71 to 81, in that order.
const std::vector<int>& basePool();

// The rule of question `number` (1 to 81). Throws std::out_of_range otherwise.
NextRule nextRuleFor(int number);

}  // namespace kuis
