// The debug log of the headless back end: each line becomes a "log" line of
// the transcript, when there is one.
#pragma once

#include <string>

#include "platform/core/scheduler.h"
#include "platform/headless/headless_backend.h"
#include "platform/interfaces/debug_log.h"

namespace kuis {

class RecordingLog final : public DebugLog {
 public:
  RecordingLog(const Scheduler& clock, Transcript* transcript)
      : clock_(clock), transcript_(transcript) {}

  void write(std::string_view line) override {
    if (transcript_ != nullptr) {
      transcript_->add(clock_.now(), "log " + quoteText(std::string(line)));
    }
  }

 private:
  const Scheduler& clock_;
  Transcript* transcript_;
};

}  // namespace kuis
