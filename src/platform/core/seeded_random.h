// A deterministic uniform random source: the same seed gives the same draws.
//
// Draws come from a 64-bit Mersenne Twister, each taking its top 53 bits as
// the mantissa of a real in [0, 1). Forced draws, queued by a test or a
// scenario, are returned first, in order; the seeded sequence then resumes
// where it left off (forced draws consume nothing of it).
#pragma once

#include <cstdint>
#include <deque>
#include <random>
#include <vector>

#include "platform/interfaces/random_source.h"

namespace kuis {

class SeededRandom final : public RandomSource {
 public:
  explicit SeededRandom(std::uint64_t seed = 1) : engine_(seed) {}

  double next() override;

  // Starts the seeded sequence afresh from this seed; forced draws stay queued.
  void reseed(std::uint64_t seed) { engine_.seed(seed); }
  // Queues draws to return before the seeded ones. Throws std::invalid_argument,
  // naming the value, unless every one lies in [0, 1); nothing is queued then.
  void force(const std::vector<double>& draws);
  // True for a real a uniform source may return: 0 <= u < 1.
  static bool isDraw(double u) { return u >= 0.0 && u < 1.0; }
  std::size_t forcedLeft() const { return forced_.size(); }

 private:
  std::mt19937_64 engine_;
  std::deque<double> forced_;
};

}  // namespace kuis
