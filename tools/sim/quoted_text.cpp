/*
 * Decodes one quoted text in a single pass, copying plain bytes and replacing each escape pair by
 * the byte it stands for. The caller's pos moves only on success; after a throw it is unchanged.
 */
#include "sim/quoted_text.h"

namespace kuis::sim {

std::string readQuotedText(std::string_view in, std::size_t& pos) {
  if (pos >= in.size() || in[pos] != '"') {
    throw QuotedTextError("expected a quoted text at column " + std::to_string(pos + 1));
  }
  const std::size_t open = pos;
  std::string text;
  for (std::size_t i = pos + 1; i < in.size(); ++i) {
    const char c = in[i];
    if (c == '"') {
      pos = i + 1;
      return text;
    }
    if (c != '\\') {
      text += c;
      continue;
    }
    if (i + 1 == in.size()) break;  // a lone backslash at the end: unterminated
    switch (in[++i]) {
      case '"':
        text += '"';
        break;
      case '\\':
        text += '\\';
        break;
      case 'n':
        text += '\n';
        break;
      case 'r':
        text += '\r';
        break;
      case 't':
        text += '\t';
        break;
      default:
        // The 0-based index of the escape letter equals the 1-based column of its backslash: in
        // "a\q" the q has index 3 and the backslash is in column 3.
        throw QuotedTextError("unknown escape \\" + std::string(1, in[i]) + " at column " +
                              std::to_string(i));
    }
  }
  throw QuotedTextError("unterminated text: the quote at column " + std::to_string(open + 1) +
                        " has no closing quote");
}

}  // namespace kuis::sim
