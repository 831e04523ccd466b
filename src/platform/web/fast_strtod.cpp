// strtod for the browser build, where the C library's is slow and large: it
// works in 128-bit long double, which wasm computes in software (2 to 7 ms
// for the movie's 1,300 reals, against a tenth of a millisecond through
// fast_float). The JSON parser reads every real of the movie through
// std::strtod and has no other way in, so the link sends the program's
// strtod here (-Wl,--wrap=strtod), and the C library's own is left out.
//
// Read as strtod reads them (realFromCharsRounded): leading white space, a
// sign, decimals with an optional exponent, infinities and NaNs; out of the
// double range gives an infinity or a zero, and it or a subnormal result
// sets errno to ERANGE. The
// JSON parser, the one caller, writes no hexadecimal: "0x1p3" is read as
// strtod reads "0".
#include <cctype>
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstring>

#include "platform/stage/real_chars.h"

extern "C" double __wrap_strtod(const char* text, char** end) {
  const char* p = text;
  while (std::isspace(static_cast<unsigned char>(*p))) ++p;
  // strtod takes a '+', from_chars does not.
  if (*p == '+' && p[1] != '-') ++p;
  double value = 0;
  const auto [stop, error] = kuis::realFromCharsRounded(p, p + std::strlen(p), value);
  if (error == std::errc::invalid_argument) {
    if (end != nullptr) *end = const_cast<char*>(text);  // no number: nothing read
    return 0;
  }
  // As the C libraries do, ERANGE also for a result too small for a double's
  // full precision.
  if (error == std::errc::result_out_of_range || (value != 0 && std::fabs(value) < DBL_MIN)) {
    errno = ERANGE;
  }
  if (end != nullptr) *end = const_cast<char*>(stop);
  return value;
}
