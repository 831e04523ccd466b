// The constant table of the 81 questions.
#pragma once

#include <array>

#include "content/question_record.h"

namespace kuis {

class QuestionCatalogue {
 public:
  static constexpr int kQuestionCount = 81;

  // Builds the 81 rows, numbers 1 to 81 in order.
  QuestionCatalogue();

  // The row of question `number`, or nullptr outside 1 to 81.
  const QuestionRecord* record(int number) const;

 private:
  std::array<QuestionRecord, kQuestionCount> records_;
};

// The app's one catalogue, built on first use and read-only after.
const QuestionCatalogue& questionCatalogue();

}  // namespace kuis
