// Numbers as transcripts write them: the shortest text that reads back to the
// same double ("1.5", "3", "0.1"), never an exponent for whole numbers below 2^53.
#pragma once

#include <string>

namespace kuis {

std::string numberText(double value);

}  // namespace kuis
