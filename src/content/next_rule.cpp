#include "content/next_rule.h"

#include <algorithm>
#include <cmath>

namespace kuis {

int pickCandidate(const NextRule& rule, double u) {
  if (rule.kind == NextRule::Kind::Fixed) return rule.candidates.front();
  const auto n = static_cast<double>(rule.candidates.size());
  const auto index = static_cast<std::size_t>(std::floor(u * n));
  // For u < 1, floor(u * n) is at most n - 1 in double arithmetic; the bound
  // only guards against a random source that breaks its contract.
  return rule.candidates[std::min(index, rule.candidates.size() - 1)];
}

}  // namespace kuis
