#include "platform/stage/movie_loader.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/stage/json_tree.h"
#include "platform/stage/movie_index.h"
#include "platform/stage/movie_reader.h"

namespace kuis {

namespace {

using json = nlohmann::json;

// "line L, column C" of the byte at offset (0-based) in text.
std::string whereInText(std::string_view text, std::size_t offset) {
  offset = std::min(offset, text.size());
  std::size_t line = 1, column = 1;
  for (std::size_t i = 0; i < offset; ++i) {
    if (text[i] == '\n') {
      ++line, column = 1;
    } else {
      ++column;
    }
  }
  return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

}  // namespace

std::shared_ptr<const Movie> parseMovie(std::string_view text, const std::string& sourceName,
                                        const std::string& directory,
                                        const MovieFileCheck& fileExists) {
  JsonTree tree;
  try {
    tree = JsonTree::parse(text);
  } catch (const json::parse_error& e) {
    // nlohmann counts bytes from 1 and points at the last byte it read.
    const std::size_t offset = e.byte > 0 ? e.byte - 1 : 0;
    std::string reason = e.what();
    if (auto colon = reason.find(": "); colon != std::string::npos) {
      reason = reason.substr(colon + 2);
    }
    // A file cut short fails at its last byte, whatever the parser was in.
    const bool truncated =
        reason.find("unexpected end of input") != std::string::npos ||
        (offset + 1 >= text.size() && reason.find("missing closing quote") != std::string::npos);
    throw MovieError(sourceName + ": " + whereInText(text, offset) + ": " +
                     (truncated ? "truncated JSON (" : "invalid JSON (") + reason + ")");
  } catch (const json::exception& e) {
    // A number too large for a double, and the like.
    throw MovieError(sourceName + ": invalid JSON (" + e.what() + ")");
  }
  std::shared_ptr<Movie> movie =
      loading::MovieReader(sourceName, directory, fileExists).read(tree.root());
  movie->totalBytes = static_cast<double>(text.size());
  movie->index = buildMovieIndex(*movie);
  return movie;
}

}  // namespace kuis
