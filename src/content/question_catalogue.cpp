/*
 * Joins three sources into one record per question: the constant rows below, labels derived from
 * the number, and the rule from nextRuleFor. The constructor does this in one pass, and later
 * lookups only index into the finished array. questionCatalogue() hands out one shared instance,
 * so its records keep their addresses between calls.
 */
#include "content/question_catalogue.h"

#include <string>

#include "content/routing_rules.h"

namespace kuis {
namespace {

// A row carries no question number: its position in kRows is the number less one, so inserting or
// removing a row shifts every later question. The two ad flags are separate because they can
// differ: question 38 has true for a wrong answer and false for a time-out.
struct Row {
  CorrectSide side;
  bool adOnWrongAnswer;
  bool adOnTimeOut;
};

constexpr CorrectSide Y = CorrectSide::Yes;
constexpr CorrectSide N = CorrectSide::No;

// Question 1 to 81, in order: correct side, interstitial on a wrong answer,
// interstitial on a time-out.
constexpr Row kRows[QuestionCatalogue::kQuestionCount] = {
    {Y, true, true},   {N, false, false}, {Y, false, false}, {Y, false, false},  // 1-4
    {N, true, true},   {Y, false, false}, {N, true, true},   {N, false, false},  // 5-8
    {N, true, true},   {Y, false, false}, {Y, true, true},   {Y, false, false},  // 9-12
    {N, false, false}, {Y, false, false}, {Y, false, false}, {Y, false, false},  // 13-16
    {N, false, false}, {Y, false, false}, {N, false, false}, {N, false, false},  // 17-20
    {Y, true, true},   {Y, false, false}, {N, false, false}, {Y, true, true},    // 21-24
    {N, false, false}, {Y, true, true},   {N, false, false}, {Y, false, false},  // 25-28
    {N, false, false}, {Y, false, false}, {N, false, false}, {Y, false, false},  // 29-32
    {N, false, false}, {Y, false, false}, {N, false, false}, {Y, false, false},  // 33-36
    {N, false, false}, {Y, true, false},  {N, false, false}, {Y, true, true},    // 37-40
    {N, true, true},   {Y, true, true},   {N, false, false}, {Y, false, false},  // 41-44
    {N, false, false}, {Y, false, false}, {N, true, true},   {Y, false, false},  // 45-48
    {N, true, true},   {Y, false, false}, {N, false, false}, {Y, true, true},    // 49-52
    {N, false, false}, {Y, false, false}, {N, false, false}, {Y, false, false},  // 53-56
    {N, false, false}, {Y, false, false}, {N, false, false}, {Y, false, false},  // 57-60
    {N, false, false}, {Y, false, false}, {N, false, false}, {Y, false, false},  // 61-64
    {N, false, false}, {Y, false, false}, {N, true, true},   {Y, false, false},  // 65-68
    {N, false, false}, {Y, true, true},   {N, false, false}, {Y, false, false},  // 69-72
    {N, true, true},   {Y, false, false}, {N, true, true},   {Y, false, false},  // 73-76
    {N, false, false}, {Y, true, true},   {N, false, false}, {Y, true, true},    // 77-80
    {N, false, false},                                                           // 81
};

}  // namespace

QuestionCatalogue::QuestionCatalogue() {
  for (int number = 1; number <= kQuestionCount; ++number) {
    const Row& row = kRows[number - 1];
    QuestionRecord& record = records_[static_cast<std::size_t>(number - 1)];
    record.number = number;
    record.label = std::to_string(number) + "a";
    // Derived from the label, which must therefore be set first.
    record.transitionLabel = "j" + record.label;
    record.correctSide = row.side;
    record.adOnWrongAnswer = row.adOnWrongAnswer;
    record.adOnTimeOut = row.adOnTimeOut;
    // Throws std::out_of_range for a number without a rule, so raising kQuestionCount also needs
    // rules in nextRuleFor.
    record.nextRule = nextRuleFor(number);
  }
}

const QuestionRecord* QuestionCatalogue::record(int number) const {
  // Checked before the subtraction, since 0 would otherwise become a huge unsigned index.
  if (number < 1 || number > kQuestionCount) return nullptr;
  return &records_[static_cast<std::size_t>(number - 1)];
}

const QuestionCatalogue& questionCatalogue() {
  // Initialised once even when first calls run concurrently.
  static const QuestionCatalogue catalogue;
  return catalogue;
}

}  // namespace kuis
