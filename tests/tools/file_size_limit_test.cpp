// Under a file-size limit (ulimit -f, here RLIMIT_FSIZE of 0 bytes) the first
// byte written to a file past it raises SIGXFSZ, which by default ends the
// process. The game and the tools that write the best-score file ignore it:
// the write fails with EFBIG and is reported as any failed write would be.
// Each program runs as its own process with the limit set.
#include <signal.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/contract_movie.h"
#include "support/temp_dir.h"
#include "tool_process.h"

namespace kuis::testing {
namespace {

namespace fs = std::filesystem;

constexpr const char* kTooLarge = "File too large";

ToolRun runLimited(const fs::path& program, std::vector<std::string> args,
                   const std::string& input = "") {
  ToolLaunch launch;
  launch.program = program;
  launch.args = std::move(args);
  launch.input = input;
  launch.fileSizeLimit = 0;
  return runTool(launch);
}

TEST(FileSizeLimit, KuisSimReportsTheFailedWriteAndPlaysOn) {
  TempDir dir;
  const fs::path movie = writeContractMovie(dir.path());
  const fs::path storage = dir.path() / "storage";
  fs::create_directory(storage);
  const ToolRun run = runLimited(builtProgram("tools/sim/kuis-sim"),
                                 {"--storage", storage.string(), "--movie", movie.string(), "-"},
                                 "until depan\nprint file\n");
  ASSERT_TRUE(run.exited) << "ended by signal " << run.signal << " (" << strsignal(run.signal)
                          << ")";
  EXPECT_EQ(run.status, 0) << run.err;
  // The start-up's creation failed, and the game reached the menu all the same.
  EXPECT_NE(run.out.find("hasil.txt: cannot write " + storage.string()), std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find(kTooLarge), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("print file none"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("frame 76 depan"), std::string::npos) << run.out;
}

TEST(FileSizeLimit, KuisCrashSoakSaysTheDirectoryTakesNoWrite) {
  TempDir dir;
  const ToolRun run = runLimited(builtProgram("tools/crash_soak/kuis-crash-soak"),
                                 {"--dir", dir.path().string(), "--kills", "1"});
  ASSERT_TRUE(run.exited) << "ended by signal " << run.signal << " (" << strsignal(run.signal)
                          << ")";
  EXPECT_EQ(run.status, 2) << run.err;
  EXPECT_EQ(run.err.rfind("kuis-crash-soak: cannot write in " + dir.path().string() +
                              ": hasil.txt: cannot write ",
                          0),
            0u)
      << run.err;
  EXPECT_NE(run.err.find(kTooLarge), std::string::npos) << run.err;
  EXPECT_EQ(run.out, "");
}

// The desktop game on SDL's window-less video driver: it logs the failed
// creation and goes on until closed (SIGTERM, as a desktop's close does).
TEST(FileSizeLimit, TheDesktopGameLogsTheFailedWriteAndRunsUntilClosed) {
  const fs::path program = builtProgram("src/platform/sdl/kuis");
  if (!fs::exists(program)) GTEST_SKIP() << program << " is not built here";
  TempDir data;
  ToolLaunch launch;
  launch.program = program;
  launch.env = {"XDG_DATA_HOME=" + data.path().string(), "SDL_VIDEODRIVER=dummy",
                "SDL_AUDIODRIVER=dummy"};
  launch.fileSizeLimit = 0;
  launch.terminateWhen = [](const std::string& err) {
    return err.find(kTooLarge) != std::string::npos;
  };
  const ToolRun run = runTool(launch);
  ASSERT_TRUE(run.exited) << "ended by signal " << run.signal << " (" << strsignal(run.signal)
                          << ")\n"
                          << run.err;
  EXPECT_EQ(run.status, 0) << run.err;
  const fs::path folder = data.path() / "Kuis" / "Kuis";
  EXPECT_NE(run.err.find("kuis: hasil.txt: cannot write " + folder.string()), std::string::npos)
      << run.err;
  EXPECT_FALSE(fs::exists(folder / "hasil.txt"));
}

}  // namespace
}  // namespace kuis::testing
