// The browser build's strtod (src/platform/web/fast_strtod.cpp, which its
// link puts in place of the C library's) held against the C library's own
// here: the same value, the same end and the same errno for every kind of
// text the JSON parser or anyone else could hand it, hexadecimal aside.
#include <gtest/gtest.h>

#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" double __wrap_strtod(const char* text, char** end);

namespace {

struct StrtodCase {
  const char* name;
  const char* text;
};

class BrowserStrtod : public ::testing::TestWithParam<StrtodCase> {};

TEST_P(BrowserStrtod, ReadsAsTheCLibrarysDoes) {
  const char* text = GetParam().text;
  char* wantEnd = nullptr;
  char* gotEnd = nullptr;
  errno = 0;
  const double want = std::strtod(text, &wantEnd);
  const int wantErrno = errno;
  errno = 0;
  const double got = __wrap_strtod(text, &gotEnd);
  EXPECT_EQ(gotEnd - text, wantEnd - text);
  EXPECT_EQ(errno, wantErrno);
  if (std::isnan(want)) {
    EXPECT_TRUE(std::isnan(got));
  } else {
    EXPECT_EQ(std::bit_cast<std::uint64_t>(got), std::bit_cast<std::uint64_t>(want));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, BrowserStrtod,
    ::testing::Values(StrtodCase{"Whole", "42"}, StrtodCase{"Negative", "-1.5"},
                      StrtodCase{"LeadingSpace", " \t\n2.25"}, StrtodCase{"LeadingPlus", "+7e2"},
                      StrtodCase{"PlusMinus", "+-1"}, StrtodCase{"TrailingText", "3.5,"},
                      StrtodCase{"ManyDigits", "3.141592653589793238462643383279"},
                      StrtodCase{"Tiny", "4.9406564584124654e-324"},
                      StrtodCase{"Overflow", "1e400"}, StrtodCase{"NegativeOverflow", "-1e400"},
                      StrtodCase{"Underflow", "1e-400"}, StrtodCase{"Zero", "0.000e999"},
                      StrtodCase{"Infinity", "-Infinity"}, StrtodCase{"Nan", "nan(1)"},
                      StrtodCase{"Empty", ""}, StrtodCase{"Letters", "abc"},
                      StrtodCase{"SignOnly", "-"}, StrtodCase{"PointOnly", "."}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
