// What kuis-crash-soak makes of what a kill left: each outcome counted where
// it belongs, a kill before the writer's first write or between two writes
// apart from the others, and every state that loses or invents a best score,
// or undoes a write the storage said it made, a fault.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "crash_soak/crash_soak.h"

namespace kuis::crashsoak {
namespace {

struct JudgementCase {
  const char* name;
  std::optional<WriteInFlight> write;
  Text beforeLife, found;
  KillLeft left;
  const char* fault = "";
};

class KillJudgement : public ::testing::TestWithParam<JudgementCase> {};

TEST_P(KillJudgement, CountsTheKillWhereItBelongs) {
  const JudgementCase& c = GetParam();
  std::string fault;
  EXPECT_EQ(judgeKill(c.write, c.beforeLife, c.found, fault), c.left);
  EXPECT_EQ(fault, c.fault);
}

const WriteInFlight kReplacement{false, "5", "6", WriteEnd::InFlight};
const WriteInFlight kCreation{true, "5", "0", WriteEnd::InFlight};
const WriteInFlight kFirstCreation{true, std::nullopt, "0", WriteEnd::InFlight};
// Kills after the write had returned, before the next began.
const WriteInFlight kReplacementWritten{false, "5", "6", WriteEnd::Written};
const WriteInFlight kCreationWritten{true, "5", "0", WriteEnd::Written};
const WriteInFlight kReplacementFailed{false, "5", "6", WriteEnd::Failed};
const WriteInFlight kCreationFailed{true, "5", "0", WriteEnd::Failed};

INSTANTIATE_TEST_SUITE_P(
    Cases, KillJudgement,
    ::testing::Values(
        // Before the first write: counted apart, never as a new text.
        JudgementCase{"BeforeTheFirstWriteTheFileAsItWas", std::nullopt, "5", "5",
                      KillLeft::BeforeFirstWrite},
        JudgementCase{"BeforeTheFirstWriteNoFileAsBefore", std::nullopt, std::nullopt, std::nullopt,
                      KillLeft::BeforeFirstWrite},
        JudgementCase{"BeforeTheFirstWriteTheFileChanged", std::nullopt, "5", "", KillLeft::Fault,
                      "before the first write: hasil.txt holds \"\", not \"5\""},
        JudgementCase{"BeforeTheFirstWriteTheFileGone", std::nullopt, "5", std::nullopt,
                      KillLeft::Fault,
                      "before the first write: hasil.txt holds no file, not \"5\""},
        // In a replacement.
        JudgementCase{"ReplacementLeftTheNewText", kReplacement, "1", "6", KillLeft::NewText},
        JudgementCase{"ReplacementLeftTheOldText", kReplacement, "1", "5", KillLeft::OldText},
        JudgementCase{"ReplacementLeftNoFile", kReplacement, "1", std::nullopt, KillLeft::Fault,
                      "in a replacement from \"5\" to \"6\": hasil.txt holds no file"},
        JudgementCase{"ReplacementLeftAnEmptyFile", kReplacement, "1", "", KillLeft::Fault,
                      "in a replacement from \"5\" to \"6\": hasil.txt holds \"\""},
        // In a creation, which removed the file first.
        JudgementCase{"CreationLeftNoFile", kCreation, "1", std::nullopt, KillLeft::NoFile},
        JudgementCase{"CreationLeftTheNewFile", kCreation, "1", "0", KillLeft::NewText},
        JudgementCase{"FirstCreationLeftNoFile", kFirstCreation, std::nullopt, std::nullopt,
                      KillLeft::NoFile},
        JudgementCase{"CreationLeftAnEmptyFile", kFirstCreation, std::nullopt, "", KillLeft::Fault,
                      "in a creation from no file to \"0\": hasil.txt holds \"\""},
        // After a write that returned: written means written.
        JudgementCase{"WrittenReplacementLeftTheNewText", kReplacementWritten, "1", "6",
                      KillLeft::NewText},
        JudgementCase{"WrittenReplacementLeftTheOldText", kReplacementWritten, "1", "5",
                      KillLeft::Fault,
                      "after a replacement from \"5\" to \"6\" was written: hasil.txt holds "
                      "\"5\""},
        JudgementCase{"WrittenCreationLeftNoFile", kCreationWritten, "1", std::nullopt,
                      KillLeft::Fault,
                      "after a creation from \"5\" to \"0\" was written: hasil.txt holds no file"},
        // After one that failed: what a write in flight may leave.
        JudgementCase{"FailedReplacementLeftTheOldText", kReplacementFailed, "1", "5",
                      KillLeft::OldText},
        JudgementCase{"FailedCreationLeftNoFile", kCreationFailed, "1", std::nullopt,
                      KillLeft::NoFile},
        JudgementCase{"FailedReplacementLeftNoFile", kReplacementFailed, "1", std::nullopt,
                      KillLeft::Fault,
                      "in a replacement from \"5\" to \"6\": hasil.txt holds no file"}),
    [](const auto& info) { return std::string(info.param.name); });

// A short soak on the real file system: no fault, and each kill counted once
// for the write it came in (or after, or before any) and once for what it
// left.
TEST(CrashSoak, CountsEveryKillOnceEachWay) {
  Settings settings;
  settings.kills = 40;
  settings.maxDelayMs = 3;
  const Report report = runCrashSoak(settings);
  EXPECT_TRUE(report.faults.empty()) << report.faults.front();
  EXPECT_EQ(report.kills, 40);
  EXPECT_EQ(
      report.beforeFirstWrite + report.inCreation + report.inReplacement + report.betweenWrites,
      report.kills);
  EXPECT_EQ(report.beforeFirstWrite + report.noFile + report.oldText + report.newText,
            report.kills);
}

}  // namespace
}  // namespace kuis::crashsoak
