// The commands as a user meets them, each run as its own process: kuis,
// kuis-sim and kuis-shot give the exit status their help promises and say
// what is wrong in a line of their own (with a pointer to --help for bad
// usage), and `make play`'s script plays the headless game when no window
// can open.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/contract_movie.h"
#include "support/temp_dir.h"

namespace kuis::testing {
namespace {

namespace fs = std::filesystem;

// What one finished command leaves behind: its exit status and the full text of both streams. The
// status stays -1 unless the shell exited normally, and no case expects -1, so a run that ended
// any other way cannot pass for an expected one.
struct Outcome {
  int status = -1;
  std::string out, err;
};

// Reads the whole file byte for byte. A file that cannot be opened gives an empty string, not an
// error, so a missing stream file looks the same as a command that printed nothing.
std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Runs a shell command with the given standard input; both streams are kept apart.
Outcome runCommand(const std::string& command, const std::string& input = "") {
  // The files in, out and err belong to this one call. Their contents are copied into the outcome
  // before the return, so the caller never needs the directory.
  TempDir io;
  // The stream is a temporary, closed and flushed at the end of this statement. The input is
  // therefore complete on disk before the shell below opens it.
  std::ofstream(io.path() / "in", std::ios::binary) << input;
  // The parentheses make the redirections hold for the whole command, even one made of several
  // parts. "X=1 prog" becomes "(X=1 prog) <'.../in' >'.../out' 2>'.../err'". The quotes keep a
  // path with spaces in one piece.
  const std::string line = "(" + command + ") <'" + (io.path() / "in").string() + "' >'" +
                           (io.path() / "out").string() + "' 2>'" + (io.path() / "err").string() +
                           "'";
  // system() waits for the shell to end, so both output files are finished when they are read
  // below. It returns a wait status, not the exit code, hence the WIFEXITED and WEXITSTATUS
  // macros.
  const int raw = std::system(line.c_str());
  Outcome outcome;
  outcome.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  outcome.out = readFile(io.path() / "out");
  outcome.err = readFile(io.path() / "err");
  return outcome;
}

// Replaces every occurrence in place, from left to right. The text to look for must not be empty:
// an empty one is found at every position, and the loop would never end.
void replaceAll(std::string& text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at)) {
    text.replace(at, from.size(), to);
    // Goes on after the inserted text, so a replacement that itself contains the searched text is
    // not replaced again. Turning "a" into "aa" would otherwise never finish.
    at += to.size();
  }
}

// An X display that nothing serves. On a machine with a graphics card SDL
// could open the game full screen on the console instead of failing, so
// there only X is asked for.
std::string unreachableDisplay() {
  // Used as a prefix: env takes assignments before the program's name, so "{nodisplay} {kuis}"
  // becomes "env -u ... DISPLAY=:4242 XDG_DATA_HOME='...' .../kuis". The -u options drop what the
  // tester's own session has set. The expected message in KuisWithNoDisplayToOpenOn repeats both
  // DISPLAY=:4242 and the unset WAYLAND_DISPLAY, so change them together.
  std::string env = "env -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR -u SDL_VIDEODRIVER DISPLAY=:4242";
  // With an error code passed in, a machine without /dev/dri gives an empty iteration instead of
  // an exception, and the prefix stays as it is.
  std::error_code error;
  for (const auto& entry : fs::directory_iterator("/dev/dri", error)) {
    // An entry such as card0 counts; one such as renderD128 does not. One match is enough, so the
    // loop stops there and the assignment is added once.
    if (entry.path().filename().string().starts_with("card")) {
      // This does not clash with the -u SDL_VIDEODRIVER above: env removes variables first and
      // applies the assignments afterwards.
      env += " SDL_VIDEODRIVER=x11";
      break;
    }
  }
  return env;
}

// The files the commands are given, made once for the program.
struct Files {
  // Writes the good movie, then one with a single label taken out. Each gets a folder of its own
  // because the writers are told only the folder, not a file name; the paths they return are what
  // {movie} and {broken} expand to.
  Files() {
    fs::create_directories(dir.path() / "good");
    movie = writeContractMovie(dir.path() / "good").string();
    nlohmann::json broken = contractMovieJson();
    auto& labels = broken["labels"];
    for (auto it = labels.begin(); it != labels.end(); ++it) {
      // Removes the first label named "j5a" and stops. The break is needed because erasing
      // invalidates the iterator. One missing label is also what CheckNamesEachBreach counts on
      // when it expects a breach "in 1 place".
      if ((*it)["name"] == "j5a") {
        labels.erase(it);
        break;
      }
    }
    fs::create_directories(dir.path() / "broken");
    brokenMovie = writeMovie(dir.path() / "broken", broken).string();
    // Serves as XDG_DATA_HOME for kuis and for the play script, which keeps the tests out of the
    // user's own data folder.
    fs::create_directories(dir.path() / "data");
  }
  // Owns the folder that both paths below point into, so the paths are of use only as long as this
  // object lives.
  TempDir dir;
  std::string movie, brokenMovie;
};

// The files are written at the first call, which comes from expand() while a test runs, and not
// when the cases are listed. The static object then lives to the end of the program, so later
// tests share the same paths.
const Files& files() {
  static const Files made;
  return made;
}

// {kuis}, {sim}, {shot}, {movie}, {broken}, {dir}, {demo} and {nodisplay}
// stand for the programs, the contract movie, a copy of it without the label
// "j5a", a directory, the make-play scenario and an unreachable display.
std::string expand(std::string text) {
  // Commands and expected messages both pass through here, so a path in a message is compared with
  // the very path the command was given. Text in braces that is not listed here stays as it is.
  const std::string bin = KUIS_BINARY_DIR;
  replaceAll(text, "{kuis}",
             "XDG_DATA_HOME='" + (files().dir.path() / "data").string() + "' " + bin +
                 "/src/platform/sdl/kuis");
  replaceAll(text, "{sim}", bin + "/tools/sim/kuis-sim");
  replaceAll(text, "{shot}", bin + "/tools/shot/kuis-shot");
  replaceAll(text, "{movie}", files().movie);
  replaceAll(text, "{broken}", files().brokenMovie);
  replaceAll(text, "{dir}", files().dir.path().string());
  replaceAll(text, "{demo}", std::string(KUIS_SOURCE_DIR) + "/scripts/demo.scenario");
  replaceAll(text, "{nodisplay}", unreachableDisplay());
  return text;
}

// One run and what it must give. The cases fill the fields by position, so a new field belongs at
// the end, with a default. The name becomes part of the test's name: letters and digits only, and
// no two alike.
struct CommandCase {
  const char* name;
  std::string command;  // with the stand-ins of expand()
  std::string input;    // standard input
  int status;
  // Each part is expanded and then searched for on its own, so their order does not matter. An
  // empty list checks nothing; it does not ask for an empty stream.
  std::vector<std::string> out, err;    // parts each stream must hold
  // An empty string here is a real demand: standard error must be empty. Only "-" leaves the whole
  // unchecked.
  std::string errWhole = "-";           // the whole of standard error, unless "-"
  std::vector<std::string> never = {};  // in neither stream
};

// Bad usage ends with this pointer. Cases that append it to errWhole prove that the message is one
// line, the pointer one more, and nothing else follows.
const std::string kSimHelp = "Try 'kuis-sim --help' for more.\n";
const std::string kShotHelp = "Try 'kuis-shot --help' for more.\n";

class Command : public ::testing::TestWithParam<CommandCase> {};

// The checks are EXPECTs, so one run reports every mismatch at once, and the failure texts carry
// the command's real output.
TEST_P(Command, ExitsAsItsHelpSaysWithAPlainMessage) {
  const CommandCase& c = GetParam();
  const Outcome run = runCommand(expand(c.command), c.input);
  EXPECT_EQ(run.status, c.status) << run.err;
  for (const std::string& part : c.out) {
    EXPECT_NE(run.out.find(expand(part)), std::string::npos) << part << " not in\n" << run.out;
  }
  for (const std::string& part : c.err) {
    EXPECT_NE(run.err.find(expand(part)), std::string::npos) << part << " not in\n" << run.err;
  }
  if (c.errWhole != "-") {
    EXPECT_EQ(run.err, expand(c.errWhole));
  }
  for (const std::string& part : c.never) {
    EXPECT_EQ((run.out + run.err).find(part), std::string::npos) << part << " in\n"
                                                                 << run.out << run.err;
  }
}

// The statuses are each program's own: a missing movie gives 2 from kuis-sim but 1 from kuis-shot,
// a wrong scenario line gives 1, bad usage 2, and kuis without a window 3. Numbers come back as
// typed, such as 1.50, so a message that reformats them fails. The figures of the contract movie
// are written out here: its 1295 frames appear in the --check summary and again in
// ShotFramePastTheEnd, which asks for 1296, the first frame too many. A change to that movie means
// changing these too.
INSTANTIATE_TEST_SUITE_P(
    Cases, Command,
    ::testing::Values(
        // kuis
        CommandCase{"KuisWithNoDisplayToOpenOn",
                    "{nodisplay} {kuis}",
                    "",
                    3,
                    {},
                    {"kuis: cannot open the window: SDL started no video driver (",
                     "DISPLAY=:4242, WAYLAND_DISPLAY not set)"},
                    "-",
                    {"XDG_RUNTIME_DIR", "neither"}},
        // kuis-sim --check
        CommandCase{"CheckOfAGoodMovieSumsUpWhatItChecked",
                    "{sim} --check --movie {movie}",
                    "",
                    0,
                    {"{movie} keeps the screen contract: 1295 frames, 163 labels, 179 named "
                     "objects with 6 named pictures, 3 sounds, 2 ad classes, 162 ways for the "
                     "ball to a target, "},
                    {},
                    ""},
        CommandCase{"CheckNamesEachBreach",
                    "{sim} --check --movie {broken}",
                    "",
                    1,
                    {"question 5: label \"j5a\": missing"},
                    {},
                    "kuis-sim: {broken} breaks the screen contract in 1 place\n"},
        CommandCase{"CheckOfAMissingMovie",
                    "{sim} --check --movie /no/such/movie.json",
                    "",
                    2,
                    {},
                    {"kuis-sim: cannot load the movie: ", "/no/such/movie.json"}},
        CommandCase{"CheckOfADirectory",
                    "{sim} --check --movie {dir}",
                    "",
                    2,
                    {},
                    {"kuis-sim: cannot load the movie: "}},
        // kuis-sim scenarios
        CommandCase{"ScenarioOnAMissingMovie",
                    "{sim} --movie /no/such/movie.json -",
                    "until depan\n",
                    2,
                    {},
                    {"kuis-sim: cannot load the movie: "}},
        CommandCase{"MissingScenario",
                    "{sim} --movie {movie} /no/such.scenario",
                    "",
                    2,
                    {},
                    {},
                    "kuis-sim: cannot read the scenario /no/such.scenario\n"},
        CommandCase{"DrawOutOfRangeAsWritten",
                    "{sim} --movie {movie} -",
                    "draw 1.5\n",
                    1,
                    {},
                    {},
                    "kuis-sim: <stdin>:1: draw: U 1.5 is not in [0, 1)\n"},
        CommandCase{"UnknownAdsModeListsEveryForm",
                    "{sim} --movie {movie} -",
                    "ads sometimes\n",
                    1,
                    {},
                    {},
                    "kuis-sim: <stdin>:1: ads: unknown mode \"sometimes\"; expected unsupported, "
                    "ready MS, never or failing\n"},
        CommandCase{"FailingAdsAccepted",
                    "{sim} --movie {movie} -",
                    "ads failing\nuntil depan\n",
                    0,
                    {"frame 76 depan"},
                    {},
                    ""},
        CommandCase{"NarrateTellsTheGame",
                    "{sim} --narrate --movie {movie} {demo}",
                    "",
                    0,
                    {"question 1: \"Soal 1a\"", "on the clock: right, 3 points; score 3",
                     "Game over: score 4, best 4 (a new best)", "hasil.txt now holds \"4\""},
                    {},
                    "",
                    {"picture bola", "print "}},
        // kuis-sim usage: one line and a pointer to --help
        CommandCase{"NoScenario",
                    "{sim}",
                    "",
                    2,
                    {},
                    {},
                    "kuis-sim: missing SCENARIO (a file, or - for standard input)\n" + kSimHelp},
        CommandCase{"UnknownOption",
                    "{sim} --frobnicate",
                    "",
                    2,
                    {},
                    {},
                    "kuis-sim: unknown option --frobnicate\n" + kSimHelp},
        CommandCase{"AccuracyBoundsAsWritten",
                    "{sim} --bot 5 --accuracy 1.50",
                    "",
                    2,
                    {},
                    {},
                    "kuis-sim: --accuracy 1.50: expected a number from 0 to 1\n" + kSimHelp},
        CommandCase{"ReactionBoundAsWritten",
                    "{sim} --bot 5 --reaction -0.5",
                    "",
                    2,
                    {},
                    {},
                    "kuis-sim: --reaction -0.5: expected a number above 0\n" + kSimHelp},
        CommandCase{
            "BotNotANumber", "{sim} --bot x", "", 2, {}, {"kuis-sim: --bot x: "}, "-", {"usage:"}},
        CommandCase{"NarrateIsForScenarios",
                    "{sim} --bot 5 --narrate",
                    "",
                    2,
                    {},
                    {},
                    "kuis-sim: --narrate is for scenarios only\n" + kSimHelp},
        CommandCase{"SimHelp", "{sim} --help", "", 0, {"usage: kuis-sim", "--narrate"}, {}, ""},
        // kuis-shot
        CommandCase{"ShotWithoutOutput",
                    "{shot} 81",
                    "",
                    2,
                    {},
                    {},
                    "kuis-shot: want FRAME and OUT.png\n" + kShotHelp},
        CommandCase{"ShotFrameNotANumber",
                    "{shot} first out.png --movie {movie}",
                    "",
                    2,
                    {},
                    {},
                    "kuis-shot: FRAME first: neither a frame number nor a label of the movie\n" +
                        kShotHelp},
        CommandCase{"ShotFramePastTheEnd",
                    "{shot} 1296 /tmp/x.png --movie {movie}",
                    "",
                    2,
                    {},
                    {},
                    "kuis-shot: FRAME must lie in 1 to 1295, not 1296\n" + kShotHelp},
        CommandCase{"ShotBadSize",
                    "{shot} 81 /tmp/x.png --size 100 --movie {movie}",
                    "",
                    2,
                    {},
                    {"kuis-shot: --size wants WxH"}},
        CommandCase{"ShotPositionWithoutY",
                    "{shot} 81 /tmp/x.png --position bola=240, --movie {movie}",
                    "",
                    2,
                    {},
                    {"kuis-shot: ", "--position bola wants X,Y"}},
        CommandCase{"ShotPositionFarOff",
                    "{shot} 81 /tmp/x.png --position bola=240,1e9 --movie {movie}",
                    "",
                    2,
                    {},
                    {"kuis-shot: ", "--position bola wants X,Y"}},
        CommandCase{
            "ShotLiveTextIsForSvg",
            "{shot} 1 /tmp/x.png --live-text loader_txt=0123456789% --movie {movie}",
            "",
            2,
            {},
            {},
            "kuis-shot: --live-text and --id-prefix are for an OUT ending in .svg\n" + kShotHelp},
        CommandCase{"ShotLiveTextNotATextField",
                    "{shot} 76 /tmp/x.svg --live-text btn_play=0123 --movie {movie}",
                    "",
                    2,
                    {},
                    {},
                    "kuis-shot: --live-text btn_play: no text field of that name on frame 76\n" +
                        kShotHelp},
        CommandCase{"ShotLiveTextLacksACharacter",
                    "{shot} 1 /tmp/x.svg --live-text loader_txt=0123456789 --movie {movie}",
                    "",
                    2,
                    {},
                    {"kuis-shot: --live-text loader_txt: its text \"0%\" has %"}},
        CommandCase{"ShotUnknownObject",
                    "{shot} 81 /tmp/x.png --hide nosuch --movie {movie}",
                    "",
                    1,
                    {},
                    {"kuis-shot: ", "nosuch"}},
        CommandCase{"ShotMissingMovie",
                    "{shot} 81 /tmp/x.png --movie /nonexistent/kuis.json",
                    "",
                    1,
                    {},
                    {"kuis-shot: ", "/nonexistent/kuis.json"}},
        CommandCase{"ShotIntoAMissingFolder",
                    "{shot} 81 /nonexistent/dir/x.png --movie {movie}",
                    "",
                    1,
                    {},
                    {},
                    "kuis-shot: cannot write /nonexistent/dir/x.png: No such file or directory "
                    "(there is no folder /nonexistent/dir)\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// `make play` with DISPLAY set but nothing serving it: kuis says why no
// window opened, the script says in one line that it plays headless instead,
// and the narrated game follows; the whole ends with status 0.
TEST(MakePlay, WithAnUnreachableDisplayPlaysTheHeadlessGame) {
  // Under the leak checker, its table of the suppressions it used would add
  // lines of its own.
  const Outcome run =
      runCommand(expand("LSAN_OPTIONS=\"${LSAN_OPTIONS:-}:print_suppressions=0\" {nodisplay} "
                        "XDG_DATA_HOME='" +
                        (files().dir.path() / "data").string() + "' " + KUIS_SOURCE_DIR +
                        "/scripts/play.sh " + KUIS_BINARY_DIR));
  // Status 0 although kuis itself gives 3 without a display: the script must not pass that failure
  // on once the headless game has played.
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.err.find("kuis: cannot open the window: SDL started no video driver"),
            std::string::npos)
      << run.err;
  // Both lines are searched for as one string, so they must follow each other directly. Together
  // with kuis's reason they make up the three lines counted below.
  EXPECT_NE(run.err.find("make play: no window could open, so here is a scripted game played "
                         "headless instead.\n"
                         "make play: the best score is kept in a temporary folder for this run.\n"),
            std::string::npos)
      << run.err;
  // Three lines: kuis's reason, the fallback and where the score goes.
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 3) << run.err;
  // These parts leave out the question's text and the score itself; NarrateTellsTheGame checks
  // such details, with score 4. The last one shows that the game ran through to the app's end.
  for (const char* part : {"question 1: ", "on the clock: right", "Game over: score ",
                           "hasil.txt now holds", "Exit: the app ends"}) {
    EXPECT_NE(run.out.find(part), std::string::npos) << part << " not in\n" << run.out;
  }
}

}  // namespace
}  // namespace kuis::testing
