// BestScoreFile: the best score between launches, as the text of hasil.txt in
// the app's private storage. Each operation does its work and keeps nothing
// open. Storage failures are written to the debug log as the storage words
// them (naming the file, the step and the reason) and never thrown: the game
// goes on without the file.
#pragma once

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
  // and gives "0", so that the game counts a best of 0.
  std::string readAll();

  // Replaces the file's bytes with exactly the text's bytes. The back end's
  // replace is crash-safe, so an interrupted write leaves the old best.
  void overwrite(std::string_view text);

 private:
  Storage& storage_;
  DebugLog& log_;
};

}  // namespace kuis
