#include "app/score_text.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <system_error>

#include "platform/stage/real_chars.h"

namespace kuis {
namespace {

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

// Length of the white-space character that text starts (or, with fromEnd,
// ends) with, or 0. ASCII white space and the Unicode space separators, line
// and paragraph separators and the byte-order mark, in UTF-8.
std::size_t whiteSpaceLength(std::string_view text, bool fromEnd) {
  static constexpr std::string_view kWhiteSpace[] = {
      " ",
      "\t",
      "\n",
      "\v",
      "\f",
      "\r",
      "\xC2\xA0",      // U+00A0
      "\xE1\x9A\x80",  // U+1680
      "\xE2\x80\x80",
      "\xE2\x80\x81",
      "\xE2\x80\x82",
      "\xE2\x80\x83",
      "\xE2\x80\x84",
      "\xE2\x80\x85",
      "\xE2\x80\x86",
      "\xE2\x80\x87",
      "\xE2\x80\x88",
      "\xE2\x80\x89",
      "\xE2\x80\x8A",  // U+2000 to U+200A
      "\xE2\x80\xA8",
      "\xE2\x80\xA9",  // U+2028, U+2029
      "\xE2\x80\xAF",
      "\xE2\x81\x9F",
      "\xE3\x80\x80",  // U+202F, U+205F, U+3000
      "\xEF\xBB\xBF",  // U+FEFF
  };
  for (std::string_view space : kWhiteSpace) {
    if (fromEnd ? text.ends_with(space) : text.starts_with(space)) return space.size();
  }
  return 0;
}

std::string_view trimWhiteSpace(std::string_view text) {
  while (std::size_t n = whiteSpaceLength(text, false)) text.remove_prefix(n);
  while (std::size_t n = whiteSpaceLength(text, true)) text.remove_suffix(n);
  return text;
}

// The parts of a decimal number, as positions in the unsigned text.
struct DecimalForm {
  std::string_view integerDigits, fractionDigits;
  bool exponentNegative = false;
  std::int64_t exponent = 0;  // saturated far beyond the double range
};

// Matches digits [ "." digits ] | "." digits, then [ (e|E) [sign] digits ].
bool matchDecimal(std::string_view text, DecimalForm& form) {
  std::size_t i = 0;
  const auto digitsFrom = [&](std::size_t start) {
    std::size_t end = start;
    while (end < text.size() && isDigit(text[end])) ++end;
    return end;
  };
  std::size_t end = digitsFrom(i);
  form.integerDigits = text.substr(i, end - i);
  i = end;
  if (i < text.size() && text[i] == '.') {
    end = digitsFrom(++i);
    form.fractionDigits = text.substr(i, end - i);
    i = end;
  }
  if (form.integerDigits.empty() && form.fractionDigits.empty()) return false;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
      form.exponentNegative = text[i++] == '-';
    end = digitsFrom(i);
    if (end == i) return false;
    for (; i < end; ++i) {
      if (form.exponent < 1'000'000'000) form.exponent = form.exponent * 10 + (text[i] - '0');
    }
  }
  return i == text.size();
}

// For a number too large or too small for a double: whether it is too large.
bool beyondLargest(const DecimalForm& form) {
  std::int64_t order = 0;  // the decimal position of the first significant digit
  const std::size_t firstInteger = form.integerDigits.find_first_not_of('0');
  if (firstInteger != std::string_view::npos) {
    order = static_cast<std::int64_t>(form.integerDigits.size() - firstInteger);
  } else {
    order = -static_cast<std::int64_t>(form.fractionDigits.find_first_not_of('0'));
  }
  return order + (form.exponentNegative ? -form.exponent : form.exponent) > 0;
}

}  // namespace

double textToNumber(std::string_view text) {
  text = trimWhiteSpace(text);
  if (text.empty()) return 0;
  bool negative = false;
  if (text.front() == '+' || text.front() == '-') {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  DecimalForm form;
  if (!matchDecimal(text, form)) return std::numeric_limits<double>::quiet_NaN();
  double value = 0;
  const auto [end, error] =
      realFromChars(text.data(), text.data() + text.size(), value, std::chars_format::general);
  if (error == std::errc::result_out_of_range) {
    value = beyondLargest(form) ? std::numeric_limits<double>::infinity() : 0.0;
  } else if (error != std::errc() || end != text.data() + text.size()) {
    return std::numeric_limits<double>::quiet_NaN();
  }
  return negative ? -value : value;
}

std::string numberToText(double value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  if (value == 0) return "0";
  char buffer[400];  // the largest double has 309 digits
  const std::chars_format format =
      value == std::trunc(value) ? std::chars_format::fixed : std::chars_format::general;
  const auto [end, error] = realToChars(buffer, buffer + sizeof buffer, value, format);
  if (error != std::errc()) return "NaN";  // cannot happen with this buffer
  return std::string(buffer, end);
}

}  // namespace kuis
