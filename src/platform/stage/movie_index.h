// Lookup tables over an immutable Movie, built once so that the player's
// per-frame work is table reads: which placements start, end and cover each
// frame, the section of each frame, and labels, sections and placements by name.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/stage/movie.h"

namespace kuis {

// A list of placement indices per frame, stored flat: the indices for frame f
// are items[offsets[f]] .. items[offsets[f + 1] - 1].
struct FrameLists {
  std::vector<int> offsets;
  std::vector<int> items;

  const int* begin(int frame) const { return items.data() + offsets[frame]; }
  const int* end(int frame) const { return items.data() + offsets[frame + 1]; }
};

// Hashes std::string and std::string_view alike, so that a map keyed by
// std::string is searched with a view without making a string.
struct NameHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view name) const {
    return std::hash<std::string_view>()(name);
  }
};
template <typename Value>
using NameMap = std::unordered_map<std::string, Value, NameHash, std::equal_to<>>;

struct MovieIndex {
  int frameCount = 0;
  FrameLists starts;                // placements whose run begins on the frame
  FrameLists ends;                  // placements whose run ends on the frame
  FrameLists covers;                // placements whose run contains the frame
  std::vector<int> sectionOfFrame;  // index into Movie::sections, -1 for none
  std::vector<int> labelOfFrame;    // first label on the frame, -1 for none
  NameMap<int> sectionByName;
  // section name ("" for none) -> label name -> index into Movie::labels
  NameMap<NameMap<int>> labelBySection;
  NameMap<std::vector<int>> placementsByName;
  NameMap<int> soundByName;
  NameMap<int> classByName;
  int maxPlacementDepth = 0;

  const Label* findLabel(const Movie& movie, std::string_view name, std::string_view section) const;
};

// Builds the tables for movie as it stands.
std::shared_ptr<const MovieIndex> buildMovieIndex(const Movie& movie);

}  // namespace kuis
