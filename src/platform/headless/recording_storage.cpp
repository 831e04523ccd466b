/*
 * Forwards each write to the inner storage first, then records it if the returned error is empty;
 * the caller gets that error unchanged.
 */
#include "platform/headless/recording_storage.h"

#include <string>

namespace kuis {

std::string RecordingStorage::create(std::string_view name, std::string_view bytes) {
  std::string error = inner_.create(name, bytes);
  if (error.empty() && transcript_ != nullptr) {
    // The line carries the quoted bytes but not the name.
    transcript_->add(clock_.now(), "file create " + quoteText(std::string(bytes)));
  }
  return error;
}

std::string RecordingStorage::replace(std::string_view name, std::string_view bytes) {
  std::string error = inner_.replace(name, bytes);
  if (error.empty() && transcript_ != nullptr) {
    transcript_->add(clock_.now(), "file write " + quoteText(std::string(bytes)));
  }
  return error;
}

}  // namespace kuis
