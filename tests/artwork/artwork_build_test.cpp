// The game's movie and its source: the committed artwork/kuis.json is what
// tools/artwork/build_movie.py makes of artwork/source/, every question's
// declared answer is its catalogue row's right side, and the builder refuses
// a broken source with a message that says where.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "content/question_catalogue.h"
#include "support/temp_dir.h"

namespace kuis {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The folders hang off KUIS_SOURCE_DIR, fixed when the test is compiled, so the tests find the
// sources from any working directory.
const fs::path kSourceDir = fs::path(KUIS_SOURCE_DIR) / "artwork" / "source";
const fs::path kSoundsDir = fs::path(KUIS_SOURCE_DIR) / "artwork" / "sounds";
const fs::path kBuilder = fs::path(KUIS_SOURCE_DIR) / "tools" / "artwork" / "build_movie.py";

// Binary mode keeps the bytes as they are, which the byte-for-byte comparison needs. A file that
// cannot be opened gives an empty string and no error.
std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// A missing or malformed file makes json::parse throw, which fails the test that asked for it.
json readJson(const fs::path& path) {
  return json::parse(readFile(path));
}

// The stream is a temporary, so the file is flushed and closed when the statement ends; the
// builder, a separate process, then reads it whole.
void writeJson(const fs::path& path, const json& value) {
  std::ofstream(path) << value.dump(1);
}

struct BuildResult {
  int status = -1;
  std::string errors;
};

// Runs the builder on a source folder; the movie goes to out.
BuildResult build(const fs::path& source, const fs::path& out, const fs::path& errors) {
  // The single quotes let the paths hold spaces. Only standard error is redirected to the errors
  // file, and that is where the expected complaints are looked for.
  const std::string command = "python3 '" + kBuilder.string() + "' --source '" + source.string() +
                              "' --sounds '" + kSoundsDir.string() + "' --out '" + out.string() +
                              "' 2> '" + errors.string() + "'";
  // On POSIX this is the raw wait status, not the exit code: an exit with 1 commonly shows as 256.
  // Tests should therefore compare it with zero only.
  const int status = std::system(command.c_str());
  return {status, readFile(errors)};
}

TEST(ArtworkBuild, CommittedMovieIsWhatTheSourceBuilds) {
  testing::TempDir dir;
  const fs::path built = dir.path() / "kuis.json";
  const BuildResult result = build(kSourceDir, built, dir.path() / "errors.txt");
  // Stops here on a failed build, so that the builder's own complaint is shown rather than a
  // difference from a movie that was not made.
  ASSERT_EQ(result.status, 0) << result.errors;
  // Byte for byte: the builder is deterministic, so any difference is a
  // source edited without `make artwork`, or a movie edited by hand.
  EXPECT_TRUE(readFile(built) == readFile(KUIS_DEFAULT_MOVIE))
      << "artwork/kuis.json differs from what artwork/source/ builds; run `make artwork`";
}

TEST(ArtworkBuild, EachDeclaredAnswerIsTheCataloguesRightSide) {
  const json questions = readJson(kSourceDir / "questions.json");
  // Checked first because at(n - 1) below throws when the list is too short.
  ASSERT_EQ(questions.size(), static_cast<std::size_t>(QuestionCatalogue::kQuestionCount));
  for (int n = 1; n <= QuestionCatalogue::kQuestionCount; ++n) {
    const json& question = questions.at(n - 1);
    SCOPED_TRACE("question " + std::to_string(n) + ": " + question.at("text").get<std::string>() +
                 " (" + question.at("gloss").get<std::string>() + ")");
    // Questions count from 1 and the array from 0: question 7 is element 6 and must itself carry
    // "n" 7.
    EXPECT_EQ(question.at("n").get<int>(), n);
    const QuestionRecord* record = questionCatalogue().record(n);
    ASSERT_NE(record, nullptr);
    // The catalogue's side is turned into the source's spelling: Yes becomes "yes" and any other
    // value "no".
    EXPECT_EQ(question.at("answer").get<std::string>(),
              record->correctSide == CorrectSide::Yes ? "yes" : "no");
  }
}

// One way to spoil the source. breakIt edits the three parsed files in memory, and what becomes
// the test's name, so it must be unique and hold no spaces or punctuation.
struct BrokenSource {
  const char* what;
  std::function<void(json& questions, json& layouts, json& drawings)> breakIt;
  const char* message;  // a part of the builder's complaint
};

class ArtworkBuildRefuses : public ::testing::TestWithParam<BrokenSource> {};

TEST_P(ArtworkBuildRefuses, NamingTheFaultAndWhereItIs) {
  testing::TempDir dir;
  // Each case reads the committed files anew, so one case's damage cannot reach another.
  json questions = readJson(kSourceDir / "questions.json");
  json layouts = readJson(kSourceDir / "layouts.json");
  json drawings = readJson(kSourceDir / "drawings.json");
  GetParam().breakIt(questions, layouts, drawings);
  writeJson(dir.path() / "questions.json", questions);
  writeJson(dir.path() / "layouts.json", layouts);
  writeJson(dir.path() / "drawings.json", drawings);
  // Copied unchanged, so that a refusal comes from the three files that a case may edit.
  fs::copy_file(kSourceDir / "game_over.json", dir.path() / "game_over.json");

  // The folder is new and holds no kuis.json before the run, so one found afterwards can only have
  // been written by the builder.
  const fs::path out = dir.path() / "kuis.json";
  const BuildResult result = build(dir.path(), out, dir.path() / "errors.txt");
  EXPECT_NE(result.status, 0);
  // A part of the message is enough, so text that the builder puts before or after it does not
  // matter.
  EXPECT_NE(result.errors.find(GetParam().message), std::string::npos) << result.errors;
  EXPECT_FALSE(fs::exists(out)) << "a refused source must write no movie";
}

// The messages count questions from 1 while the edits use array indexes, so q[6] is reported as
// question 7. Erasing index 80 drops the last of 81, and swapping q[3] and q[4] puts "n" 5 in
// fourth place.
INSTANTIATE_TEST_SUITE_P(
    Sources, ArtworkBuildRefuses,
    ::testing::Values(
        BrokenSource{"AnswerNotYesOrNo", [](json& q, json&, json&) { q[6]["answer"] = "ya"; },
                     "question 7: \"answer\" must be \"yes\" or \"no\""},
        BrokenSource{"QuestionMissing", [](json& q, json&, json&) { q.erase(80); },
                     "80 questions, expected 81"},
        BrokenSource{"QuestionsOutOfOrder", [](json& q, json&, json&) { std::swap(q[3], q[4]); },
                     "question 4: \"n\" is 5"},
        BrokenSource{"UnknownLayout", [](json& q, json&, json&) { q[9]["layout"] = "spiral"; },
                     "question 10: \"layout\": no template named \"spiral\""},
        BrokenSource{"UnknownDrawing",
                     [](json& q, json&, json&) { q[0]["picture"][0]["use"] = "unicorn"; },
                     "question 1: picture[0]: no drawing named \"unicorn\""},
        // A wall across the whole stage between the ball and the targets,
        // but for gaps at the sides too narrow for the ball.
        BrokenSource{"TargetBehindAWall",
                     [](json& q, json& layouts, json&) {
                       // Boxes are [x, y, w, h]: kotak1 covers x 14 to 254 and kotak2 226 to 466,
                       // both at y 560 to 594. They overlap by 28, so there is no way through the
                       // middle.
                       layouts["templates"]["wall"] = {{"kotak1", {14, 560, 240, 34}},
                                                       {"kotak2", {226, 560, 240, 34}}};
                       // Question 3 has to use the new template, since the expected message names
                       // both the question and the layout.
                       q[2]["layout"] = "wall";
                       q[2]["mirror"] = false;
                     },
                     "question 3: layout \"wall\": mc_yes cannot be reached"},
        BrokenSource{
            "TemplateWithoutAnObstacle",
            [](json&, json& layouts, json&) { layouts["templates"]["tangga"].erase("kotak2"); },
            "layouts.json: template \"tangga\": kotak2: must be [x, y, w, h]"},
        BrokenSource{"PlankAgainstTheSide",
                     [](json&, json& layouts, json&) {
                       // The plank ends at x 290 + 190 = 480, too near the right side for the 14
                       // that must stay clear.
                       layouts["templates"]["tangga"]["kotak2"] = {290, 625, 190, 34};
                     },
                     "template \"tangga\": kotak2: must keep 14 clear of the stage's sides"},
        BrokenSource{"LinesThatAreNotTheText",
                     [](json& q, json&, json&) {
                       // These lines join to "Apakah gajah lebih besar dari semut?". The case
                       // works only while question 7's text says something else.
                       q[6]["lines"] = {"Apakah gajah", "lebih besar dari semut?"};
                     },
                     "question 7: \"lines\" joined with spaces must give \"text\" exactly"},
        BrokenSource{
            "LineTooLongForTheCard",
            [](json& q, json&, json&) {
              // Text and lines change together so that they still join exactly; otherwise the
              // mismatch could be reported instead of the 46-character first line.
              q[6]["text"] = "Apakah gajah yang besar sekali itu lebih kecil dari semut?";
              q[6]["lines"] = {"Apakah gajah yang besar sekali itu lebih kecil", "dari semut?"};
            },
            "question 7: \"lines\": a line is too long for the card"},
        BrokenSource{"DrawingNotAList", [](json&, json&, json& d) { d["cat"] = "a cat"; },
                     "drawings.json: cat: expected a list of shapes"}),
    [](const ::testing::TestParamInfo<BrokenSource>& info) { return info.param.what; });

// The game-over notes: each must be there, and fit where the overlay puts it.
TEST(ArtworkBuild, RefusesGameOverNotesItCannotPlace) {
  struct Case {
    const char* what;
    std::function<void(json&)> breakIt;
    const char* message;
  };
  const std::vector<Case> cases = {
      {"a note missing", [](json& notes) { notes.erase("timeOut"); },
       "game_over.json: timeOut: must be a non-empty string"},
      {"a note too long for its tag",
       [](json& notes) { notes["wrongAnswer"] = "Jawabanmu salah sekali!"; },
       "game_over.json: wrongAnswer: \"Jawabanmu salah sekali!\" is too long for the tag"},
      {"a new best too long for its ribbon",
       [](json& notes) { notes["newBest"] = "Skor terbaik yang baru!"; },
       "game_over.json: newBest: \"Skor terbaik yang baru!\" is too long for the ribbon"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new folder for each case, so a movie written in one cannot be mistaken for the output of
    // the next.
    testing::TempDir dir;
    // The other three files stay as committed, which leaves the edited note as the only fault.
    for (const char* name : {"questions.json", "layouts.json", "drawings.json"}) {
      fs::copy_file(kSourceDir / name, dir.path() / name);
    }
    json notes = readJson(kSourceDir / "game_over.json");
    c.breakIt(notes);
    writeJson(dir.path() / "game_over.json", notes);
    const fs::path out = dir.path() / "kuis.json";
    const BuildResult result = build(dir.path(), out, dir.path() / "errors.txt");
    // These are EXPECTs, so a failing case does not keep the later ones from running.
    EXPECT_NE(result.status, 0);
    EXPECT_NE(result.errors.find(c.message), std::string::npos) << result.errors;
    EXPECT_FALSE(fs::exists(out));
  }
}

}  // namespace
}  // namespace kuis
