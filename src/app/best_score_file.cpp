#include "app/best_score_file.h"

namespace kuis {

namespace {

// Said once, with the first reason the best could not be stored.
constexpr std::string_view kKeptInMemory = "; the best score is kept until the app closes";

// The storage's message names the file as a rule; one that does not gets the
// name in front, so that no log line lacks it and none repeats it.
std::string named(std::string error) {
  if (error.starts_with(BestScoreFile::kFileName)) return error;
  return std::string(BestScoreFile::kFileName) + ": " + error;
}

}  // namespace

void BestScoreFile::logOnce(std::string line) {
  if (logged_.insert(line).second) log_.write(line);
}

void BestScoreFile::ensureExists() {
  if (storage_.exists(kFileName)) {
    log_.write("data sudah ada");
    return;
  }
  if (std::string error = storage_.create(kFileName, "0"); !error.empty()) {
    logOnce(named(std::move(error)));
  }
}

std::string BestScoreFile::readAll() {
  StorageRead read = storage_.read(kFileName);
  unreadable_ = read.unreadable;
  if (!read.bytes) {
    logOnce(named(std::move(read.error)));
    return remembered_.value_or("0");
  }
  remembered_ = *read.bytes;
  return std::move(*read.bytes);
}

void BestScoreFile::overwrite(std::string_view text) {
  remembered_ = std::string(text);
  if (unreadable_) {
    logOnce(std::string(kFileName) + ": not written over, as it could not be read" +
            std::string(kKeptInMemory));
    return;
  }
  if (std::string error = storage_.replace(kFileName, text); !error.empty()) {
    logOnce(named(std::move(error)) + std::string(kKeptInMemory));
  }
}

}  // namespace kuis
