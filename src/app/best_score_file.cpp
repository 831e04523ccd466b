#include "app/best_score_file.h"

namespace kuis {

namespace {

// The storage's message names the file as a rule; one that does not gets the
// name in front, so that no log line lacks it and none repeats it.
std::string named(std::string error) {
  if (error.starts_with(BestScoreFile::kFileName)) return error;
  return std::string(BestScoreFile::kFileName) + ": " + error;
}

}  // namespace

void BestScoreFile::ensureExists() {
  if (storage_.exists(kFileName)) {
    log_.write("data sudah ada");
    return;
  }
  if (std::string error = storage_.create(kFileName, "0"); !error.empty()) {
    log_.write(named(std::move(error)));
  }
}

std::string BestScoreFile::readAll() {
  StorageRead read = storage_.read(kFileName);
  if (!read.bytes) {
    log_.write(named(std::move(read.error)));
    return "0";
  }
  return std::move(*read.bytes);
}

void BestScoreFile::overwrite(std::string_view text) {
  if (std::string error = storage_.replace(kFileName, text); !error.empty()) {
    log_.write(named(std::move(error)));
  }
}

}  // namespace kuis
