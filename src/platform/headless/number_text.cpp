/*
 * Writes whole numbers as plain integers and leaves other values to realToChars.
 */
#include "platform/headless/number_text.h"

#include <charconv>
#include <cmath>
#include <cstdint>

#include "platform/stage/real_chars.h"

namespace kuis {

std::string numberText(double value) {
  char text[64];
  std::to_chars_result result;
  // Below 2^53 the cast cannot overflow: 3.0 gives "3", while 1.5 goes to realToChars.
  if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 0x1p53) {
    result = std::to_chars(text, text + sizeof text, static_cast<std::int64_t>(value));
  } else {
    result = realToChars(text, text + sizeof text, value);
  }
  // to_chars adds no terminating null, so result.ptr marks the end.
  return std::string(text, result.ptr);
}

}  // namespace kuis
