#include "app/best_score_file.h"

namespace kuis {

void BestScoreFile::ensureExists() {
  if (storage_.exists(kFileName)) {
    log_.write("data sudah ada");
    return;
  }
  if (std::string error = storage_.create(kFileName, "0"); !error.empty()) {
    log_.write(error);
  }
}

std::string BestScoreFile::readAll() {
  StorageRead read = storage_.read(kFileName);
  if (!read.bytes) {
    log_.write(read.error);
    return "0";
  }
  return std::move(*read.bytes);
}

void BestScoreFile::overwrite(std::string_view text) {
  if (std::string error = storage_.replace(kFileName, text); !error.empty()) {
    log_.write(error);
  }
}

}  // namespace kuis
