// How far apart two pixels are: the largest difference of one channel, which
// the picture tests hold against cairo's antialiasing noise.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace kuis::testing {

// Over all four bytes of 0xAARRGGBB; pixels read as 0xRRGGBB compare on their
// colour alone.
inline int channelDifference(std::uint32_t a, std::uint32_t b) {
  int most = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    most = std::max(most, std::abs(static_cast<int>((a >> shift) & 255) -
                                   static_cast<int>((b >> shift) & 255)));
  }
  return most;
}

}  // namespace kuis::testing
