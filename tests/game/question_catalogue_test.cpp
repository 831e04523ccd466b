// The question catalogue against the lists it was written from.
#include "content/question_catalogue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace kuis {
namespace {

bool contains(const std::vector<int>& list, int number) {
  return std::find(list.begin(), list.end(), number) != list.end();
}

// From 22 on the even numbers answer YES and the odd ones NO; below that there is no such pattern,
// so both lists are written out in full.
const std::vector<int> kYesQuestions = {1,  3,  4,  6,  10, 11, 12, 14, 15, 16, 18, 21, 22, 24,
                                        26, 28, 30, 32, 34, 36, 38, 40, 42, 44, 46, 48, 50, 52,
                                        54, 56, 58, 60, 62, 64, 66, 68, 70, 72, 74, 76, 78, 80};
const std::vector<int> kNoQuestions = {2,  5,  7,  8,  9,  13, 17, 19, 20, 23, 25, 27, 29,
                                       31, 33, 35, 37, 39, 41, 43, 45, 47, 49, 51, 53, 55,
                                       57, 59, 61, 63, 65, 67, 69, 71, 73, 75, 77, 79, 81};
const std::vector<int> kAdOnBoth = {1,  5,  7,  9,  11, 21, 24, 26, 40, 41,
                                    42, 47, 49, 52, 67, 70, 73, 75, 78, 80};
// Question 38 asks for an ad after a wrong answer but not after a time-out, which is why the
// record needs two flags.
const std::vector<int> kAdOnWrongOnly = {38};

TEST(QuestionCatalogue, EveryRowMatchesTheSideAndAdLists) {
  // The sizes add up to 81 and, in the loop, each number must be in exactly one of the lists.
  // Together these rule out a number that is missing, listed twice or put on both sides.
  ASSERT_EQ(kYesQuestions.size() + kNoQuestions.size(), 81u);
  const QuestionCatalogue& catalogue = questionCatalogue();
  for (int n = 1; n <= 81; ++n) {
    SCOPED_TRACE("question " + std::to_string(n));
    const QuestionRecord* record = catalogue.record(n);
    // Must stop the test on failure, since the lines after it dereference the record.
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->number, n);
    ASSERT_NE(contains(kYesQuestions, n), contains(kNoQuestions, n));
    EXPECT_EQ(record->correctSide, contains(kYesQuestions, n) ? CorrectSide::Yes : CorrectSide::No);
    const bool both = contains(kAdOnBoth, n);
    // The wrong-answer flag holds for both ad lists, the time-out flag for the first alone: 1 has
    // both set, 38 has one, 2 has neither.
    EXPECT_EQ(record->adOnWrongAnswer, both || contains(kAdOnWrongOnly, n));
    EXPECT_EQ(record->adOnTimeOut, both);
  }
}

TEST(QuestionCatalogue, LabelsNameTheQuestionBlockAndItsTransition) {
  struct Case {
    int number;
    const char* label;
    const char* transitionLabel;
  };
  // One and two digits and the last question: the number is not padded, and the transition label
  // is the question's label with a j in front.
  for (const Case& c : {Case{1, "1a", "j1a"}, Case{12, "12a", "j12a"}, Case{81, "81a", "j81a"}}) {
    const QuestionRecord* record = questionCatalogue().record(c.number);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->label, c.label);
    EXPECT_EQ(record->transitionLabel, c.transitionLabel);
  }
}

// 0 and 82 are the nearest numbers outside the range, so they catch a lookup that is off by one at
// either end.
TEST(QuestionCatalogue, NumbersOutsideOneToEightyOneHaveNoRecord) {
  for (int number : {-1, 0, 82, 1000}) EXPECT_EQ(questionCatalogue().record(number), nullptr);
}

}  // namespace
}  // namespace kuis
