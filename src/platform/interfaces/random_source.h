// A uniform random source of reals u with 0 <= u < 1.
#pragma once

namespace kuis {

class RandomSource {
 public:
  virtual ~RandomSource() = default;
  virtual double next() = 0;
};

}  // namespace kuis
