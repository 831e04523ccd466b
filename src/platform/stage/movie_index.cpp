/*
 * Builds the per-frame and by-name tables of a movie. They store positions in the movie's vectors,
 * so an index is valid only while those vectors keep their order. The flat frame lists are made in
 * three steps: count the entries of each frame, add the counts up into offsets, then place each
 * entry through a cursor that moves along its frame's stretch. buildMovieIndex gathers the start
 * and end pairs first and hands them to the list builders, then fills the remaining tables
 * directly.
 */
#include "platform/stage/movie_index.h"

#include <algorithm>

namespace kuis {

namespace {

// Fills lists from one (frame, placement) pair per entry; frames outside the
// timeline are dropped (a hand-made movie may hold them).
void fill(FrameLists& lists, int frameCount, const std::vector<std::pair<int, int>>& entries) {
  lists.offsets.assign(static_cast<std::size_t>(frameCount) + 2, 0);
  for (const auto& [frame, index] : entries) {
    (void)index;
    if (frame >= 1 && frame <= frameCount) ++lists.offsets[static_cast<std::size_t>(frame) + 1];
  }
  // Each count sits one slot past its frame, so the running sum turns it into the frame's end.
  // With 3 frames and entries on 1, 3 and 3, the counts 0 0 1 0 2 become 0 0 1 1 3: frame 1 has
  // item 0, frame 2 none, frame 3 items 1 and 2.
  for (std::size_t i = 1; i < lists.offsets.size(); ++i) lists.offsets[i] += lists.offsets[i - 1];
  lists.items.assign(static_cast<std::size_t>(lists.offsets.back()), 0);
  // A copy, because placing an entry moves its cursor while the offsets must stay as they are.
  std::vector<int> cursor(lists.offsets.begin(), lists.offsets.end());
  for (const auto& [frame, index] : entries) {
    if (frame >= 1 && frame <= frameCount)
      lists.items[static_cast<std::size_t>(cursor[frame]++)] = index;
  }
}

// The placements over each frame of their runs, in the order of the movie;
// counted from where runs begin and end, so without a list of every pair.
void fillCovers(FrameLists& lists, int frameCount, const std::vector<Placement>& placements) {
  const std::size_t slots = static_cast<std::size_t>(frameCount) + 2;
  auto first = [](const Placement& p) {
    return static_cast<std::size_t>(std::max(p.firstFrame, 1));
  };
  auto last = [frameCount](const Placement& p) {
    return static_cast<std::size_t>(std::min(p.lastFrame, frameCount));
  };
  // change[f]: runs that begin on f less those that ended on f - 1.
  std::vector<int> change(slots, 0);
  for (const Placement& p : placements) {
    // A run that begins after the timeline's end has first above last once clamped, and covers
    // nothing.
    if (first(p) > last(p)) continue;
    ++change[first(p)];
    --change[last(p) + 1];
  }
  lists.offsets.assign(slots, 0);
  int live = 0;
  // With 5 frames and runs 1-3 and 2-5, change is +1 on 1 and 2 and -1 on 4 and 6. So live goes 1
  // 2 2 1 1 and the offsets end at 7, which is 3 + 4 covered frames.
  for (std::size_t f = 1; f + 1 < slots; ++f) {
    live += change[f];
    lists.offsets[f + 1] = lists.offsets[f] + live;
  }
  lists.items.assign(static_cast<std::size_t>(lists.offsets.back()), 0);
  std::vector<int> cursor(lists.offsets.begin(), lists.offsets.end());
  // Going through placements on the outside gives each frame its items in ascending position,
  // which is the movie's order.
  for (std::size_t i = 0; i < placements.size(); ++i) {
    for (std::size_t f = first(placements[i]); f <= last(placements[i]); ++f) {
      lists.items[static_cast<std::size_t>(cursor[f]++)] = static_cast<int>(i);
    }
  }
}

}  // namespace

// Looks in the section's own table and then for the name in it. The movie must be the one the
// index was built from, since the stored position is applied to its labels.
const Label* MovieIndex::findLabel(const Movie& movie, std::string_view name,
                                   std::string_view section) const {
  auto inSection = labelBySection.find(section);
  if (inSection == labelBySection.end()) return nullptr;
  auto it = inSection->second.find(name);
  return it == inSection->second.end() ? nullptr
                                       : &movie.labels[static_cast<std::size_t>(it->second)];
}

std::shared_ptr<const MovieIndex> buildMovieIndex(const Movie& movie) {
  auto index = std::make_shared<MovieIndex>();
  // A hand-made count below 1 is taken as 1, which keeps the table sizes valid.
  const int frames = std::max(movie.frameCount, 1);
  index->frameCount = frames;

  std::vector<std::pair<int, int>> starts, ends;
  starts.reserve(movie.placements.size());
  ends.reserve(movie.placements.size());
  for (std::size_t i = 0; i < movie.placements.size(); ++i) {
    const Placement& p = movie.placements[i];
    const int id = static_cast<int>(i);
    starts.emplace_back(p.firstFrame, id);
    ends.emplace_back(p.lastFrame, id);
    if (!p.name.empty()) index->placementsByName[p.name].push_back(id);
    // The first placement sets the value instead of competing with the initial 0, so depths of -5
    // and -2 give -2.
    index->maxPlacementDepth = i == 0 ? p.depth : std::max(index->maxPlacementDepth, p.depth);
  }
  // Runs of one name by first frame: the player finds the live one by bisection.
  // The loader sorts placements by first frame, so this is a check as a rule.
  for (auto& [name, runs] : index->placementsByName) {
    const auto earlier = [&](int a, int b) {
      return movie.placements[static_cast<std::size_t>(a)].firstFrame <
             movie.placements[static_cast<std::size_t>(b)].firstFrame;
    };
    if (!std::is_sorted(runs.begin(), runs.end(), earlier)) {
      // Stable, so that runs with the same first frame stay in the movie's order.
      std::stable_sort(runs.begin(), runs.end(), earlier);
    }
  }
  fill(index->starts, frames, starts);
  fill(index->ends, frames, ends);
  fillCovers(index->covers, frames, movie.placements);

  index->sectionByName.reserve(movie.sections.size());
  index->sectionOfFrame.assign(static_cast<std::size_t>(frames) + 2, -1);
  for (std::size_t s = 0; s < movie.sections.size(); ++s) {
    const Section& section = movie.sections[s];
    // emplace leaves an existing entry alone, so the first of two equal names wins, as in the
    // scans of Movie. The label, sound and class tables below rely on the same.
    index->sectionByName.emplace(section.name, static_cast<int>(s));
    for (int f = std::max(section.firstFrame, 1); f <= std::min(section.lastFrame, frames); ++f) {
      index->sectionOfFrame[static_cast<std::size_t>(f)] = static_cast<int>(s);
    }
  }
  index->labelOfFrame.assign(static_cast<std::size_t>(frames) + 2, -1);
  for (std::size_t l = 0; l < movie.labels.size(); ++l) {
    const Label& label = movie.labels[l];
    index->labelBySection[label.section].emplace(label.name, static_cast<int>(l));
    // A label off the timeline stays findable by name, though no frame leads to it.
    if (label.frame >= 1 && label.frame <= frames &&
        index->labelOfFrame[static_cast<std::size_t>(label.frame)] < 0) {
      index->labelOfFrame[static_cast<std::size_t>(label.frame)] = static_cast<int>(l);
    }
  }
  for (std::size_t s = 0; s < movie.sounds.size(); ++s) {
    index->soundByName.emplace(movie.sounds[s].name, static_cast<int>(s));
  }
  for (std::size_t c = 0; c < movie.classes.size(); ++c) {
    index->classByName.emplace(movie.classes[c].name, static_cast<int>(c));
  }
  return index;
}

}  // namespace kuis
