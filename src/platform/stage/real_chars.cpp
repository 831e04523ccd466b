#include "platform/stage/real_chars.h"

#include <fast_float/fast_float.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <version>

namespace kuis {

namespace {

// Whether the mantissa of the number text [first, last) has a digit other
// than 0 (so that reading it as zero is an underflow).
bool hasNonZeroDigit(const char* first, const char* last) {
  for (const char* p = first; p < last && *p != 'e' && *p != 'E'; ++p) {
    if (*p >= '1' && *p <= '9') return true;
  }
  return false;
}

}  // namespace

namespace fallback {

namespace {

// The shortest decimal digits that read back to a finite value > 0, and the
// decimal exponent of the first: value ~ 0.d1d2d3... x 10^(exponent + 1).
struct Digits {
  std::string digits;
  int exponent = 0;
};

double readBack(std::string_view text) {
  double value = 0;
  fast_float::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

bool readsBackTo(const std::string& digits, int exponent, double value) {
  std::string text = digits.substr(0, 1);
  if (digits.size() > 1) text += "." + digits.substr(1);
  text += "e" + std::to_string(exponent);
  return readBack(text) == value;
}

// Digits one unit in the last place up or down; the exponent moves on a carry
// or a borrow. Down from "1" at any length gives nothing useful (false).
bool stepDigits(std::string& digits, int& exponent, bool up) {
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

Digits shortestDigits(double value) {
  char text[64];
  for (int precision = 1; precision <= 17; ++precision) {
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
    const bool up = readBack(text) < value;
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

std::string trimmedDigits(std::string digits) {
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  return digits;
}

std::string scientificText(const Digits& d) {
  std::string text = d.digits.substr(0, 1);
  if (d.digits.size() > 1) text += "." + d.digits.substr(1);
  const int e = std::abs(d.exponent);
  text += d.exponent < 0 ? "e-" : "e+";
  if (e < 10) text += '0';
  text += std::to_string(e);
  return text;
}

std::string fixedText(const Digits& d, double value) {
  if (value == std::trunc(value)) {
    // A whole number: every one of its digits, exactly.
    char text[400];
    std::snprintf(text, sizeof text, "%.0f", value);
    return text;
  }
  const int integerDigits = d.exponent + 1;
  if (integerDigits <= 0) return "0." + std::string(-integerDigits, '0') + d.digits;
  std::string text = d.digits.substr(0, integerDigits);
  if (static_cast<int>(d.digits.size()) > integerDigits)
    text += "." + d.digits.substr(integerDigits);
  return text;
}

std::to_chars_result put(char* first, char* last, std::string_view text) {
  if (static_cast<std::size_t>(last - first) < text.size()) {
    return {last, std::errc::value_too_large};
  }
  std::memcpy(first, text.data(), text.size());
  return {first + text.size(), std::errc()};
}

}  // namespace

std::to_chars_result realToChars(char* first, char* last, double value, std::chars_format format,
                                 bool plain) {
  std::string text = std::signbit(value) ? "-" : "";
  const double magnitude = std::fabs(value);
  if (std::isnan(value)) return put(first, last, text + "nan");
  if (std::isinf(value)) return put(first, last, text + "inf");
  if (magnitude == 0) {
    return put(first, last, text + (format == std::chars_format::scientific ? "0e+00" : "0"));
  }
  Digits d = shortestDigits(magnitude);
  d.digits = trimmedDigits(d.digits);
  if (plain) {
    const std::string fixed = fixedText(d, magnitude);
    const std::string scientific = scientificText(d);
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

}  // namespace fallback

#if defined(__cpp_lib_to_chars)
std::to_chars_result realToChars(char* first, char* last, double value) {
  return std::to_chars(first, last, value);
}
std::to_chars_result realToChars(char* first, char* last, double value, std::chars_format format) {
  return std::to_chars(first, last, value, format);
}
#else
std::to_chars_result realToChars(char* first, char* last, double value) {
  return fallback::realToChars(first, last, value, std::chars_format::general, true);
}
std::to_chars_result realToChars(char* first, char* last, double value, std::chars_format format) {
  return fallback::realToChars(first, last, value, format, false);
}
#endif

std::from_chars_result realFromCharsRounded(const char* first, const char* last, double& value,
                                            std::chars_format format) {
  fast_float::chars_format notation = fast_float::chars_format::general;
  if (format == std::chars_format::fixed) notation = fast_float::chars_format::fixed;
  if (format == std::chars_format::scientific) notation = fast_float::chars_format::scientific;
  const fast_float::from_chars_result read = fast_float::from_chars(first, last, value, notation);
  if (read.ec != std::errc()) return {read.ptr, read.ec};
  // fast_float reads a number beyond the double range as an infinity or a
  // zero without a word; the standard calls that out of range.
  const char* digits = first + (*first == '-' ? 1 : 0);
  const bool number = (*digits >= '0' && *digits <= '9') || *digits == '.';
  if (number && (std::isinf(value) || (value == 0 && hasNonZeroDigit(digits, read.ptr)))) {
    return {read.ptr, std::errc::result_out_of_range};
  }
  return {read.ptr, std::errc()};
}

std::from_chars_result realFromChars(const char* first, const char* last, double& value,
                                     std::chars_format format) {
  double read = 0;
  const std::from_chars_result result = realFromCharsRounded(first, last, read, format);
  // Out of range, the standard leaves the value alone.
  if (result.ec == std::errc()) value = read;
  return result;
}

std::string realText(double value) {
  char text[400];  // the largest double has 309 digits
  const auto result = realToChars(text, text + sizeof text, value);
  return std::string(text, result.ptr);
}

}  // namespace kuis
