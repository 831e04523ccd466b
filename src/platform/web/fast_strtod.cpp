// strtod for the browser build, where the C library's is slow: it works in
// 128-bit long double, which wasm computes in software (2 to 7 ms for the
// movie's 1,300 reals, against a tenth of a millisecond through fast_float).
// The JSON parser reads every real of the movie through std::strtod and has
// no other way in, so the link sends the program's strtod here
// (-Wl,--wrap=strtod): decimals, infinities and NaNs are read by
// realFromChars (fast_float); hexadecimal and what lies out of the double
// range (where strtod sets errno) go on to the C library's own.
#include <cctype>
#include <cstring>

#include "platform/core/real_chars.h"

extern "C" double __real_strtod(const char* text, char** end);

extern "C" double __wrap_strtod(const char* text, char** end) {
  const char* p = text;
  while (std::isspace(static_cast<unsigned char>(*p))) ++p;
  // strtod takes a '+', from_chars does not.
  if (*p == '+') {
    ++p;
    if (*p == '-') return __real_strtod(text, end);
  }
  const char* digits = *p == '-' ? p + 1 : p;
  if (digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) return __real_strtod(text, end);
  double value = 0;
  const auto [stop, error] = kuis::realFromChars(p, p + std::strlen(p), value);
  if (error != std::errc()) return __real_strtod(text, end);
  if (end != nullptr) *end = const_cast<char*>(stop);
  return value;
}
