// Reading a quoted TEXT of a scenario line: "..." with \" \\ \n \r \t escapes,
// the same quoting that transcript lines use for their texts.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace kuis::sim {

// A quoted text that is unterminated or holds an unknown escape.
class QuotedTextError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Reads the quoted text that starts at in[pos] (which must be '"') and returns
// its bytes; pos ends just past the closing quote. Throws QuotedTextError
// saying what is wrong, with the column (1-based) of the fault.
std::string readQuotedText(std::string_view in, std::size_t& pos);

}  // namespace kuis::sim
