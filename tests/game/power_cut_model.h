// A model of what a power cut can leave of a directory, in the manner of
// SQLite's crash-test layer: it replays the file-system steps that a
// DirectoryStorage reported and lists every state the device may hold if the
// power goes right after any one of them.
//
// What survives a cut:
//  - a file's data as of its last fsync, plus any prefix of what was written
//    to it since (a write may be torn anywhere);
//  - the directory's entries as of its last fsync, plus any subset of the
//    entry changes made since (creations, renames, links, removals), applied
//    in their order; a change whose source did not survive is void.
// This is more than a real file system lets happen, never less, so a write
// protocol that passes here survives a real cut.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/core/directory_storage.h"

namespace kuis::testing {

// One possible state after a cut: each surviving name of the directory and
// the bytes it holds.
using DirectoryState = std::map<std::string, std::string>;

class PowerCutModel {
 public:
  // The directory starts as `initial`, all of it on the device.
  explicit PowerCutModel(DirectoryState initial = {});

  // Applies one reported step (paths must lie in one directory).
  void apply(const DirectoryStorage::Step& step);

  // Every distinct state a cut right now may leave.
  std::vector<DirectoryState> statesAfterCut() const;

 private:
  struct Write {
    bool truncate = false;  // emptied the file first (an open with O_TRUNC)
    std::string bytes;      // then appended these
  };
  struct File {
    std::string synced;          // on the device
    std::vector<Write> pending;  // since, in order
  };
  struct EntryChange {
    DirectoryStorage::Step::Call call;
    std::string name, target;
    int file = -1;  // for a creation
  };
  using Entries = std::map<std::string, int>;  // name -> file

  static void replay(Entries& entries, const EntryChange& change);

  std::vector<File> files_;
  Entries synced_;  // entries on the device
  Entries live_;    // entries as the running process sees them
  std::vector<EntryChange> pending_;
};

// Writes a state into dir, which must be empty: each name as a regular file.
void materialize(const DirectoryState& state, const std::filesystem::path& dir);

}  // namespace kuis::testing
