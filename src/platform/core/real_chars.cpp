/*
 * Turns doubles into text and text into doubles, through the standard library where it has
 * floating-point to_chars and through the fallback functions elsewhere. Fallback writing finds the
 * shortest digits that read back to the same value, then lays them out in fixed or scientific
 * notation. Fallback reading first marks out the characters that form a number, tries exact
 * arithmetic on them, and leaves to strtod what that declines. No state is kept between calls, and
 * the written ranges carry no terminator.
 */
#include "platform/core/real_chars.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <version>

namespace kuis {

// Reads a decimal with one multiplication or division. Up to 15 digits and the powers of ten to
// 10^22 are exact as doubles, so the single operation rounds correctly. "0.00250" gives mantissa
// 250 and exponent -5, reduced to 25 and -4, then 25 / 10^4. False means the text is malformed or
// beyond these limits, and value is then untouched.
bool readShortDecimal(const char* first, const char* last, double& value) {
  static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                       1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                       1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  const char* p = first;
  bool negative = false;
  if (p < last && (*p == '-' || *p == '+')) negative = *p++ == '-';
  std::uint64_t mantissa = 0;
  int significant = 0, exponent = 0, digits = 0;
  bool point = false;
  for (; p < last; ++p) {
    if (*p == '.' && !point) {
      point = true;
      continue;
    }
    if (*p < '0' || *p > '9') break;
    ++digits;
    if (mantissa == 0 && *p == '0') {
      if (point) --exponent;  // leading zeros of a fraction only move the point
      continue;
    }
    // Trailing zeros count too, so a 1 followed by fifteen zeros is declined.
    if (++significant > 15) return false;
    mantissa = mantissa * 10 + static_cast<std::uint64_t>(*p - '0');
    if (point) --exponent;
  }
  if (digits == 0) return false;
  if (p < last && (*p == 'e' || *p == 'E')) {
    ++p;
    bool down = false;
    if (p < last && (*p == '-' || *p == '+')) down = *p++ == '-';
    if (p == last) return false;
    int e = 0;
    for (; p < last; ++p) {
      // The bound is tested before each digit is added, so e stops at 100009 at most and cannot
      // overflow.
      if (*p < '0' || *p > '9' || e > 10000) return false;
      e = e * 10 + (*p - '0');
    }
    exponent += down ? -e : e;
  }
  if (p != last) return false;
  // Trailing zeros of a whole mantissa move into the exponent.
  while (mantissa != 0 && mantissa % 10 == 0 && exponent < 0) {
    mantissa /= 10;
    ++exponent;
  }
  double read = static_cast<double>(mantissa);  // exact: below 10^15
  // Zero skips the exponent limits: "0e999" is still 0.
  if (mantissa != 0) {
    if (exponent < -22 || exponent > 22) return false;
    read = exponent < 0 ? read / kPowers[-exponent] : read * kPowers[exponent];
  }
  // Negating the double rather than the integer mantissa keeps the sign of "-0".
  value = negative ? -read : read;
  return true;
}

namespace fallback {

namespace {

// The shortest decimal digits that read back to a finite value > 0, and the
// decimal exponent of the first: value ~ 0.d1d2d3... x 10^(exponent + 1).
struct Digits {
  // For 0.0025 the digits are "25" and the exponent is -3.
  std::string digits;
  int exponent = 0;
};

bool readsBackTo(const std::string& digits, int exponent, double value) {
  std::string text = digits.substr(0, 1);
  if (digits.size() > 1) text += "." + digits.substr(1);
  text += "e" + std::to_string(exponent);
  return std::strtod(text.c_str(), nullptr) == value;
}

// Digits one unit in the last place up or down; the exponent moves on a carry
// or a borrow. Down from "1" at any length gives nothing useful (false).
bool stepDigits(std::string& digits, int& exponent, bool up) {
  // Up, "199" becomes "200", and "999" with exponent 0 becomes "100" with exponent 1. Down, "100"
  // with exponent 0 passes through "099" to "999" with exponent -1, keeping the length.
  const std::size_t length = digits.size();
  if (up) {
    std::size_t i = length;
    while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
    if (i == 0) {
      digits = "1" + std::string(length - 1, '0');
      ++exponent;
    } else {
      ++digits[i - 1];
    }
    return true;
  }
  std::size_t i = length;
  while (i > 0 && digits[i - 1] == '0') digits[--i] = '9';
  if (i == 0) return false;
  --digits[i - 1];
  if (digits[0] == '0') {
    if (length == 1) return false;
    digits = std::string(length, '9');
    --exponent;
  }
  return true;
}

// Tries 1 digit, then 2, and so on to 17, so the first candidate that reads back is the shortest.
// The value must be finite and above 0.
Digits shortestDigits(double value) {
  char text[64];
  for (int precision = 1; precision <= 17; ++precision) {
    // %e puts one digit before the point, hence precision - 1 after it.
    std::snprintf(text, sizeof text, "%.*e", precision - 1, value);
    Digits found;
    const char* p = text;
    for (; *p != 'e'; ++p) {
      if (*p != '.') found.digits += *p;
    }
    found.exponent = std::atoi(p + 1);
    if (readsBackTo(found.digits, found.exponent, value)) return found;
    // Where value lies next to a power of two, the digits that read back may
    // lie on the far side of the nearest ones: one step the other way.
    Digits other = found;
    // If the rounded text reads below value, the other candidate of this length lies above it, and
    // the reverse.
    const bool up = std::strtod(text, nullptr) < value;
    if (stepDigits(other.digits, other.exponent, up) &&
        readsBackTo(other.digits, other.exponent, value)) {
      return other;
    }
  }
  // 17 significant digits always read back; not reached.
  std::snprintf(text, sizeof text, "%.16e", value);
  Digits all;
  for (const char* p = text; *p != 'e'; ++p) {
    if (*p != '.') all.digits += *p;
  }
  all.exponent = std::atoi(std::strchr(text, 'e') + 1);
  return all;
}

// The exponent belongs to the first digit, so dropping zeros at the end leaves it valid. A carry
// in stepDigits can leave such zeros.
std::string trimmedDigits(std::string digits) {
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  return digits;
}

std::string scientificText(const Digits& d) {
  std::string text = d.digits.substr(0, 1);
  if (d.digits.size() > 1) text += "." + d.digits.substr(1);
  const int e = std::abs(d.exponent);
  text += d.exponent < 0 ? "e-" : "e+";
  // The exponent has at least two digits, as in printf: 1e+05, but 1e+100.
  if (e < 10) text += '0';
  text += std::to_string(e);
  return text;
}

std::string fixedText(const Digits& d, double value) {
  if (value == std::trunc(value)) {
    // A whole number: every one of its digits, exactly.
    char text[400];
    // Padding the shortest digits with zeros would not do: the double nearest 1e23 is really
    // 99999999999999991611392.
    std::snprintf(text, sizeof text, "%.0f", value);
    return text;
  }
  // Digits "125" with exponent 1 have two before the point: "12.5". Digits "25" with exponent -3
  // give -2, so two zeros go in after the point: "0.0025".
  const int integerDigits = d.exponent + 1;
  if (integerDigits <= 0) return "0." + std::string(-integerDigits, '0') + d.digits;
  std::string text = d.digits.substr(0, integerDigits);
  if (static_cast<int>(d.digits.size()) > integerDigits)
    text += "." + d.digits.substr(integerDigits);
  return text;
}

// Writes all of the text or none of it.
std::to_chars_result put(char* first, char* last, std::string_view text) {
  if (static_cast<std::size_t>(last - first) < text.size()) {
    return {last, std::errc::value_too_large};
  }
  std::memcpy(first, text.data(), text.size());
  return {first + text.size(), std::errc()};
}

// Ignores ASCII case by setting bit 0x20, so word must be given in lower case. p moves only on a
// full match.
bool matchWord(const char*& p, const char* last, std::string_view word) {
  if (static_cast<std::size_t>(last - p) < word.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i) {
    if ((p[i] | 0x20) != word[i]) return false;
  }
  p += word.size();
  return true;
}

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

}  // namespace

std::to_chars_result realToChars(char* first, char* last, double value, std::chars_format format,
                                 bool plain) {
  std::string text = std::signbit(value) ? "-" : "";
  const double magnitude = std::fabs(value);
  if (std::isnan(value)) return put(first, last, text + "nan");
  if (std::isinf(value)) return put(first, last, text + "inf");
  // Zero has no first significant digit for shortestDigits to find; its sign is kept, as "-0".
  if (magnitude == 0) {
    return put(first, last, text + (format == std::chars_format::scientific ? "0e+00" : "0"));
  }
  Digits d = shortestDigits(magnitude);
  d.digits = trimmedDigits(d.digits);
  if (plain) {
    const std::string fixed = fixedText(d, magnitude);
    const std::string scientific = scientificText(d);
    // A tie goes to fixed: 10000 stays as it is against "1e+04", while 100000 becomes the shorter
    // "1e+05".
    text += fixed.size() <= scientific.size() ? fixed : scientific;
  } else if (format == std::chars_format::fixed) {
    text += fixedText(d, magnitude);
  } else if (format == std::chars_format::scientific) {
    text += scientificText(d);
  } else {
    // The shortest digits, in the notation printf's %g would choose at its
    // default precision of 6.
    text += d.exponent < -4 || d.exponent >= 6 ? scientificText(d) : fixedText(d, magnitude);
  }
  return put(first, last, text);
}

// Parses the longest number at first and returns where it ended. A leading '+' is refused, and
// value is written only on success.
std::from_chars_result realFromChars(const char* first, const char* last, double& value,
                                     std::chars_format format) {
  const char* p = first;
  const bool negative = p < last && *p == '-';
  if (negative) ++p;
  if (matchWord(p, last, "inf")) {
    const char* afterInf = p;
    // "infinity" is taken whole; of "infinite" only "inf" is.
    if (!matchWord(p, last, "inity")) p = afterInf;
    value = negative ? -HUGE_VAL : HUGE_VAL;
    return {p, std::errc()};
  }
  if (matchWord(p, last, "nan")) {
    // A bracketed suffix counts only if it is closed: "nan(ab" ends after "nan".
    if (p < last && *p == '(') {
      const char* q = p + 1;
      while (q < last && (isDigit(*q) || ((*q | 0x20) >= 'a' && (*q | 0x20) <= 'z') || *q == '_')) {
        ++q;
      }
      if (q < last && *q == ')') p = q + 1;
    }
    value = negative ? -std::nan("") : std::nan("");
    return {p, std::errc()};
  }
  std::size_t digits = 0;
  while (p < last && isDigit(*p)) ++p, ++digits;
  if (p < last && *p == '.') {
    ++p;
    while (p < last && isDigit(*p)) ++p, ++digits;
  }
  // Digits on either side of the point will do, so "5." and ".5" pass but "." fails.
  if (digits == 0) return {first, std::errc::invalid_argument};
  bool exponent = false;
  if (format != std::chars_format::fixed && p < last && (*p == 'e' || *p == 'E')) {
    const char* q = p + 1;
    if (q < last && (*q == '+' || *q == '-')) ++q;
    // The exponent is taken only with a digit in it; "1e+" reads as 1 and ends before the 'e'.
    if (q < last && isDigit(*q)) {
      while (q < last && isDigit(*q)) ++q;
      p = q;
      exponent = true;
    }
  }
  if (format == std::chars_format::scientific && !exponent) {
    return {first, std::errc::invalid_argument};
  }
  if (readShortDecimal(first, p, value)) return {p, std::errc()};
  // strtod needs a terminated string, and the copy also stops it from reading past p.
  const std::string text(first, p);
  errno = 0;
  const double read = std::strtod(text.c_str(), nullptr);
  // ERANGE may also come with a tiny nonzero result, which is kept; only overflow to infinity or
  // underflow to zero fails.
  if (errno == ERANGE && (std::isinf(read) || read == 0)) {
    return {p, std::errc::result_out_of_range};
  }
  value = read;
  return {p, std::errc()};
}

}  // namespace fallback

#if defined(__cpp_lib_to_chars)
std::to_chars_result realToChars(char* first, char* last, double value) {
  return std::to_chars(first, last, value);
}
std::to_chars_result realToChars(char* first, char* last, double value, std::chars_format format) {
  return std::to_chars(first, last, value, format);
}
std::from_chars_result realFromChars(const char* first, const char* last, double& value,
                                     std::chars_format format) {
  return std::from_chars(first, last, value, format);
}
#else
std::to_chars_result realToChars(char* first, char* last, double value) {
  // The final true asks for the shorter of the two notations instead of the %g rule.
  return fallback::realToChars(first, last, value, std::chars_format::general, true);
}
std::to_chars_result realToChars(char* first, char* last, double value, std::chars_format format) {
  return fallback::realToChars(first, last, value, format, false);
}
std::from_chars_result realFromChars(const char* first, const char* last, double& value,
                                     std::chars_format format) {
  return fallback::realFromChars(first, last, value, format);
}
#endif

std::string realText(double value) {
  char text[400];  // the largest double has 309 digits
  const auto result = realToChars(text, text + sizeof text, value);
  // With no terminator written, result.ptr marks the end of the text.
  return std::string(text, result.ptr);
}

}  // namespace kuis
