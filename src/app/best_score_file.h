// BestScoreFile: the best score between launches, as the text of hasil.txt in
// the app's private storage. Each operation does its work and keeps nothing
// open. Storage failures are written to the debug log as the storage words
// them (naming the file, the step and the reason), each once, and never
// thrown: the game goes on without the file.
//
// The best also lives in memory for the whole run: the last text read or
// stored. So a best reached where nothing can be stored (no storage, a full
// device) still shows at the next game; and a file that is there but could
// not be read, which may hold a better best than the game knows, is not
// written over until a later read succeeds.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "platform/interfaces/debug_log.h"
#include "platform/interfaces/storage.h"

namespace kuis {

class BestScoreFile {
 public:
  static constexpr std::string_view kFileName = "hasil.txt";

  // Non-owning; both outlive this object.
  BestScoreFile(Storage& storage, DebugLog& log) : storage_(storage), log_(log) {}

  // Logs "data sudah ada" when the file exists; otherwise creates it holding "0".
  void ensureExists();

  // The file's whole text, byte for byte. When it cannot be read, logs why
  // and gives the text last read or stored in this run, or "0" before any,
  // so that the game counts a best of 0.
  std::string readAll();

  // Replaces the file's bytes with exactly the text's bytes. The back end's
  // replace is crash-safe, so an interrupted write leaves the old best. The
  // text is kept in memory whether or not it reaches the file; the file is
  // left alone while the last read found it there but could not read it.
  void overwrite(std::string_view text);

 private:
  // Writes a line to the log unless this run has written it already.
  void logOnce(std::string line);

  Storage& storage_;
  DebugLog& log_;
  std::optional<std::string> remembered_;  // the text last read or stored
  bool unreadable_ = false;                // the last read found a file it could not read
  std::set<std::string> logged_;
};

}  // namespace kuis
