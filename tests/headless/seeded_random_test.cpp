// The seeded random source: reproducible draws in [0, 1), forced draws first.
#include "platform/core/seeded_random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <vector>

namespace kuis {
namespace {

std::vector<double> draws(SeededRandom& random, int n) {
  std::vector<double> out;
  for (int i = 0; i < n; ++i) out.push_back(random.next());
  return out;
}

TEST(SeededRandom, SameSeedSameDrawsOtherSeedOthers) {
  SeededRandom a(42), b(42), c(43);
  const auto first = draws(a, 1000);
  EXPECT_EQ(first, draws(b, 1000));
  EXPECT_NE(first, draws(c, 1000));
  a.reseed(42);
  EXPECT_EQ(draws(a, 1000), first);
}

TEST(SeededRandom, DrawsAreUniformInTheHalfOpenUnitInterval) {
  SeededRandom random(7);
  const int n = 100'000;
  int buckets[10] = {};
  for (double u : draws(random, n)) {
    ASSERT_GE(u, 0.0);
    ASSERT_LT(u, 1.0);
    // A multiple of 2^-53: the whole mantissa is random, nothing is rounded up to 1.
    ASSERT_EQ(std::ldexp(u, 53), std::floor(std::ldexp(u, 53)));
    ++buckets[static_cast<int>(u * 10)];
  }
  // Each tenth holds 10,000 draws give or take 1,000: about ten standard deviations.
  for (int count : buckets) EXPECT_NEAR(count, n / 10, n / 100);
}

TEST(SeededRandom, ForcedDrawsComeFirstThenTheSeededSequenceResumes) {
  SeededRandom plain(5), forced(5);
  const auto expected = draws(plain, 4);
  forced.next();
  forced.next();
  const double justBelowOne = std::nextafter(1.0, 0.0);
  forced.force({0.0, justBelowOne});
  forced.force({0.5});
  EXPECT_EQ(forced.forcedLeft(), 3u);
  EXPECT_EQ(draws(forced, 5),
            (std::vector<double>{0.0, justBelowOne, 0.5, expected[2], expected[3]}));
}

TEST(SeededRandom, RejectsForcedDrawsOutsideTheInterval) {
  const double bad[] = {-0.0001,
                        1.0,
                        1.5,
                        -1,
                        std::numeric_limits<double>::quiet_NaN(),
                        std::numeric_limits<double>::infinity()};
  for (double u : bad) {
    SeededRandom random(1);
    // One bad value in a list queues none of it.
    EXPECT_THROW(random.force({0.25, u}), std::invalid_argument) << u;
    EXPECT_EQ(random.forcedLeft(), 0u) << u;
  }
}

}  // namespace
}  // namespace kuis
