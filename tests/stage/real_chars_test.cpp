// Reals to text and back held against the standard library's <charconv>: the
// fallback's texts, and the reading (fast_float under our range rules) with
// the same values, end positions and errors.
#include "platform/stage/real_chars.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace kuis {
namespace {

// Checks conversion between reals and text by giving the same input to the code under test and to
// the standard library, then comparing the results. For writing, each Notation sends the list from
// sampleValues through standardText and fallbackText, and the two strings must agree. For reading,
// shortest texts, random decimals and a table of odd spellings go through realFromChars, which
// must match in value, end position and error. Numbers read are compared as bit patterns, while
// NaNs are matched by kind and sign.
enum class Notation { Plain, Fixed, Scientific, General };

// The words double as test name suffixes, where googletest takes only letters, digits and
// underscores.
const char* notationName(Notation n) {
  switch (n) {
    case Notation::Plain:
      return "plain";
    case Notation::Fixed:
      return "fixed";
    case Notation::Scientific:
      return "scientific";
    case Notation::General:
      return "general";
  }
  return "?";
}

// Plain has no chars_format of its own and shares the default with General. Callers tell the two
// apart themselves: standardText picks the overload without a format, fallbackText passes a flag.
std::chars_format formatOf(Notation n) {
  switch (n) {
    case Notation::Fixed:
      return std::chars_format::fixed;
    case Notation::Scientific:
      return std::chars_format::scientific;
    default:
      return std::chars_format::general;
  }
}

std::string standardText(double value, Notation n) {
  // Fixed notation sets the size: 5e-324 written out is "0." and 324 decimals, 326 characters, and
  // -DBL_MAX is a sign and 309 digits.
  char text[400];
  // Without a format the standard takes the shorter of fixed and scientific, while general chooses
  // by the exponent. So 100000.0 becomes 1e+05 in the first form and 100000 in the second.
  const auto result = n == Notation::Plain
                          ? std::to_chars(text, text + sizeof text, value)
                          : std::to_chars(text, text + sizeof text, value, formatOf(n));
  return std::string(text, result.ptr);
}

std::string fallbackText(double value, Notation n) {
  char text[400];
  const auto result =
      fallback::realToChars(text, text + sizeof text, value, formatOf(n), n == Notation::Plain);
  EXPECT_EQ(result.ec, std::errc());
  return std::string(text, result.ptr);
}

// Doubles of every kind: named edge values, every power of two (where the
// digits that read back may lie on the far side of the nearest ones), powers
// of ten, whole numbers, and random bit patterns.
std::vector<double> sampleValues() {
  // Two literals have no exact double and round to even on reading: 9007199254740993 is 2^53 + 1
  // and becomes ...992, and 4503599627370496.5 loses its half.
  std::vector<double> values = {0.0,
                                -0.0,
                                0.1,
                                0.2,
                                0.3,
                                1.0 / 3,
                                1e-7,
                                2.5e-5,
                                123456.0,
                                1e21,
                                1e22,
                                1e23,
                                0x1p53,
                                0x1p60,
                                5e-324,
                                DBL_MAX,
                                DBL_MIN,
                                -DBL_MAX,
                                1e-5,
                                100.0,
                                9007199254740993.0,
                                4503599627370496.5,
                                1.5,
                                -2.75,
                                299792458.0,
                                6.02214076e23};
  // Runs from the smallest subnormal to the largest finite power of two, each one exact.
  for (int e = -1074; e <= 1023; ++e) values.push_back(std::ldexp(1.0, e));
  // Parsed from text, because multiplying up by ten would gather rounding errors.
  for (int e = -323; e <= 308; ++e)
    values.push_back(std::strtod(("1e" + std::to_string(e)).c_str(), nullptr));
  // The fixed seed gives the same samples on each run, so a mismatch can be reproduced.
  std::mt19937_64 random(20261225);
  for (int i = 0; i < 8000; ++i) {
    // Random bits spread the exponents evenly, from subnormal to huge. About one pattern in 2048
    // is an infinity or a NaN and is dropped, as those have a test of their own.
    double v = std::bit_cast<double>(random());
    if (std::isfinite(v)) values.push_back(v);
    values.push_back(static_cast<double>(random() % 100000000));
    // The shift leaves 53 bits, just what a double's significand holds, so the cast is exact; the
    // factors then scale it to a fraction below 1000.
    values.push_back(static_cast<double>(random() >> 11) * 0x1p-53 * 1000);
  }
  return values;
}

class RealToChars : public testing::TestWithParam<Notation> {};

TEST_P(RealToChars, GivesTheStandardTextForEveryKindOfDouble) {
  const Notation n = GetParam();
  int mismatches = 0;
  for (double v : sampleValues()) {
    const std::string expected = standardText(v, n);
    const std::string actual = fallbackText(v, n);
    // Only the first ten mismatches are printed, but the count goes on, so the last check still
    // shows how many there were.
    if (actual != expected && ++mismatches <= 10) {
      ADD_FAILURE() << notationName(n) << " of " << expected << ": fallback gives " << actual;
    }
  }
  EXPECT_EQ(mismatches, 0);
}

// The expected text comes from the library at hand, since the spelling of a NaN differs between
// implementations.
TEST_P(RealToChars, SpellsOutTheSpecialValuesAsTheStandardDoes) {
  const Notation n = GetParam();
  for (double v : {HUGE_VAL, -HUGE_VAL, std::nan(""), -std::nan("")}) {
    EXPECT_EQ(fallbackText(v, n), standardText(v, n));
  }
}

INSTANTIATE_TEST_SUITE_P(Notations, RealToChars,
                         testing::Values(Notation::Plain, Notation::Fixed, Notation::Scientific,
                                         Notation::General),
                         [](const testing::TestParamInfo<Notation>& info) {
                           return std::string(notationName(info.param));
                         });

// 123456 needs six characters and the buffer has four. As with std::to_chars, the pointer must
// then be the end of the buffer.
TEST(RealToChars, SaysWhenTheTextDoesNotFit) {
  char text[4];
  const auto result =
      fallback::realToChars(text, text + sizeof text, 123456.0, std::chars_format::general, true);
  EXPECT_EQ(result.ec, std::errc::value_too_large);
  EXPECT_EQ(result.ptr, text + sizeof text);
}

TEST(RealFromChars, ReadsBackEveryShortestTextExactly) {
  int mismatches = 0;
  for (double v : sampleValues()) {
    const std::string text = standardText(v, Notation::Plain);
    double read = 0;
    const auto result =
        realFromChars(text.data(), text.data() + text.size(), read, std::chars_format::general);
    // Comparing bits tells -0.0 from 0.0, which == would treat as equal.
    const bool same = result.ec == std::errc() && result.ptr == text.data() + text.size() &&
                      std::bit_cast<std::uint64_t>(read) == std::bit_cast<std::uint64_t>(v);
    if (!same && ++mismatches <= 10) ADD_FAILURE() << text << " reads back as " << read;
  }
  EXPECT_EQ(mismatches, 0);
}

// Decimals of every shape, short and long, signed, with and without an
// exponent: read to the very double the C library's strtod gives.
TEST(RealFromChars, ReadsDecimalsOfEveryShapeAsStrtodDoes) {
  std::mt19937_64 random(7);
  for (int i = 0; i < 20000; ++i) {
    std::string digits = std::to_string(random() % 1000000000000000ull);
    if (i % 4 == 0) digits += std::to_string(random());  // past 15 digits: no quick path
    // The extra place lets the point fall before the first digit or after the last, so ".12" and
    // "12." turn up too.
    const std::size_t point = random() % (digits.size() + 1);
    std::string text =
        (random() % 2 ? "-" : "") + digits.substr(0, point) + "." + digits.substr(point);
    // The exponent runs from -30 to 30. With at most 35 digits the value stays far from overflow
    // and underflow, so an error code is a failure here.
    if (random() % 3 == 0) text += "e" + std::to_string(static_cast<int>(random() % 61) - 30);
    double value = -7.25;
    const auto result = realFromChars(text.data(), text.data() + text.size(), value);
    ASSERT_EQ(result.ec, std::errc()) << text;
    ASSERT_EQ(result.ptr, text.data() + text.size()) << text;
    ASSERT_EQ(std::bit_cast<std::uint64_t>(value),
              std::bit_cast<std::uint64_t>(std::strtod(text.c_str(), nullptr)))
        << text;
  }
}

struct ReadCase {
  const char* name;
  const char* text;
};

class RealFromCharsText : public testing::TestWithParam<ReadCase> {};

// The value, the end and the error match the standard in each notation.
TEST_P(RealFromCharsText, MatchesTheStandard) {
  const std::string text = GetParam().text;
  const char* first = text.data();
  const char* last = first + text.size();
  for (std::chars_format format :
       {std::chars_format::general, std::chars_format::fixed, std::chars_format::scientific}) {
    double expected = -7.25, actual = -7.25;  // left alone on an error
    // The table needs no expected values, since the standard supplies them for each format.
    // "1.25e3" is read whole as general, stops before the "e" as fixed, and "42" fails as
    // scientific for want of an exponent.
    const auto want = std::from_chars(first, last, expected, format);
    const auto got = realFromChars(first, last, actual, format);
    SCOPED_TRACE("format " + std::to_string(static_cast<int>(format)));
    EXPECT_EQ(got.ec, want.ec);
    EXPECT_EQ(got.ptr - first, want.ptr - first);
    // NaN payload bits may differ, so only the kind and the sign count. After an error both values
    // should still be -7.25, which the bit comparison below checks.
    if (std::isnan(expected)) {
      EXPECT_TRUE(std::isnan(actual));
      EXPECT_EQ(std::signbit(actual), std::signbit(expected));
    } else {
      EXPECT_EQ(std::bit_cast<std::uint64_t>(actual), std::bit_cast<std::uint64_t>(expected));
    }
  }
}

// The smallest subnormal is about 4.94e-324, and half of it 2.47e-324. So 3e-324 rounds up to it
// and 2e-324 rounds down to zero.
INSTANTIATE_TEST_SUITE_P(
    Texts, RealFromCharsText,
    testing::Values(ReadCase{"Whole", "42"}, ReadCase{"Negative", "-1.5"},
                    ReadCase{"LeadingPoint", ".5"}, ReadCase{"TrailingPoint", "5."},
                    ReadCase{"Exponent", "1.25e3"}, ReadCase{"UpperExponent", "1E-3"},
                    ReadCase{"SignedExponent", "7e+2"}, ReadCase{"ExponentWithoutDigits", "1e"},
                    ReadCase{"ExponentSignOnly", "1e+"}, ReadCase{"TrailingText", "1.5x"},
                    ReadCase{"LeadingPlus", "+1"}, ReadCase{"LeadingSpace", " 1"},
                    ReadCase{"Empty", ""}, ReadCase{"SignOnly", "-"}, ReadCase{"PointOnly", "."},
                    ReadCase{"Letters", "abc"}, ReadCase{"Inf", "inf"},
                    ReadCase{"Infinity", "-Infinity"}, ReadCase{"InfPrefix", "infin"},
                    ReadCase{"Nan", "nan"}, ReadCase{"NanPayload", "nan(abc_1)"},
                    ReadCase{"NanOpenPayload", "nan(abc"}, ReadCase{"Overflow", "1e400"},
                    ReadCase{"NegativeOverflow", "-1e400"}, ReadCase{"Underflow", "1e-400"},
                    ReadCase{"SmallestSubnormal", "5e-324"},
                    ReadCase{"RoundsToSubnormal", "3e-324"}, ReadCase{"RoundsToZero", "2e-324"},
                    ReadCase{"ManyDigits", "3.141592653589793238462643383279"},
                    ReadCase{"Hexadecimal", "0x1p3"}, ReadCase{"ZeroExponentOverflow", "0e999"}),
    [](const testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kuis
