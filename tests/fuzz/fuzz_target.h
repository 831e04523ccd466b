// The entry point every fuzz target defines, as libFuzzer calls it: one
// input, returning 0. A target reports a fault by crashing (an uncaught
// exception, a failed check, a sanitizer report); it never calls exit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace kuis::fuzz {

// Aborts with the message when a property of the code under test fails.
inline void check(bool holds, const char* what) {
  if (!holds) {
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
  }
}

}  // namespace kuis::fuzz
