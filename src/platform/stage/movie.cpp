/*
 * Answers lookups by frame or by name with a pointer into the movie's own containers, or nullptr
 * when nothing matches. The index stores positions, which are turned into elements here, so it
 * fits just the contents it was built from. The pointers likewise last only while the movie's
 * lists are left alone.
 */
#include "platform/stage/movie.h"

#include "platform/stage/movie_index.h"

namespace kuis {

// Each lookup uses the index when the loader built one and falls back to a
// scan for movies made by hand.

const Section* Movie::sectionAt(int frame) const {
  if (index) {
    // With frameCount 10 the table has slots 0 to 11, so frame 12 or -1 would read outside it
    // without this check.
    if (frame < 1 || frame > index->frameCount) return nullptr;
    const int s = index->sectionOfFrame[static_cast<std::size_t>(frame)];
    return s < 0 ? nullptr : &sections[static_cast<std::size_t>(s)];
  }
  for (const Section& s : sections) {
    if (frame >= s.firstFrame && frame <= s.lastFrame) return &s;
  }
  return nullptr;
}

const Section* Movie::findSection(const std::string& name) const {
  if (index) {
    auto it = index->sectionByName.find(name);
    return it == index->sectionByName.end() ? nullptr
                                            : &sections[static_cast<std::size_t>(it->second)];
  }
  for (const Section& s : sections) {
    if (s.name == name) return &s;
  }
  return nullptr;
}

const Label* Movie::findLabel(const std::string& name, const std::string& section) const {
  // An empty section asks for a label outside the sections; it is not a wildcard, because both
  // branches match the section exactly.
  if (index) return index->findLabel(*this, name, section);
  for (const Label& l : labels) {
    if (l.name == name && l.section == section) return &l;
  }
  return nullptr;
}

std::vector<const Label*> Movie::labelsNamed(std::string_view name) const {
  std::vector<const Label*> found;
  // Scans even when there is an index, whose label table is keyed by section first and so has no
  // single entry for a name.
  for (const Label& l : labels) {
    if (l.name == name) found.push_back(&l);
  }
  return found;
}

const Label* Movie::labelAt(int frame) const {
  if (index) {
    if (frame < 1 || frame > index->frameCount) return nullptr;
    // Several labels may share a frame; the table and the scan below both give the one that comes
    // first in labels.
    const int l = index->labelOfFrame[static_cast<std::size_t>(frame)];
    return l < 0 ? nullptr : &labels[static_cast<std::size_t>(l)];
  }
  for (const Label& l : labels) {
    if (l.frame == frame) return &l;
  }
  return nullptr;
}

const SoundAsset* Movie::findSound(const std::string& name) const {
  if (index) {
    auto it = index->soundByName.find(name);
    return it == index->soundByName.end() ? nullptr : &sounds[static_cast<std::size_t>(it->second)];
  }
  for (const SoundAsset& s : sounds) {
    if (s.name == name) return &s;
  }
  return nullptr;
}

const RuntimeClass* Movie::findClass(const std::string& name) const {
  if (index) {
    auto it = index->classByName.find(name);
    return it == index->classByName.end() ? nullptr
                                          : &classes[static_cast<std::size_t>(it->second)];
  }
  for (const RuntimeClass& c : classes) {
    if (c.name == name) return &c;
  }
  return nullptr;
}

const Picture* Movie::findPicture(const std::string& id) const {
  // The pictures are already a map keyed by id, so the index holds no table for them.
  auto it = pictures.find(id);
  return it == pictures.end() ? nullptr : &it->second;
}

}  // namespace kuis
