// The best-score text rule and the digits scores are written in.
#include "app/score_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace kuis {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(TextToNumber, DecimalNumbersWithWhiteSpaceAroundThem) {
  struct Case {
    std::string text;
    double expected;
  };
  // Blank text reads as 0, not as an error, and white space includes the Unicode kinds and a
  // byte-order mark. The literals are split after the hex escapes because an escape takes in all
  // hex digits that follow: "\xA0" directly before "12" would be read as one longer escape.
  // Exponents too large for a double give infinity, and those too small give 0.
  const std::vector<Case> cases = {
      {"0", 0},
      {"27", 27},
      {"", 0},
      {"   ", 0},
      {"\r\n\t", 0},
      {" 27\n", 27},
      {"\t5 ", 5},
      {"\xC2\xA0"
       "12\xE3\x80\x80",
       12},  // no-break and ideographic spaces
      {"\xEF\xBB\xBF"
       "8",
       8},  // a byte-order mark
      {"+3", 3},
      {"-2", -2},
      {"007", 7},
      {"1.5", 1.5},
      {".5", 0.5},
      {"5.", 5},
      {"1e3", 1000},
      {"1E+3", 1000},
      {"25e-1", 2.5},
      {"9007199254740992", 9007199254740992.0},
      {"1e999", kInf},
      {"-1e999", -kInf},
      {"1e-999", 0},
      {"0e999999999999999999999", 0},
      {"0.000e-5000", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(textToNumber(c.text), c.expected) << '"' << c.text << '"';
}

TEST(TextToNumber, AnythingElseIsNotANumber) {
  // Several of these, such as "0x10", "inf" and "nan", are forms that strtod accepts, so a plain
  // call to it would fail here. The last entry is a zero-width space, which is not trimmed, unlike
  // the byte-order mark above.
  for (const char* text : {"abc",
                           "27abc",
                           "2 7",
                           "1,5",
                           ".",
                           "+",
                           "-",
                           "--1",
                           "+-1",
                           "e5",
                           "1e",
                           "1e+",
                           "1.2.3",
                           "0x10",
                           "0X1A",
                           "inf",
                           "Infinity",
                           "-Infinity",
                           "nan",
                           "NaN",
                           "1_000",
                           "\xE2\x80\x8B"
                           "5"}) {
    // NaN is unequal even to itself, so an equality check could not pass.
    EXPECT_TRUE(std::isnan(textToNumber(text))) << '"' << text << '"';
  }
}

TEST(NumberToText, WholeNumbersArePlainDigits) {
  struct Case {
    double value;
    const char* expected;
  };
  // Negative zero loses its sign, and 1e21 is still written out in full digits without an
  // exponent. NaN can be listed here because the comparison is between texts.
  const std::vector<Case> cases = {
      {0, "0"},
      {-0.0, "0"},
      {7, "7"},
      {27, "27"},
      {100, "100"},
      {9007199254740992.0, "9007199254740992"},  // 2 to the 53
      {1e21, "1000000000000000000000"},
      {-4, "-4"},
      {kNaN, "NaN"},
      {kInf, "Infinity"},
      {2.5, "2.5"},
  };
  for (const Case& c : cases) EXPECT_EQ(numberToText(c.value), c.expected) << c.value;
}

TEST(NumberToText, ScoresReadBackToTheSameValue) {
  // Up to 2 to the 53 every whole number has an exact double, so the round trip must be exact, not
  // merely close.
  for (double score :
       {0.0, 1.0, 3.0, 4095.0, 123456789.0, 9007199254740991.0, 9007199254740992.0}) {
    EXPECT_EQ(textToNumber(numberToText(score)), score) << score;
  }
}

}  // namespace
}  // namespace kuis
