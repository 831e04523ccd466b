#include "platform/core/seeded_random.h"

#include <stdexcept>
#include <string>

#include "platform/stage/real_chars.h"

namespace kuis {

double SeededRandom::next() {
  if (!forced_.empty()) {
    const double u = forced_.front();
    forced_.pop_front();
    return u;
  }
  // 53 random bits scaled by 2^-53: every value is a multiple of 2^-53 below 1.
  return static_cast<double>(engine_() >> 11) * 0x1.0p-53;
}

void SeededRandom::force(const std::vector<double>& draws) {
  for (double u : draws) {
    if (!isDraw(u)) {
      throw std::invalid_argument("forced draw " + realText(u) + " is not in [0, 1)");
    }
  }
  forced_.insert(forced_.end(), draws.begin(), draws.end());
}

}  // namespace kuis
