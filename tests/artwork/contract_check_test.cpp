// The contract check: the contract movie passes, and copies of it with one
// thing broken each report that breach, and only breaches of that kind.
#include "sim/contract_check.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/contract_movie.h"
#include "support/temp_dir.h"

namespace kuis::sim {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The count returned by the check and the lines it printed are kept apart, so that a test can hold
// one against the other.
struct CheckResult {
  int count = 0;
  std::vector<std::string> lines;
};

// Runs checkContract with an in-memory stream and splits what it wrote into lines. A newline at
// the very end adds no empty line, but a blank line in between would count as one.
CheckResult check(const fs::path& movie) {
  std::ostringstream out;
  CheckResult result;
  result.count = checkContract(movie, out);
  std::istringstream in(out.str());
  for (std::string line; std::getline(in, line);) result.lines.push_back(line);
  return result;
}

std::string joined(const std::vector<std::string>& lines) {
  std::string all;
  for (const auto& line : lines) all += "  " + line + "\n";
  return all;
}

// The placements of that name whose run covers frame (every one when frame is 0).
std::vector<json*> placements(json& movie, const std::string& name, int frame = 0) {
  // The pointers lead into the movie's own array, so edits through them change the movie. Adding
  // or erasing placements can leave them dangling.
  std::vector<json*> found;
  for (json& p : movie["placements"]) {
    if (p.value("name", "") != name) continue;
    // Both ends of a run are included: frames 81-700 cover 700 but not 701.
    const int first = p["frames"][0], last = p["frames"][1];
    if (frame == 0 || (first <= frame && frame <= last)) found.push_back(&p);
  }
  return found;
}

// Throws when the name is absent or placed more than once on the frame, so a change in the
// contract movie fails the case loudly instead of letting it edit the wrong object. The reference
// lasts only until the placements array changes.
json& onlyPlacement(json& movie, const std::string& name, int frame) {
  auto found = placements(movie, name, frame);
  if (found.size() != 1) {
    throw std::runtime_error(name + " is not placed once on frame " + std::to_string(frame));
  }
  return *found.front();
}

// Erasing invalidates the iterator, so the loop goes on from the one erase returns and steps
// forward only when nothing was removed. All matches go, neighbours included.
void eraseIf(json& array, const std::function<bool(const json&)>& match) {
  for (auto it = array.begin(); it != array.end();) {
    it = match(*it) ? array.erase(it) : it + 1;
  }
}

// Items without a name count as "", so they stay unless the name asked for is empty too.
void eraseNamed(json& array, const std::string& name) {
  eraseIf(array, [&](const json& item) { return item.value("name", "") == name; });
}

// The contract movie is made once and shared by the tests of this suite. They must treat movie_
// and original_ as read-only and get changed movies from brokenCopy.
class ContractCheck : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The folder comes first because writeMovie below needs its path.
    dir_ = new kuis::testing::TempDir;
    movie_ = kuis::testing::contractMovieJson();
    original_ = kuis::testing::writeMovie(dir_->path() / "original", movie_);
  }
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }

  // Writes a copy of the contract movie, changed by breakIt, with its sound
  // files, and returns its path.
  static fs::path brokenCopy(const std::string& name, const std::function<void(json&)>& breakIt) {
    // A deep copy: whatever breakIt does, the shared movie stays whole for the next case.
    json broken = movie_;
    breakIt(broken);
    // Each name gets its own folder under dir_, so names must differ if the copies are not to be
    // written over each other.
    return kuis::testing::writeMovie(dir_->path() / name, broken);
  }

  static inline kuis::testing::TempDir* dir_ = nullptr;
  static inline fs::path original_;
  static inline json movie_;
};

TEST_F(ContractCheck, ContractMoviePasses) {
  const CheckResult result = check(original_);
  EXPECT_EQ(result.count, 0) << joined(result.lines);
  EXPECT_TRUE(result.lines.empty()) << joined(result.lines);
}

TEST_F(ContractCheck, MovieThatDoesNotLoadIsOneBreach) {
  // A frame count of 0 stops the movie at loading, so the failure is expected as a single breach
  // rather than a list of everything absent.
  const fs::path broken = brokenCopy("unloadable", [](json& m) { m["stage"]["frameCount"] = 0; });
  const CheckResult result = check(broken);
  EXPECT_EQ(result.count, 1);
  // Must stop the test on a wrong size, since lines[0] is read next.
  ASSERT_EQ(result.lines.size(), 1u);
  EXPECT_NE(result.lines[0].find("frameCount"), std::string::npos) << result.lines[0];
}

// One broken movie and what the check should say of it. The expected line is itself held against
// allowed, so one of those parts must match it too.
struct BreakCase {
  const char* name;
  std::function<void(json&)> breakIt;
  std::string expected;              // a line that must be reported
  std::vector<std::string> allowed;  // every line reported must hold one of these
};

// Frames used below: question 7's block is frames 171-185, question 9's
// 201-215, question 12's 246-260.
std::vector<BreakCase> breakCases() {
  // A transition label may stand strictly inside its question's block: for question 7, frames
  // 171-185, that leaves 172-184.
  return {
      {"missing label",
       [](json& m) { eraseNamed(m["labels"], "j7a"); },
       "question 7: label \"j7a\": missing (expected on frames 172-184)",
       {"label \"j7a\""}},
      {"transition label on the block's last frame",
       [](json& m) {
         // Frame 260 ends question 12's block, one past the last frame allowed, so this tests the
         // upper edge of the range.
         for (json& l : m["labels"]) {
           if (l["name"] == "j12a") l["frame"] = 260;
         }
       },
       "frame 260: label \"j12a\": expected on frames 247-259",
       {"j12a"}},
      {"question label in the wrong section",
       [](json& m) {
         // The menu section takes frame 81, where the first question's label stands.
         m["sections"] = json::array({{{"name", "menu"}, {"first", 76}, {"last", 81}},
                                      {{"name", "kuis"}, {"first", 82}, {"last", 1295}}});
         // The label's own section has to follow the new boundary, so that label and section list
         // agree and only the choice of section is wrong.
         for (json& l : m["labels"]) {
           if (l["name"] == "1a") l["section"] = "menu";
         }
       },
       "frame 81: label \"1a\": in section \"menu\", expected section \"kuis\"",
       {"label \"1a\"", "section \"kuis\""}},
      {"missing menu button of one question",
       [](json& m) { eraseNamed(m["placements"], "btn_menu12a"); },
       "frame 246: btn_menu12a: missing",
       {"btn_menu12a"}},
      {"missing obstacle on one question's frame",
       [](json& m) {
         // Taken by value: the array is changed below, which would leave a reference dangling, and
         // the untouched copy is what eraseIf compares with.
         const json kotak = onlyPlacement(m, "kotak2", 201);
         const int first = kotak["frames"][0], last = kotak["frames"][1];
         // Keep the object on the frames around question 9's first frame only.
         json before = kotak, after = kotak;
         // The run is split around frame 201: a run of 150-260, say, becomes 150-200 and 202-260.
         before["frames"] = {first, 200};
         after["frames"] = {202, last};
         eraseIf(m["placements"], [&](const json& p) { return p == kotak; });
         // A run that begins at 201 has no earlier part; without this test a backward run 201-200
         // would be added. The next line does the same for a run that ends at 201.
         if (first <= 200) m["placements"].push_back(before);
         if (202 <= last) m["placements"].push_back(after);
       },
       "frame 201: kotak2: missing",
       {"kotak2: missing"}},
      {"score text ending before the last question",
       [](json& m) { onlyPlacement(m, "text_skor", 81)["frames"][1] = 700; },
       "frame 701: text_skor: the object on frames 81-700 ends; expected one object over frames "
       "81-1295",
       {"text_skor"}},
      {"ball placed on the menu frame too",
       [](json& m) { onlyPlacement(m, "bola", 81)["frames"][0] = 76; },
       "frame 76: bola: placed on frames 76-1295, must begin after the menu frame 76",
       {"bola: placed on frames 76-1295"}},
      {"play button not on the menu frame",
       [](json& m) {
         // Both ends move to 77, so the button still exists but misses the menu frame by one.
         onlyPlacement(m, "btn_play", 76)["frames"] = {77, 77};
       },
       "frame 76: btn_play: missing (placed on frames 77-77)",
       {"btn_play"}},
      {"game-over button of the wrong kind",
       [](json& m) { onlyPlacement(m, "btn_menuakhir", 81)["kind"] = "clip"; },
       "btn_menuakhir: is a clip, expected a button",
       {"btn_menuakhir"}},
      {"ball without its drag picture",
       [](json& m) { onlyPlacement(m, "bola", 81)["named"].erase("satu"); },
       "bola: no picture named \"satu\"",
       {"bola: no picture named \"satu\""}},
      {"target without its hit picture",
       [](json& m) { onlyPlacement(m, "mc_no", 246)["named"].erase("no"); },
       "mc_no: no picture named \"no\"",
       {"mc_no: no picture named \"no\""}},
      {"missing sound",
       [](json& m) { eraseNamed(m["sounds"], "tring"); },
       "sound \"tring\": missing",
       {"sound \"tring\""}},
      {"missing interstitial class",
       [](json& m) { eraseNamed(m["classes"], "iklan3"); },
       "class \"iklan3\": missing",
       {"class \"iklan3\""}},
      {"banner never placed",
       [](json& m) {
         // The class stays in the movie's list of classes; only its uses go, which sets this case
         // apart from the missing class above.
         for (json& p : m["placements"]) p.erase("class");
       },
       "class \"iklan2\": placed on no frame",
       {"class \"iklan2\""}},
      {"obstacle on the ball's start",
       [](json& m) {
         // Both references stay valid because this case changes fields and never adds or removes a
         // placement.
         const json& ball = onlyPlacement(m, "bola", 81);
         json& kotak = onlyPlacement(m, "kotak1", 201);
         kotak["x"] = ball["x"];
         kotak["y"] = ball["y"];
         // With the ball's own position, this makes a 10 by 10 box centred on the ball's origin.
         kotak["bounds"] = {-5, -5, 10, 10};
         // Without tweens, the placement is described by the position and bounds set here alone.
         kotak.erase("tweens");
       },
       "question 9: the ball's start overlaps kotak1",
       {"the ball's start overlaps kotak1"}},
      {"ball drawn below the targets",
       [](json& m) { onlyPlacement(m, "bola", 81)["depth"] = -1000; },
       "question 1: bola (depth -1000) is not above mc_yes",
       {"is not above", "covers the ball's start"}},
      {"unreachable targets",
       [](json& m) {
         // A wall across the stage just above the ball's start cuts it off
         // from both targets, which lie above it.
         const json& ball = onlyPlacement(m, "bola", 81);
         // Bounds are relative to the origin: with y 500 and a top bound of -20, the ball's top is
         // at 480.
         const double ballTop = ball["y"].get<double>() + ball["bounds"][1].get<double>();
         json& kotak = onlyPlacement(m, "kotak1", 201);
         kotak["x"] = 0;
         // The wall is 10 high, so its lower edge ends kBallClearance + 1 above the ball. The
         // start itself stays clear and only the way up is shut. With a top of 480 and a clearance
         // of 4, the wall would span 465 to 475.
         kotak["y"] = ballTop - kBallClearance - 11;
         // As wide as the stage, so there is no gap at either side.
         kotak["bounds"] = {0, 0, m["stage"]["width"], 10};
         kotak.erase("tweens");
       },
       "question 9: mc_yes unreachable from the ball's start",
       {"unreachable from the ball's start"}},
      {"score text wider than its box",
       [](json& m) { onlyPlacement(m, "text_skor", 81)["text"] = "Skor kamu sekarang: 0 poin"; },
       "text_skor: text \"Skor kamu sekarang: 0 poin\" overflows its box",
       {"overflows its box"}},
      {"countdown box too small for the logic's digit",
       [](json& m) {
         json& timer = onlyPlacement(m, "text_waktutimer12a", 246);
         // Index 2 is the width. The text is emptied as well, so the "5" in the expected line
         // cannot come from the movie's own text.
         timer["bounds"][2] = 5;
         timer["text"] = "";
       },
       "frame 246: text_waktutimer12a: text \"5\" overflows its box",
       {"text_waktutimer12a"}},
      {"two-line text taller than its box",
       [](json& m) {
         json& best = onlyPlacement(m, "mc_best", 81);
         // Each line takes 20 * 1.2 = 24, so one would fit in the height of 40 and only the second
         // makes it overflow. The expected text stops at "(needs", leaving the measured size open.
         best["text"] = "0\n0";
         best["style"]["size"] = 20;
         best["style"]["lineHeight"] = 1.2;
         best["bounds"][3] = 40;  // two lines need 48
       },
       "mc_best: text \"0\\n0\" overflows its box (needs",
       {"mc_best"}},
  };
}

TEST_F(ContractCheck, ReportsEachKindOfBreach) {
  for (const BreakCase& c : breakCases()) {
    SCOPED_TRACE(c.name);
    std::string slug;
    // Turns the case's name into a folder name: "missing label" becomes "missing-label". The cast
    // matters because isalnum is undefined for negative char values.
    for (const char* p = c.name; *p; ++p)
      slug += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '-';
    const CheckResult result = check(brokenCopy(slug, c.breakIt));
    // The returned number must match the lines printed, whatever the breach.
    EXPECT_EQ(result.count, static_cast<int>(result.lines.size()));
    bool found = false;
    for (const std::string& line : result.lines) {
      // Any one line may hold the expected text, but each line must hold an allowed part, so a
      // break with side effects fails even when its own breach is found.
      found |= line.find(c.expected) != std::string::npos;
      bool allowed = false;
      for (const std::string& a : c.allowed) allowed |= line.find(a) != std::string::npos;
      EXPECT_TRUE(allowed) << "unexpected breach: " << line;
    }
    EXPECT_TRUE(found) << "expected \"" << c.expected << "\" among:\n" << joined(result.lines);
  }
}

// Runs the same check on the movie the game uses by default, outside the fixture because it needs
// no broken copy.
TEST(DefaultMovie, PassesTheContractCheck) {
  const CheckResult result = check(KUIS_DEFAULT_MOVIE);
  EXPECT_EQ(result.count, 0) << joined(result.lines);
}

}  // namespace
}  // namespace kuis::sim
