// The next-question rules against the written-out lists and what the lists
// hold taken together, and which entry a draw selects.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "content/question_catalogue.h"
#include "content/routing_rules.h"

namespace kuis {
namespace {

using Kind = NextRule::Kind;

// The record is dereferenced unchecked, so number must lie in 1 to 81; the catalogue gives null
// outside that range.
const NextRule& ruleOf(int number) {
  return questionCatalogue().record(number)->nextRule;
}

int countOf(const std::vector<int>& list, int number) {
  return static_cast<int>(std::count(list.begin(), list.end(), number));
}

// Both ends are inclusive, hence the + 1: slots 0 to 2 give three entries. Nothing here checks the
// range, so the list must be longer than last.
std::vector<int> slots(const std::vector<int>& list, std::size_t first, std::size_t last) {
  return {list.begin() + static_cast<std::ptrdiff_t>(first),
          list.begin() + static_cast<std::ptrdiff_t>(last) + 1};
}

TEST(NextQuestionRouting, BasePoolSkipsFiftyOneAndSeventy) {
  const std::vector<int>& pool = basePool();
  ASSERT_EQ(pool.size(), 61u);
  struct Slot {
    std::size_t slot;
    int number;
  };
  // The chosen slots sit on both sides of each gap. Slot s holds 19 + s up to slot 31 (50), 20 + s
  // from slot 32 (52) to 49 (69), and 21 + s from slot 50 (71) to 60 (81).
  for (Slot s : {Slot{0, 19}, Slot{31, 50}, Slot{32, 52}, Slot{49, 69}, Slot{50, 71}, Slot{60, 81}})
    EXPECT_EQ(pool[s.slot], s.number) << "slot " << s.slot;
  EXPECT_EQ(countOf(pool, 51), 0);
  EXPECT_EQ(countOf(pool, 70), 0);
  EXPECT_TRUE(std::is_sorted(pool.begin(), pool.end()));
}

// The order of the candidates is part of the rule, because a draw picks by position: {14, 13, 12}
// and {12, 13, 14} would send the same draw to different questions.
TEST(NextQuestionRouting, OpeningQuestionsFollowTheirTables) {
  struct Case {
    int question;
    Kind kind;
    std::vector<int> candidates;
  };
  const std::vector<Case> cases = {
      {1, Kind::Random, {2, 3, 4, 5}}, {2, Kind::Random, {6, 7, 8}},
      {3, Kind::Random, {9, 10, 11}},  {4, Kind::Random, {14, 13, 12}},
      {5, Kind::Random, {17, 16, 15}}, {6, Kind::Fixed, {18}},
      {7, Kind::Fixed, {19}},          {8, Kind::Fixed, {18}},
      {9, Kind::Fixed, {18}},          {10, Kind::Fixed, {20}},
      {11, Kind::Fixed, {21}},         {12, Kind::Fixed, {18}},
      {13, Kind::Fixed, {23}},         {14, Kind::Fixed, {18}},
      {15, Kind::Fixed, {25}},         {16, Kind::Fixed, {28}},
      {17, Kind::Fixed, {18}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("question " + std::to_string(c.question));
    EXPECT_EQ(ruleOf(c.question).kind, c.kind);
    EXPECT_EQ(ruleOf(c.question).candidates, c.candidates);
  }
}

TEST(NextQuestionRouting, ListsWrittenOutAsChecks) {
  struct Case {
    int question;
    std::size_t first, last;
    std::vector<int> entries;
  };
  // The ranges are slot numbers counted from 0. In the list of 54, slot 34 still holds 54 and the
  // 18 stands one slot later, where the base pool has 55; the list of 55 is shifted in the same
  // way. Question 78 has 16 in slot 57, its own place in the pool.
  const std::vector<Case> cases = {
      {19, 0, 2, {18, 20, 21}},
      {20, 0, 3, {19, 18, 21, 22}},
      {54, 32, 37, {52, 53, 54, 18, 56, 57}},
      {55, 32, 37, {52, 53, 54, 55, 18, 57}},
      {56, 32, 38, {52, 53, 54, 55, 18, 18, 58}},
      {70, 58, 61, {79, 80, 81, 18}},
      {72, 50, 53, {71, 18, 73, 74}},
      {72, 61, 61, {18}},
      {78, 50, 61, {71, 72, 18, 74, 75, 76, 77, 16, 79, 80, 81, 70}},
      {81, 50, 61, {71, 72, 18, 74, 75, 76, 77, 78, 79, 80, 18, 70}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("question " + std::to_string(c.question));
    const std::vector<int>& list = ruleOf(c.question).candidates;
    // Guards the slice below, which would otherwise read past the end of a list that is too short.
    ASSERT_GT(list.size(), c.last);
    EXPECT_EQ(slots(list, c.first, c.last), c.entries);
  }
}

TEST(NextQuestionRouting, PoolListsDifferFromBasePoolOnlyWhereChanged) {
  // Every list of questions 18 to 81 is basePool slot for slot, except where
  // it holds 18 or 16 instead; the lists of 70 to 81 add a 62nd entry.
  for (int n = 18; n <= 81; ++n) {
    SCOPED_TRACE("question " + std::to_string(n));
    const NextRule& rule = ruleOf(n);
    EXPECT_EQ(rule.kind, Kind::Random);
    ASSERT_EQ(rule.candidates.size(), n >= 70 ? 62u : 61u);
    if (n >= 70) {
      // The extra entry is 18 for questions 70 to 72 and 70 for 73 to 81.
      EXPECT_EQ(rule.candidates.back(), n <= 72 ? 18 : 70);
    }
    // Stops at 61 because the 62nd entry has no counterpart in the base pool; the check above
    // covers it.
    for (std::size_t slot = 0; slot < 61; ++slot) {
      const int entry = rule.candidates[slot];
      if (entry != basePool()[slot]) {
        EXPECT_TRUE(entry == 18 || entry == 16) << "slot " << slot;
      }
    }
  }
}

TEST(NextQuestionRouting, WhatTheListsHoldTakenTogether) {
  for (int n = 1; n <= 81; ++n) {
    SCOPED_TRACE("question " + std::to_string(n));
    const std::vector<int>& list = ruleOf(n).candidates;
    EXPECT_EQ(countOf(list, 1), 0);
    EXPECT_EQ(countOf(list, 51), 0);

    const bool namesSeventy = n >= 73 && n <= 81;
    EXPECT_EQ(countOf(list, 70), namesSeventy ? 1 : 0);
    if (namesSeventy) {
      EXPECT_EQ(list.back(), 70);
    }

    // Question 5 has 16 in its own small table, and 78 has it in the slot where the pool holds 78.
    EXPECT_EQ(countOf(list, 16), (n == 5 || n == 78) ? 1 : 0);
    if (n >= 73) {
      EXPECT_EQ(countOf(list, 73), 0);
    }

    if (n >= 18) {
      // As a rule one 18 stands in for the question's own number. 18 and 51 are not in the pool,
      // so their lists have no such slot. 56 also replaces 57; 71 and 72 gain a second 18 from the
      // 62nd entry; from 74 on the slot of 73 is replaced too, except that 78 uses 16 for its own
      // slot and so keeps to one.
      int expectedEighteens = 1;
      if (n == 18 || n == 51) expectedEighteens = 0;
      if (n == 56 || n == 71 || n == 72 || (n >= 74 && n <= 81 && n != 78)) expectedEighteens = 2;
      EXPECT_EQ(countOf(list, 18), expectedEighteens);
      // A question is absent from its own list, so it cannot follow itself; 54 and 55 are the two
      // exceptions.
      EXPECT_EQ(countOf(list, n), (n == 54 || n == 55) ? 1 : 0);
    }
  }
}

TEST(NextQuestionRouting, ADrawSelectsTheEntryAtFloorOfUTimesN) {
  // The largest double below 1, the upper end of what a draw from [0, 1) can be.
  const double justBelowOne = std::nextafter(1.0, 0.0);
  struct Case {
    int question;
    double u;
    int expected;
  };
  // With four candidates, 0.25 gives exactly 1 and picks the second, while 0.2499999 gives
  // 0.9999996 and still picks the first. For 70, 60.5 / 62 lands in the middle of slot 60, which
  // holds 81. Question 6 has a single candidate, so even the highest draw gives 18.
  const std::vector<Case> cases = {
      {18, 0.0, 19},    {18, justBelowOne, 81}, {70, justBelowOne, 18}, {70, 60.5 / 62, 81},
      {1, 0.0, 2},      {1, 0.25, 3},           {1, 0.2499999, 2},      {1, justBelowOne, 5},
      {5, 1.0 / 3, 16}, {74, 61.0 / 62, 70},    {6, justBelowOne, 18},  {16, 0.0, 28},
  };
  for (const Case& c : cases)
    EXPECT_EQ(pickCandidate(ruleOf(c.question), c.u), c.expected)
        << "question " << c.question << ", u " << c.u;
}

// Covers both ends of the draw for each list length in use (1, 3, 4, 61 and 62): an index rounded
// up to the size would run past the list.
TEST(NextQuestionRouting, UJustBelowOneDrawsTheLastEntryOfEveryList) {
  const double justBelowOne = std::nextafter(1.0, 0.0);
  for (int n = 1; n <= 81; ++n) {
    const NextRule& rule = ruleOf(n);
    EXPECT_EQ(pickCandidate(rule, justBelowOne), rule.candidates.back()) << "question " << n;
    EXPECT_EQ(pickCandidate(rule, 0.0), rule.candidates.front()) << "question " << n;
  }
}

}  // namespace
}  // namespace kuis
