// Fuzz target: the rule that turns the best-score text into a number.
//
// Whatever the text, the number's own text reads back to the same number;
// on short ASCII texts made of a number's characters, the rule agrees with
// the C library's strtod on every text it takes and takes every text strtod
// reads whole.
#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/score_text.h"
#include "fuzz_target.h"

namespace {

using kuis::fuzz::check;

bool sameNumber(double a, double b) {
  return (std::isnan(a) && std::isnan(b)) || (a == b && std::signbit(a) == std::signbit(b));
}

bool asciiSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Only the characters of a decimal number and ASCII white space: strtod's
// other forms (hexadecimal, "inf", "nan") and locales stay out of the comparison.
bool numberCharacters(std::string_view text) {
  for (char c : text) {
    const bool ok = (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' || c == 'e' ||
                    c == 'E' || asciiSpace(c);
    if (!ok) return false;
  }
  return true;
}

void compareWithStrtod(std::string_view text, double value) {
  while (!text.empty() && asciiSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && asciiSpace(text.back())) text.remove_suffix(1);
  if (text.empty()) {
    check(sameNumber(value, 0.0), "white space alone is 0");
    return;
  }
  const std::string copy(text);
  char* end = nullptr;
  const double expected = std::strtod(copy.c_str(), &end);
  if (end == copy.c_str() + copy.size()) {
    check(sameNumber(value, expected), "a decimal number is the value strtod reads");
  } else {
    check(std::isnan(value), "a text strtod does not read whole is not-a-number");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const double value = kuis::textToNumber(text);
  const std::string written = kuis::numberToText(value);
  if (std::isnan(value)) {
    check(written == "NaN", "not-a-number is written NaN");
  } else if (std::isinf(value)) {
    check(written == (value > 0 ? "Infinity" : "-Infinity"), "an infinity is written as one");
  } else {
    // -0 is written "0", which reads back as +0.
    check(kuis::textToNumber(written) == value, "a number's text reads back to it");
    if (value == std::trunc(value) && std::fabs(value) < 9007199254740992.0) {
      check(written.find_first_not_of("-0123456789") == std::string::npos,
            "a whole number is written as plain digits");
    }
  }
  if (size <= 64 && numberCharacters(text)) compareWithStrtod(text, value);
  return 0;
}
