// strtod for the browser build, where the C library's is slow: it works in
// 128-bit long double, which wasm computes in software. The JSON parser reads
// every real of the movie through strtod, so the link sends its calls here
// (-Wl,--wrap=strtod): short decimals are read exactly by readShortDecimal,
// and anything else goes on to the C library's own.
#include <cctype>
#include <cstdlib>

#include "platform/core/real_chars.h"

extern "C" double __real_strtod(const char* text, char** end);

extern "C" double __wrap_strtod(const char* text, char** end) {
  const char* p = text;
  while (std::isspace(static_cast<unsigned char>(*p))) ++p;
  const char* start = p;
  if (*p == '-' || *p == '+') ++p;
  while ((*p >= '0' && *p <= '9') || *p == '.') ++p;
  if (*p == 'e' || *p == 'E') {
    const char* q = p + 1;
    if (*q == '-' || *q == '+') ++q;
    if (*q >= '0' && *q <= '9') {
      while (*q >= '0' && *q <= '9') ++q;
      p = q;
    }
  }
  // Not hexadecimal, not an infinity or a NaN, and short: read here.
  double value = 0;
  if (*p != 'x' && *p != 'X' && *p != 'n' && *p != 'N' && *p != 'i' && *p != 'I' &&
      kuis::readShortDecimal(start, p, value)) {
    if (end != nullptr) *end = const_cast<char*>(p);
    return value;
  }
  return __real_strtod(text, end);
}
