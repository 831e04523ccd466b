// How the next question is chosen after a right answer.
#pragma once

#include <vector>

namespace kuis {

struct NextRule {
  enum class Kind { Fixed, Random };
  Kind kind = Kind::Fixed;
  // Question numbers, in order. Fixed: exactly one. Random: every entry has the
  // same chance; a number may stand more than once.
  std::vector<int> candidates;
};

// The entry that a draw u (0 <= u < 1) selects from a rule's candidates: the
// one at index floor(u * n), n the number of candidates. A Fixed rule gives
// its one entry whatever u is.
int pickCandidate(const NextRule& rule, double u);

}  // namespace kuis
