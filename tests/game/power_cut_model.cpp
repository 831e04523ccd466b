/*
 * Keeps two views of a directory while file-system steps are applied: what the running process
 * sees and what is known to be on the device. Names map to indices into a table of files, so a
 * rename or link moves an index and leaves the bytes alone. File data and directory entries become
 * durable separately, each through its own kind of sync, and until then they wait in pending
 * lists. The states after a cut are built by replaying subsets of the pending entry changes over
 * the synced entries and combining them with the contents each file may have.
 */
#include "power_cut_model.h"

#include <fstream>
#include <set>
#include <stdexcept>

namespace kuis::testing {

using Call = DirectoryStorage::Step::Call;

// Each initial file gets an entry in the table with its bytes already synced, and the same index
// goes into both views, so a cut before any step yields just this state.
PowerCutModel::PowerCutModel(DirectoryState initial) {
  for (auto& [name, bytes] : initial) {
    files_.push_back(File{bytes, {}});
    synced_[name] = live_[name] = static_cast<int>(files_.size()) - 1;
  }
}

// Runs on the live view, where the steps really happened, and on trial views that lack some
// earlier changes. It therefore has to accept a missing source or an occupied target and do
// nothing.
void PowerCutModel::replay(Entries& entries, const EntryChange& change) {
  switch (change.call) {
    case Call::Create:
      entries[change.name] = change.file;
      break;
    case Call::Rename:
    case Call::RenameNoReplace:
    case Call::Link: {
      auto from = entries.find(change.name);
      if (from == entries.end()) return;  // its source did not survive
      // A plain rename replaces an existing target. The other two leave it alone, which matters on
      // a trial view where the target's earlier removal did not survive.
      if (change.call != Call::Rename && entries.count(change.target) != 0) return;
      const int file = from->second;
      // The index was copied out first because erasing invalidates the iterator. Erasing before
      // the target is set also keeps the entry when a name is renamed to itself.
      if (change.call != Call::Link) entries.erase(from);
      entries[change.target] = file;
      break;
    }
    case Call::Unlink:
      entries.erase(change.name);
      break;
    default:
      break;
  }
}

void PowerCutModel::apply(const DirectoryStorage::Step& step) {
  if (step.error != 0) return;  // a failed call changed nothing
  const std::string name = step.path.filename().string();
  switch (step.call) {
    case Call::Create: {
      auto existing = live_.find(name);
      if (existing != live_.end()) {
        // Opened with truncation: the same file, emptied, which a cut may undo.
        File& file = files_[static_cast<std::size_t>(existing->second)];
        // Truncation is queued as file data and not as an entry change: the name stays bound to
        // the same file, whose old bytes remain possible until the next sync.
        file.pending.push_back(Write{true, {}});
        return;
      }
      files_.push_back(File{});
      const EntryChange change{Call::Create, name, {}, static_cast<int>(files_.size()) - 1};
      replay(live_, change);
      pending_.push_back(change);
      return;
    }
    case Call::Write: {
      auto it = live_.find(name);
      if (it == live_.end()) throw std::logic_error("write to " + name + ", which is not there");
      // The bytes are copied into the model, since the pending list outlives this step.
      files_[static_cast<std::size_t>(it->second)].pending.push_back(
          Write{false, std::string(step.bytes)});
      return;
    }
    case Call::Sync: {
      auto it = live_.find(name);
      if (it == live_.end()) throw std::logic_error("fsync of " + name + ", which is not there");
      File& file = files_[static_cast<std::size_t>(it->second)];
      // Folds the pending writes into the synced bytes in order. A truncation drops what came
      // before it, including earlier writes of this same batch.
      for (const Write& write : file.pending) {
        if (write.truncate) file.synced.clear();
        file.synced += write.bytes;
      }
      file.pending.clear();
      return;
    }
    case Call::Rename:
    case Call::RenameNoReplace:
    case Call::Link:
    case Call::Unlink: {
      // The file index stays -1 here: replay looks the file up by name, because which file holds
      // that name depends on the changes that survived.
      const EntryChange change{step.call, name, step.target.filename().string()};
      replay(live_, change);
      pending_.push_back(change);
      return;
    }
    case Call::SyncDirectory:
      // Makes the names durable but not the data: a file's pending writes stay pending, so a
      // renamed file that was not synced can still turn up empty or torn.
      synced_ = live_;
      pending_.clear();
      return;
    case Call::Close:
      return;
  }
}

std::vector<DirectoryState> PowerCutModel::statesAfterCut() const {
  // The contents each file may have: its synced data, then each prefix of
  // what is pending, a write torn anywhere.
  std::vector<std::vector<std::string>> contents(files_.size());
  for (std::size_t f = 0; f < files_.size(); ++f) {
    std::string now = files_[f].synced;
    std::set<std::string> seen{now};
    for (const Write& write : files_[f].pending) {
      // With "9" synced, then a truncation and a write of "12", the possible contents are "9", "",
      // "1" and "12". The set drops repeats, such as the zero-length prefix that equals the state
      // before the write.
      if (write.truncate) now.clear();
      for (std::size_t n = 0; n <= write.bytes.size(); ++n) {
        seen.insert(now + write.bytes.substr(0, n));
      }
      now += write.bytes;
    }
    contents[f].assign(seen.begin(), seen.end());
  }
  std::set<DirectoryState> states;
  // Each bit of kept says whether one pending change survived, so three changes give 8 subsets.
  // The work doubles with each change since the last directory sync, and their number must stay
  // below the bit width of size_t.
  const std::size_t subsets = std::size_t{1} << pending_.size();
  for (std::size_t kept = 0; kept < subsets; ++kept) {
    Entries entries = synced_;
    for (std::size_t i = 0; i < pending_.size(); ++i) {
      if (kept & (std::size_t{1} << i)) replay(entries, pending_[i]);
    }
    // Every combination of the surviving files' contents.
    std::vector<std::pair<std::string, int>> named(entries.begin(), entries.end());
    // choice counts like an odometer: the first digit that can advance does so, and those before
    // it return to 0. Two files with 2 and 3 possible contents give 6 states. With no entries the
    // loop records one empty state and ends.
    std::vector<std::size_t> choice(named.size(), 0);
    while (true) {
      DirectoryState state;
      for (std::size_t i = 0; i < named.size(); ++i) {
        state[named[i].first] = contents[static_cast<std::size_t>(named[i].second)][choice[i]];
      }
      states.insert(std::move(state));
      std::size_t i = 0;
      for (; i < named.size(); ++i) {
        if (++choice[i] < contents[static_cast<std::size_t>(named[i].second)].size()) break;
        choice[i] = 0;
      }
      if (i == named.size()) break;
    }
  }
  return {states.begin(), states.end()};
}

void materialize(const DirectoryState& state, const std::filesystem::path& dir) {
  for (const auto& [name, bytes] : state) {
    std::ofstream out(dir / name, std::ios::binary);
    out << bytes;
    // Stream errors raise no exception by default, so the flush forces the bytes out and its
    // result reveals a failed open or write.
    if (!out.flush()) throw std::runtime_error("cannot write " + (dir / name).string());
  }
}

}  // namespace kuis::testing
