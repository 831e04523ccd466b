// Reals to text and back, as std::to_chars and std::from_chars do for double.
//
// Reading goes through fast_float, exact and quick on every build. Some
// standard libraries (the browser build's among them) lack the
// floating-point to_chars; writing uses the standard one where the library
// has it, and otherwise an exact fallback on the C library's correctly
// rounded printf and strtod: the same shortest texts. The fallback is always
// compiled so that the desktop's tests can hold it against the standard.
#pragma once

#include <charconv>
#include <string>

namespace kuis {

// The shortest text that reads back to value: fixed or scientific notation,
// whichever is shorter (fixed on a tie), as std::to_chars(first, last, value).
std::to_chars_result realToChars(char* first, char* last, double value);
// The shortest text in the given notation (fixed, scientific or general) that
// reads back to value, as std::to_chars(first, last, value, format). A whole
// number in fixed notation is written with all of its digits.
std::to_chars_result realToChars(char* first, char* last, double value, std::chars_format format);
// Reads a real as std::from_chars(first, last, value, format): an optional
// '-', then digits with an optional fraction and (as format allows) an
// exponent, or "inf", "infinity", "nan"; no leading white space or '+'.
// Out of the double range gives errc::result_out_of_range, value unchanged.
std::from_chars_result realFromChars(const char* first, const char* last, double& value,
                                     std::chars_format format = std::chars_format::general);
// As realFromChars, except that a number beyond the double range is read as
// strtod reads it, to an infinity or a zero, with errc::result_out_of_range.
std::from_chars_result realFromCharsRounded(const char* first, const char* last, double& value,
                                            std::chars_format format = std::chars_format::general);

// The shortest text of value, as realToChars(first, last, value).
std::string realText(double value);

namespace fallback {
// The fallback itself, whatever the library has; for tests.
std::to_chars_result realToChars(char* first, char* last, double value, std::chars_format format,
                                 bool plain);
}  // namespace fallback

}  // namespace kuis
