// Scores as text: the rule that turns the best-score text into a number, and
// the plain decimal digits a whole number is shown and stored as.
#pragma once

#include <string>
#include <string_view>

namespace kuis {

// The number a text denotes. White space before and after is ignored; an empty
// text, or white space alone, is 0; a decimal number (optional sign, digits,
// optional fraction, optional exponent) is its value, correctly rounded, with
// values beyond the double range going to an infinity or zero; anything else
// (hexadecimal, "Infinity", "NaN", stray characters) is not-a-number.
double textToNumber(std::string_view text);

// A number as text: a whole number as plain decimal digits with a leading "-"
// when negative (no exponent, no grouping, no fraction; -0 is "0"); not-a-number
// as "NaN"; the infinities as "Infinity" and "-Infinity"; any other value in
// its shortest form that reads back to it.
std::string numberToText(double value);

}  // namespace kuis
