// SVG path data (the commands M L H V C Q Z, upper case absolute, lower case
// relative) turned into the movie's path segments.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/stage/movie.h"

namespace kuis {

// Bad path data: what is wrong and the character offset where it was found.
class PathDataError : public std::runtime_error {
 public:
  PathDataError(std::size_t offset, const std::string& what)
      : std::runtime_error(what), offset_(offset) {}
  std::size_t offset() const { return offset_; }

 private:
  std::size_t offset_;
};

// Parses path data. Quadratic curves become cubic ones. Throws PathDataError.
std::vector<PathSegment> parseSvgPath(std::string_view data);

}  // namespace kuis
