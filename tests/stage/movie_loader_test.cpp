// Reading movies: the fixture's content as the player and renderers see it,
// and one clear message for each kind of bad movie.
#include "platform/stage/movie_loader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <vector>

#include "stage_fixture.h"

namespace kuis {
namespace {

using testing::fixtureMovie;
using testing::stageData;

// The test takes no ownership of the movie: m stays valid only while something behind
// fixtureMovie() keeps it alive. The expected values are those of fixture.json, so a change to
// that file has to be matched here and in the other tests that call fixtureMovie().
TEST(MovieLoader, ReadsTheTimeline) {
  const Movie& m = *fixtureMovie();
  EXPECT_EQ(m.frameCount, 12);
  EXPECT_EQ(m.frameRate, 10);
  EXPECT_EQ(m.background, (Color{0x10, 0x20, 0x30, 255}));
  // ASSERT rather than EXPECT, because the next check dereferences the optional and must not run
  // when it is empty.
  ASSERT_TRUE(m.backdrop.has_value());
  EXPECT_EQ(*m.backdrop,
            (Backdrop{Color{0xa0, 0xc8, 0xf0, 255}, Color{0x30, 0x60, 0x20, 255}, 150, ""}));
  // The expected total is the size of the JSON file alone. The sounds and images it refers to are
  // not added in.
  EXPECT_EQ(m.totalBytes, std::filesystem::file_size(stageData("fixture.json")));
  EXPECT_EQ(m.directory, std::filesystem::path(stageData("fixture.json")).parent_path().string());
  // A label without a section key takes the section that holds its frame.
  struct Expected {
    const char* name;
    const char* section;
    int frame;
  };
  // The section is part of the lookup key: "start" exists in both "a" and "b" and is told apart by
  // it, giving frame 3 or frame 8. "intro" on frame 2 lies in no section and is found under the
  // empty section name.
  for (const Expected& e :
       {Expected{"start", "a", 3}, Expected{"mid", "a", 5}, Expected{"start", "b", 8},
        Expected{"end", "b", 11}, Expected{"intro", "", 2}}) {
    const Label* label = m.findLabel(e.name, e.section);
    ASSERT_NE(label, nullptr) << e.name << " in " << e.section;
    EXPECT_EQ(label->frame, e.frame) << e.name;
  }
  // The empty section is no wildcard. "mid" was found in section "a" above, so asking for it
  // outside the sections gives null instead of the label on frame 5.
  EXPECT_EQ(m.findLabel("mid", ""), nullptr);
  // A name two sections share gives both, in the movie's order.
  std::vector<int> starts;
  for (const Label* label : m.labelsNamed("start")) starts.push_back(label->frame);
  EXPECT_EQ(starts, (std::vector<int>{3, 8}));
  EXPECT_TRUE(m.labelsNamed("nowhere").empty());
  // Sections may leave gaps: frame 7 lies between the labels of "a" and "b" and belongs to
  // neither, which is answered with null. Frames count from 1 and a section's last frame is
  // included, so frame 12, the last of the 12, still belongs to "b".
  EXPECT_EQ(m.sectionAt(7), nullptr);
  EXPECT_EQ(m.sectionAt(12)->name, "b");
  EXPECT_EQ(m.labelAt(11)->name, "end");
  EXPECT_EQ(m.findSound("ding")->durationMs, 250);
  EXPECT_EQ(m.findClass("ad")->bounds.w, 50);
}

// The loader fixes the order of the placements, so code that walks the list can rely on it. "box"
// appears twice because one name may have several placements, each with its own run of frames, and
// the two need not be neighbours in the list. An unnamed placement is kept too, with an empty
// name.
TEST(MovieLoader, SortsPlacementsByFirstFrameThenDepth) {
  std::vector<std::string> order;
  for (const Placement& p : fixtureMovie()->placements) order.push_back(p.name);
  EXPECT_EQ(order, (std::vector<std::string>{"", "score", "low", "box", "cover", "banner", "box",
                                             "spinner", "mover"}));
  // Index 1 relies on the order checked just above. If the sort changes, these checks look at a
  // different placement.
  const Placement& score = fixtureMovie()->placements[1];
  EXPECT_EQ(score.kind, ObjectKind::TextField);
  EXPECT_EQ(score.text, "0");
  EXPECT_EQ(score.style.size, 16);
  EXPECT_TRUE(score.style.bold);
  EXPECT_EQ(score.style.color, (Color{0x20, 0x30, 0x40, 255}));
}

// Groups and uses leave no shape of their own: the loader replaces them by the shapes they
// contain, each with the product of the transforms around it. What is left is one flat list in
// drawing order, which the indices below rely on.
TEST(MovieLoader, FlattensGroupsAndUsesWithComposedTransforms) {
  const Picture* badge = fixtureMovie()->findPicture("badge");
  ASSERT_NE(badge, nullptr);
  // This has to stop the test when it fails, since the checks below index shapes 0 to 4 directly.
  ASSERT_EQ(badge->shapes.size(), 5u);
  // group (scale 2) of use (translate 3, 4) of red's rectangle
  const Transform& t = badge->shapes[0].transform;
  // The outer transform applies last, so the inner offset is scaled as well: 2 * 3 = 6 and 2 * 4 =
  // 8. Composed the other way round, the offset would stay 3, 4.
  EXPECT_EQ((std::vector<double>{t.a, t.b, t.c, t.d, t.e, t.f}),
            (std::vector<double>{2, 0, 0, 2, 6, 8}));
  EXPECT_EQ(badge->shapes[0].fill, (Color{255, 0, 0, 255}));
  EXPECT_EQ(badge->shapes[1].kind, Shape::Kind::Text);
  EXPECT_EQ(badge->shapes[1].text, "Ya");
  EXPECT_EQ(badge->shapes[1].style.align, TextAlign::Center);
  EXPECT_EQ(badge->shapes[1].transform.a, 2);
  // A line without paint is stroked black; a stroked polygon is not filled.
  EXPECT_FALSE(badge->shapes[2].fill.has_value());
  EXPECT_EQ(badge->shapes[2].stroke, (Color{0, 0, 0, 255}));
  EXPECT_EQ(badge->shapes[2].strokeWidth, 2);
  EXPECT_FALSE(badge->shapes[3].fill.has_value());
  // The closing edge is a Close segment of its own and counts toward the four. ASSERT also guards
  // back(), which must not be called on an empty path.
  ASSERT_EQ(badge->shapes[3].path.size(), 4u);
  EXPECT_EQ(badge->shapes[3].path.back().op, PathSegment::Op::Close);
  EXPECT_EQ(badge->shapes[4].fill, (Color{0, 0, 0, 255}));

  const Picture* green = fixtureMovie()->findPicture("green");
  // The alpha channel of a colour is kept as given, here 0x80, and not multiplied into the other
  // channels: green stays at 255.
  EXPECT_EQ(green->shapes[0].fill, (Color{0, 255, 0, 0x80}));
  const auto& circle = green->shapes[0].path;
  // A circle becomes a move, four cubic curves of a quarter turn each, and a close: 1 + 4 + 1 = 6
  // segments.
  ASSERT_EQ(circle.size(), 6u);
  // The path starts at the rightmost point, x = 10. Two quarter turns later it is at the opposite
  // side, x = -10, which puts the centre at x = 0. A cubic segment holds two control points and
  // then its end, so pts[4] is the x of the end.
  EXPECT_EQ(circle[0].pts[0], 10);
  EXPECT_EQ(circle[2].op, PathSegment::Op::CubicTo);
  EXPECT_EQ(circle[2].pts[4], -10);  // the end of the second quarter
}

// The radius asked for, 30, is larger than the 40 by 20 rectangle can hold. The corners must
// shrink to fit, and the outline must not leave the box it was given.
TEST(MovieLoader, RoundedRectangleKeepsItsBox) {
  // The second argument is the name put in front of error messages, the third the folder that file
  // names are resolved against. This movie has only its format, version, stage and pictures, so
  // the other lists may be left out.
  const auto movie = parseMovie(R"({"format":"kuis-movie","version":1,
      "stage":{"width":10,"height":10,"frameRate":1,"frameCount":1},
      "pictures":{"r":[{"rect":[0,0,40,20],"r":30}]}})",
                                "r.json", ".");
  // path refers into the movie, so the shared pointer above has to stay in scope until the last
  // check. The count stays at ten although the clamped corners use up the short sides, 20 - 2 * 10
  // = 0: sides of no length are still written.
  const auto& path = movie->findPicture("r")->shapes[0].path;
  ASSERT_EQ(path.size(), 10u);  // 4 sides, 4 corners, move and close
  // The limits start far outside the box, so the first point replaces them. Control points are
  // measured along with end points: a cubic curve never leaves the hull of its four points, so if
  // they all lie in the box, the curve does too.
  double minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
  for (const PathSegment& s : path) {
    // How many entries of pts count depends on the operation: a cubic has three points, a close
    // none, and the others one. Reading further would mix numbers that belong to no point into the
    // box.
    const int points = s.op == PathSegment::Op::CubicTo ? 3
                       : s.op == PathSegment::Op::Close ? 0
                                                        : 1;
    for (int i = 0; i < points; ++i) {
      // pts holds x and y in turn, so point i sits at 2 * i and 2 * i + 1.
      minX = std::min(minX, s.pts[2 * i]), maxX = std::max(maxX, s.pts[2 * i]);
      minY = std::min(minY, s.pts[2 * i + 1]), maxY = std::max(maxY, s.pts[2 * i + 1]);
    }
  }
  // The radius is clamped to half the shorter side.
  EXPECT_EQ(path[0].pts[0], 10);
  EXPECT_EQ((std::vector<double>{minX, maxX, minY, maxY}), (std::vector<double>{0, 40, 0, 20}));
}

// ---------------------------------------------------------------------------
// Bad movies

// A small good movie; each case breaks it with a JSON patch.
constexpr const char* kBase = R"({
  "format": "kuis-movie", "version": 1,
  "stage": { "width": 100, "height": 100, "frameRate": 10, "frameCount": 10 },
  "sections": [ { "name": "s", "first": 2, "last": 5 }, { "name": "t", "first": 6, "last": 10 } ],
  "labels": [ { "name": "go", "frame": 2, "section": "s" } ],
  "pictures": { "p": [ { "rect": [0, 0, 1, 1] } ], "q": [ { "use": "p" } ] },
  "placements": [ { "name": "o", "kind": "clip", "frames": [2, 5], "pictures": ["p"],
                    "named": { "n": "q" },
                    "tweens": [ { "frames": [2, 3], "to": { "x": 1 } } ] } ],
  "sounds": [ { "name": "ding", "file": "ding.wav", "durationMs": 100 } ],
  "classes": [ { "name": "ad", "pictures": ["p"], "bounds": [0, 0, 1, 1] } ]
})";

// One way to spoil kBase and the exact complaint expected for it. A patch should leave the rest of
// the movie good, unless the case is about which of several faults is reported. LabelTwice, for
// example, adds a second "go" on frame 4 without a section; it falls into "s" (frames 2-5) and so
// clashes with the first.
struct BadCase {
  // Becomes part of the test's name, so it must be unique within the list and hold only letters,
  // digits and underscores, as GoogleTest demands.
  const char* name;
  // "replace" and "remove" need a path that exists in kBase, or the patch itself throws. "add"
  // creates a key, or appends to an array when the path ends in "/-".
  const char* patch;    // JSON patch applied to kBase
  // Starts with a JSON pointer to the faulty value, or to the object that lacks a key; the movie
  // as a whole is written "/". A slash inside a key is escaped as ~1, as in the patch paths, so
  // picture "a/b" is named /pictures/a~1b.
  const char* message;  // after "bad.json: "
};

// Needs no state of its own; it only carries the parameter to TEST_P.
class BadMovieTest : public ::testing::TestWithParam<BadCase> {};

// The bad cases mean something only if the unpatched movie loads: then each refusal is due to the
// patch. An exception thrown here fails the test by itself.
TEST(BadMovie, BaseIsGood) {
  // The folder has to be the fixture's, because the loader checks that ding.wav, named by kBase,
  // exists there.
  const std::shared_ptr<const Movie> movie = parseMovie(kBase, "bad.json", stageData(""));
  EXPECT_FALSE(movie->backdrop.has_value()) << "a movie without one has no backdrop";
}

// The scene past the stage: a backdrop's picture, and rectangles that bleed
// to the screen's edges.
TEST(MovieBeyondTheStage, ReadsTheBackdropsPictureAndTheBleedingRectangles) {
  // The patch works on a parsed document, but parseMovie takes text, so the result is written out
  // again. Picture "q" comes from kBase, while "shade" is new and holds one rectangle that bleeds
  // and one that does not.
  const std::string text = nlohmann::json::parse(kBase)
                               .patch(nlohmann::json::parse(R"([
            {"op":"add","path":"/stage/backdrop",
             "value":{"above":"#88ccff","below":"#33aa33","horizon":50,"picture":"q"}},
            {"op":"add","path":"/pictures/shade","value":[
              {"rect":[0,0,100,100],"fill":"#00000080","bleed":true,"transform":[1,0,0,1,5,0]},
              {"rect":[10,10,5,5],"fill":"#ffffff","bleed":false}]}])"))
                               .dump();
  const std::shared_ptr<const Movie> movie = parseMovie(text, "good.json", stageData(""));
  ASSERT_TRUE(movie->backdrop.has_value());
  EXPECT_EQ(movie->backdrop->picture, "q");
  const Picture* shade = movie->findPicture("shade");
  ASSERT_NE(shade, nullptr);
  ASSERT_EQ(shade->shapes.size(), 2u);
  // The JSON flag is turned into an optional rectangle: a shape that bleeds carries its own box,
  // the others carry none. The checks below read through the optional, hence the ASSERT.
  ASSERT_TRUE(shade->shapes[0].bleed.has_value()) << "marked to bleed";
  // The rectangle in its own units: the transform stays on the shape.
  EXPECT_EQ(shade->shapes[0].bleed->x, 0);
  EXPECT_EQ(shade->shapes[0].bleed->w, 100);
  // The shift of 5 is found here and not in bleed->x, which is still 0. Code that uses the
  // rectangle has to apply the transform itself, and exactly once.
  EXPECT_EQ(shade->shapes[0].transform.e, 5);
  EXPECT_FALSE(shade->shapes[1].bleed.has_value()) << "bleed false is an ordinary shape";
}

// Ways of naming a file inside the folder.
TEST(BadMovie, FilesNamedInsideTheFolderAreTaken) {
  // Three spellings of the same file. Segments of "." and doubled slashes do not lead out of the
  // folder, so the check on file names must let them pass; the cases below show that ".." is
  // refused even where the path ends up back inside.
  for (const char* file : {"ding.wav", "./ding.wav", ".//ding.wav"}) {
    SCOPED_TRACE(file);
    nlohmann::json movie = nlohmann::json::parse(kBase);
    movie["sounds"][0]["file"] = file;
    const std::shared_ptr<const Movie> parsed = parseMovie(movie.dump(), "bad.json", stageData(""));
    // The name is kept as the movie writes it, not normalised, so "./ding.wav" and "ding.wav"
    // remain different strings.
    EXPECT_EQ(parsed->findSound("ding")->file, file);
  }
}

// Building the text stays outside the try block, so a patch that does not apply fails the test
// with the JSON library's own exception and is not taken for a refusal by the loader.
TEST_P(BadMovieTest, RejectedWithOneMessage) {
  const std::string text =
      nlohmann::json::parse(kBase).patch(nlohmann::json::parse(GetParam().patch)).dump();
  try {
    parseMovie(text, "bad.json", stageData(""));
    // Reached only when parseMovie returned without throwing. FAIL returns from the test instead
    // of throwing, so the handler below does not see it.
    FAIL() << "accepted";
  } catch (const MovieError& e) {
    // The whole message is compared, not a part of it: any change of wording in the loader has to
    // be repeated in the table.
    EXPECT_EQ(std::string(e.what()), std::string("bad.json: ") + GetParam().message);
  }
}

// Several cases pin down rules beyond their own fault. Runs and sections include both ends, so
// frames 5-6 and 2-5 overlap in frame 5. Pictures are read before classes and classes before
// placements, which decides the fault named when there are several. A use cycle is reported at the
// use that closes it: starting from p, the step to q is fine, and q's use of p is the one named,
// with the chain p -> q -> p.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadMovieTest,
    ::testing::Values(
        BadCase{
            "BackdropWithoutBelow",
            R"([{"op":"add","path":"/stage/backdrop","value":{"above":"#88ccff","horizon":50}}])",
            "/stage/backdrop: missing required key \"below\""},
        BadCase{"BackdropSeeThrough",
                R"([{"op":"add","path":"/stage/backdrop",
                     "value":{"above":"#88ccff","below":"#33aa3380","horizon":50}}])",
                "/stage/backdrop/below: must be opaque (#rrggbb or alpha ff)"},
        BadCase{"BackdropHorizonOffTheStage",
                R"([{"op":"add","path":"/stage/backdrop",
                     "value":{"above":"#88ccff","below":"#33aa33","horizon":101}}])",
                "/stage/backdrop/horizon: must lie on the stage, from 0 to its height"},
        BadCase{"BackdropBadColour",
                R"([{"op":"add","path":"/stage/backdrop",
                     "value":{"above":"sky","below":"#33aa33","horizon":50}}])",
                "/stage/backdrop/above: bad colour \"sky\" (expected #rrggbb or #rrggbbaa)"},
        BadCase{"BackdropUnknownPicture",
                R"([{"op":"add","path":"/stage/backdrop",
                     "value":{"above":"#88ccff","below":"#33aa33","horizon":50,"picture":"sky"}}])",
                "/stage/backdrop/picture: unknown picture \"sky\""},
        BadCase{"BleedOnACircle",
                R"([{"op":"replace","path":"/pictures/p",
                     "value":[{"circle":[0,0,5],"bleed":true}]}])",
                "/pictures/p/0/bleed: only a filled rectangle without \"r\" or \"stroke\" can "
                "bleed"},
        BadCase{"BleedWithRoundedCorners",
                R"([{"op":"replace","path":"/pictures/p",
                     "value":[{"rect":[0,0,5,5],"r":2,"bleed":true}]}])",
                "/pictures/p/0/bleed: only a filled rectangle without \"r\" or \"stroke\" can "
                "bleed"},
        BadCase{"BleedNotABoolean",
                R"([{"op":"replace","path":"/pictures/p",
                     "value":[{"rect":[0,0,5,5],"bleed":"yes"}]}])",
                "/pictures/p/0/bleed: expected a boolean, got a string"},
        BadCase{"UnknownKind", R"([{"op":"replace","path":"/placements/0/kind","value":"bar"}])",
                "/placements/0/kind: unknown kind \"bar\" (button, text or clip)"},
        BadCase{"LabelOutsideItsSection",
                R"([{"op":"replace","path":"/labels/0/frame","value":7}])",
                "/labels/0/frame: label \"go\" on frame 7 lies outside its section \"s\" (frames "
                "2-5)"},
        BadCase{"LabelOutsideEverySection",
                R"([{"op":"replace","path":"/labels/0/frame","value":1}])",
                "/labels/0/frame: label \"go\" on frame 1 lies outside its section \"s\" (frames "
                "2-5)"},
        BadCase{"LabelTwice",
                R"([{"op":"add","path":"/labels/-","value":{"name":"go","frame":4}}])",
                "/labels/1/name: label \"go\" defined twice in section \"s\" (first at /labels/0)"},
        BadCase{"LabelOfUnknownSection",
                R"([{"op":"replace","path":"/labels/0/section","value":"u"}])",
                "/labels/0/section: unknown section \"u\""},
        BadCase{"FrameOutOfRange",
                R"([{"op":"replace","path":"/placements/0/frames/1","value":11}])",
                "/placements/0/frames/1: frame 11 out of range 1-10"},
        BadCase{"LabelFrameZero", R"([{"op":"replace","path":"/labels/0/frame","value":0}])",
                "/labels/0/frame: frame 0 out of range 1-10"},
        BadCase{"RunBackwards", R"([{"op":"replace","path":"/placements/0/frames","value":[5,2]}])",
                "/placements/0/frames: first frame 5 after last frame 2"},
        BadCase{"OverlappingRuns",
                R"([{"op":"add","path":"/placements/-",
                     "value":{"name":"o","kind":"button","frames":[5,6]}}])",
                "/placements/1/frames: runs of \"o\" overlap: frames 5-6 and frames 2-5 at "
                "/placements/0"},
        // Runs out of frame order: the one between two others fits, the last does not.
        BadCase{"OverlappingRunsOutOfOrder",
                R"([{"op":"add","path":"/placements/-",
                     "value":{"name":"o","kind":"clip","frames":[8,9]}},
                    {"op":"add","path":"/placements/-",
                     "value":{"name":"o","kind":"clip","frames":[6,7]}},
                    {"op":"add","path":"/placements/-",
                     "value":{"name":"o","kind":"clip","frames":[4,8]}}])",
                "/placements/3/frames: runs of \"o\" overlap: frames 4-8 and frames 2-5 at "
                "/placements/0"},
        BadCase{"SectionOverTwoOthers",
                R"([{"op":"add","path":"/sections/-","value":{"name":"u","first":1,"last":10}}])",
                "/sections/2: overlaps section \"s\" (frames 2-5)"},
        BadCase{"OverlappingSections", R"([{"op":"replace","path":"/sections/1/first","value":5}])",
                "/sections/1: overlaps section \"s\" (frames 2-5)"},
        BadCase{"SectionTwice", R"([{"op":"replace","path":"/sections/1/name","value":"s"}])",
                "/sections/1/name: section \"s\" defined twice"},
        BadCase{"NamedPictureMissing",
                R"([{"op":"replace","path":"/placements/0/named/n","value":"zz"}])",
                "/placements/0/named/n: unknown picture \"zz\""},
        BadCase{"ListedPictureMissing",
                R"([{"op":"replace","path":"/placements/0/pictures/0","value":"zz"}])",
                "/placements/0/pictures/0: unknown picture \"zz\""},
        BadCase{"ClassPictureMissing",
                R"([{"op":"replace","path":"/classes/0/pictures/0","value":"zz"}])",
                "/classes/0/pictures/0: unknown picture \"zz\""},
        BadCase{"UsedPictureMissing",
                R"([{"op":"replace","path":"/pictures/q/0/use","value":"zz"}])",
                "/pictures/q/0/use: unknown picture \"zz\""},
        BadCase{"UseCycle", R"([{"op":"add","path":"/pictures/p/-","value":{"use":"q"}}])",
                "/pictures/q/0/use: use cycle: p -> q -> p"},
        BadCase{"UseOfItself", R"([{"op":"replace","path":"/pictures/q/0/use","value":"q"}])",
                "/pictures/q/0/use: use cycle: q -> q"},
        BadCase{"SoundFileMissing",
                R"([{"op":"replace","path":"/sounds/0/file","value":"nope.wav"}])",
                "/sounds/0/file: sound file \"nope.wav\" not found"},
        // Files named outside the movie's folder, though they exist there
        // (the fixture's folder is tests/data/stage).
        BadCase{"SoundFileByAbsolutePath",
                R"([{"op":"replace","path":"/sounds/0/file","value":"/etc/passwd"}])",
                "/sounds/0/file: sound file \"/etc/passwd\" is not inside the movie's folder (a "
                "path from it, without \"..\")"},
        BadCase{"SoundFileClimbingOut",
                R"([{"op":"replace","path":"/sounds/0/file","value":"../sim/README.md"}])",
                "/sounds/0/file: sound file \"../sim/README.md\" is not inside the movie's folder "
                "(a path from it, without \"..\")"},
        BadCase{"SoundFileClimbingThroughASubfolder",
                R"([{"op":"replace","path":"/sounds/0/file","value":"bad/../ding.wav"}])",
                "/sounds/0/file: sound file \"bad/../ding.wav\" is not inside the movie's folder "
                "(a path from it, without \"..\")"},
        BadCase{"SoundFileClimbingOutAndBackIn",
                R"([{"op":"replace","path":"/sounds/0/file","value":"../stage/ding.wav"}])",
                "/sounds/0/file: sound file \"../stage/ding.wav\" is not inside the movie's folder "
                "(a path from it, without \"..\")"},
        BadCase{"SoundFileClimbingOutBelowASubfolder",
                R"([{"op":"replace","path":"/sounds/0/file","value":"bad/../../sim/README.md"}])",
                "/sounds/0/file: sound file \"bad/../../sim/README.md\" is not inside the movie's "
                "folder (a path from it, without \"..\")"},
        BadCase{"SoundFileClimbingOutByBackslashes",
                R"([{"op":"replace","path":"/sounds/0/file","value":"..\\sim\\README.md"}])",
                "/sounds/0/file: sound file \"..\\sim\\README.md\" is not inside the movie's "
                "folder (a path from it, without \"..\")"},
        BadCase{"SoundFileClimbingOutByEncodedDots",
                R"([{"op":"replace","path":"/sounds/0/file","value":"%2e%2E/sim/README.md"}])",
                "/sounds/0/file: sound file \"%2e%2E/sim/README.md\" is not inside the movie's "
                "folder (a path from it, without \"..\")"},
        BadCase{"SoundFileWithANulByte",
                R"([{"op":"replace","path":"/sounds/0/file","value":"ding.wav\u0000x"}])",
                "/sounds/0/file: sound file name has a NUL byte"},
        BadCase{"ImageFileByAbsolutePath",
                R"([{"op":"add","path":"/pictures/p/-",
                     "value":{"image":"/etc/passwd","box":[0,0,1,1]}}])",
                "/pictures/p/1/image: image file \"/etc/passwd\" is not inside the movie's folder "
                "(a path from it, without \"..\")"},
        BadCase{
            "ImageFileClimbingOut",
            R"([{"op":"add","path":"/pictures/p/-",
                     "value":{"image":"../../CMakeLists.txt","box":[0,0,1,1]}}])",
            "/pictures/p/1/image: image file \"../../CMakeLists.txt\" is not inside the movie's "
            "folder (a path from it, without \"..\")"},
        BadCase{"SoundTwice",
                R"([{"op":"add","path":"/sounds/-",
                     "value":{"name":"ding","file":"ding.wav","durationMs":1}}])",
                "/sounds/1/name: sound \"ding\" defined twice"},
        BadCase{"ImageFileMissing",
                R"([{"op":"add","path":"/pictures/p/-",
                     "value":{"image":"nope.png","box":[0,0,1,1]}}])",
                "/pictures/p/1/image: image file \"nope.png\" not found"},
        BadCase{"NumberAsString", R"([{"op":"replace","path":"/stage/frameRate","value":"fast"}])",
                "/stage/frameRate: expected a number, got a string"},
        BadCase{"FractionalDepth", R"([{"op":"add","path":"/placements/0/depth","value":1.5}])",
                "/placements/0/depth: expected an integer, got a fraction"},
        BadCase{"ObjectForArray", R"([{"op":"replace","path":"/placements","value":{}}])",
                "/placements: expected an array, got an object"},
        BadCase{"NameAsNumber", R"([{"op":"replace","path":"/labels/0/name","value":3}])",
                "/labels/0/name: expected a string, got a number"},
        BadCase{"ZeroFrameRate", R"([{"op":"replace","path":"/stage/frameRate","value":0}])",
                "/stage/frameRate: must be from 1 to 240"},
        BadCase{"EndlessFrameRate", R"([{"op":"replace","path":"/stage/frameRate","value":1e9}])",
                "/stage/frameRate: must be from 1 to 240"},
        BadCase{"InstantSound", R"([{"op":"replace","path":"/sounds/0/durationMs","value":1e-6}])",
                "/sounds/0/durationMs: must be from 1 to 3600000"},
        BadCase{"MissingFrameCount", R"([{"op":"remove","path":"/stage/frameCount"}])",
                "/stage: missing required key \"frameCount\""},
        BadCase{"MissingKind", R"([{"op":"remove","path":"/placements/0/kind"}])",
                "/placements/0: missing required key \"kind\""},
        BadCase{"MissingStage", R"([{"op":"remove","path":"/stage"}])",
                "/: missing required key \"stage\""},
        BadCase{"WrongFormat", R"([{"op":"replace","path":"/format","value":"other"}])",
                "/format: expected \"kuis-movie\""},
        BadCase{"WrongVersion", R"([{"op":"replace","path":"/version","value":2}])",
                "/version: unsupported version (expected 1)"},
        BadCase{"UnknownClass", R"([{"op":"add","path":"/placements/0/class","value":"zz"}])",
                "/placements/0/class: unknown class \"zz\""},
        BadCase{"BadColour", R"([{"op":"add","path":"/pictures/p/0/fill","value":"red"}])",
                "/pictures/p/0/fill: bad colour \"red\" (expected #rrggbb or #rrggbbaa)"},
        BadCase{"BadPathData",
                R"([{"op":"replace","path":"/pictures/p/0","value":{"path":"M 0 0 A 1 1"}}])",
                "/pictures/p/0/path: bad path data at character 6: unsupported path command 'A'"},
        BadCase{"UnknownShape",
                R"([{"op":"replace","path":"/pictures/p/0","value":{"square":[0,0,1]}}])",
                "/pictures/p/0: unknown shape (expected one of path, rect, circle, ellipse, "
                "polygon, line, text, image, group, use)"},
        BadCase{"TwoShapesInOne", R"([{"op":"add","path":"/pictures/p/0/circle","value":[0,0,1]}])",
                "/pictures/p/0: shape has both \"rect\" and \"circle\""},
        BadCase{"ShortTransform",
                R"([{"op":"add","path":"/pictures/p/0/transform","value":[1,0,0,1]}])",
                "/pictures/p/0/transform: expected 6 numbers, got 4"},
        BadCase{"NegativeBounds",
                R"([{"op":"add","path":"/placements/0/bounds","value":[0,0,-1,1]}])",
                "/placements/0/bounds: width and height must not be negative"},
        BadCase{"OddPolygon",
                R"([{"op":"replace","path":"/pictures/p/0","value":{"polygon":[0,0,1,1,2]}}])",
                "/pictures/p/0/polygon: expected an even count of at least 4 numbers (x1, y1, x2, "
                "y2, ...)"},
        BadCase{"TweenOutsideTheRun",
                R"([{"op":"replace","path":"/placements/0/tweens/0/frames","value":[4,6]}])",
                "/placements/0/tweens/0/frames: tween frames 4-6 lies outside the placement's run "
                "(frames 2-5)"},
        BadCase{"UnknownTweenKey",
                R"([{"op":"add","path":"/placements/0/tweens/0/to/alpah","value":1}])",
                "/placements/0/tweens/0/to/alpah: unknown tween key \"alpah\" (x, y, scale, "
                "rotation or alpha)"},
        BadCase{"UnknownEase",
                R"([{"op":"add","path":"/placements/0/tweens/0/ease","value":"bounce"}])",
                "/placements/0/tweens/0/ease: unknown ease \"bounce\" (linear, in, out or inout)"},
        BadCase{"UnknownAlign",
                R"([{"op":"add","path":"/placements/0/style","value":{"align":"justify"}}])",
                "/placements/0/style/align: unknown alignment \"justify\" (left, center or right)"},
        // With faults in several parts, the one read first is named.
        BadCase{"PictureFaultBeforePlacementFault",
                R"([{"op":"replace","path":"/placements/0/kind","value":"bar"},
                    {"op":"add","path":"/pictures/p/0/fill","value":"red"}])",
                "/pictures/p/0/fill: bad colour \"red\" (expected #rrggbb or #rrggbbaa)"},
        BadCase{"PictureFaultBeforeClassFault",
                R"([{"op":"remove","path":"/classes/0/bounds"},
                    {"op":"replace","path":"/pictures/q/0/use","value":"zz"}])",
                "/pictures/q/0/use: unknown picture \"zz\""},
        BadCase{"ClassFaultBeforePlacementFault",
                R"([{"op":"remove","path":"/classes/0/bounds"},
                    {"op":"replace","path":"/placements/0/frames","value":[5,2]}])",
                "/classes/0: missing required key \"bounds\""},
        BadCase{"SlashInAPictureId",
                R"([{"op":"add","path":"/pictures/a~1b","value":[{"circle":[0,0]}]}])",
                "/pictures/a~1b/0/circle: expected 3 numbers, got 2"}),
    [](const auto& info) { return info.param.name; });

// Text that fails before or right at the start of reading the movie. It is given whole, since a
// JSON patch can only be applied to, and only produce, well-formed documents.
struct SyntaxCase {
  const char* name;
  const char* text;
  // Only the start of the message, because what follows it may be detail that these tests leave
  // open.
  const char* messageStart;
};

class BadJsonTest : public ::testing::TestWithParam<SyntaxCase> {};

TEST_P(BadJsonTest, SaysWhere) {
  try {
    parseMovie(GetParam().text, "bad.json", stageData(""));
    FAIL() << "accepted";
  } catch (const MovieError& e) {
    // With a start position of 0, rfind can match only at the very beginning, so a result of 0
    // means that the message starts with the expected text.
    EXPECT_EQ(std::string(e.what()).rfind(GetParam().messageStart, 0), 0u) << e.what();
  }
}

// Lines and columns count from 1. Text that breaks off is reported one past its last character:
// the second line of "Truncated" has 11 characters, so column 12. Otherwise the column is that of
// the character that does not fit, such as the second comma at 25. A number too large for a double
// gets no position, and "NotAnObject" is valid JSON, so it is reported by pointer instead.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadJsonTest,
    ::testing::Values(
        SyntaxCase{"Empty", "", "bad.json: line 1, column 1: truncated JSON"},
        SyntaxCase{"Truncated", "{\"format\": \"kuis-movie\",\n \"stage\": {",
                   "bad.json: line 2, column 12: truncated JSON"},
        SyntaxCase{"StrayComma", "{\"format\": \"kuis-movie\",, }",
                   "bad.json: line 1, column 25: invalid JSON"},
        SyntaxCase{"TrailingText", "{} x", "bad.json: line 1, column 4: invalid JSON"},
        SyntaxCase{"CutInAString", "{\"format\": \"kuis-mo",
                   "bad.json: line 1, column 20: truncated JSON"},
        SyntaxCase{"NumberTooLarge", "{\"version\": 1e400}", "bad.json: invalid JSON"},
        SyntaxCase{"NotAnObject", "[1, 2]", "bad.json: /: expected an object, got an array"}),
    [](const auto& info) { return info.param.name; });

// Movies built to exhaust the stack or the memory are refused with a message.
TEST(BadMovie, HostileNestingAndBlowUpAreBounded) {
  // Each of the three movies below is a copy of the good one with a single excess, so only the
  // limit under test can refuse it.
  nlohmann::json base = nlohmann::json::parse(kBase);

  // Built as text: nesting json values would copy the whole tree each time.
  std::string deepShape = R"({"rect": [0, 0, 1, 1]})";
  // Each turn wraps the shape in one more group, giving 1000 levels against the limit of 64.
  for (int i = 0; i < 1000; ++i) deepShape = R"({"group": [)" + deepShape + "]}";
  nlohmann::json deep = base;
  deep["pictures"]["deep"] = nlohmann::json::parse("[" + deepShape + "]");

  nlohmann::json doubling = base;  // picture k uses picture k-1 twice: 2^30 shapes
  // The JSON library turns a braced list of key and value pairs into an object and other lists
  // into arrays, so the extra pair of braces makes this an array holding one shape. Dropping it
  // would give a bare object.
  doubling["pictures"]["d0"] = {{{"rect", {0, 0, 1, 1}}}};
  // Picture dk flattens to 2^k shapes: d16 has 65536 and d17, with 131072, is the first past the
  // limit of 100000. The chain is at most 30 uses deep, well under 64, so it is the count and not
  // the nesting that is refused. The text itself stays tiny, so a limit on file size would not
  // help.
  for (int k = 1; k <= 30; ++k) {
    const std::string prev = "d" + std::to_string(k - 1);
    doubling["pictures"]["d" + std::to_string(k)] = {{{"use", prev}}, {{"use", prev}}};
  }

  nlohmann::json longRuns = base;
  // The stage must be long enough for the runs below, or they would be refused as out of range
  // before their total matters.
  longRuns["stage"]["frameCount"] = 1000000;
  for (int i = 0; i < 21; ++i) {
    // 21 runs of 1000000 frames come to 21 million, over the limit of 20 million, though each run
    // is valid by itself. They have no name, so they are not refused as overlapping runs of one
    // name.
    longRuns["placements"].push_back({{"kind", "clip"}, {"frames", {1, 1000000}}});
  }

  struct Case {
    const char* name;
    // Points at the documents built above, which outlive the loop, so the large ones are not
    // copied into the table.
    const nlohmann::json* movie;
    // Only the end is compared, which leaves open where inside the nested pictures the loader
    // gives up.
    const char* messageEnd;
  };
  for (const Case& c :
       {Case{"deep", &deep, "shapes nested too deeply (more than 64 groups and uses)"},
        Case{"doubling", &doubling, "picture has more than 100000 shapes once flattened"},
        Case{"long runs", &longRuns, "/placements: runs cover more than 20000000 frames in all"}}) {
    try {
      parseMovie(c.movie->dump(), "bad.json", stageData(""));
      // ADD_FAILURE notes the failure and carries on, so one movie that gets through does not hide
      // the results of the others.
      ADD_FAILURE() << c.name << " accepted";
    } catch (const MovieError& e) {
      const std::string what = e.what();
      const std::string end = c.messageEnd;
      // The length is checked first: the sizes are unsigned, so for a message shorter than the
      // expected end the subtraction would wrap round and compare would throw.
      EXPECT_TRUE(what.size() >= end.size() &&
                  what.compare(what.size() - end.size(), end.size(), end) == 0)
          << c.name << ": " << what;
    }
  }
}

// A movie of many placements, with two faults among them: the one named is
// the first in the movie's order, whichever kind each is.
TEST(BadMovie, FirstOfManyPlacementFaultsIsNamed) {
  // Builds 400 good placements, o0 to o399, and then spoils two of them. They may all share frames
  // 2-5 because overlap matters only between runs of one name. Both positions must be below 400,
  // and clashAt must not be 0, since placement 0 is the one it clashes with.
  auto movieWith = [](int clashAt, int badKindAt) {
    nlohmann::json movie = nlohmann::json::parse(kBase);
    movie["placements"] = nlohmann::json::array();
    for (int i = 0; i < 400; ++i) {
      movie["placements"].push_back(
          {{"name", "o" + std::to_string(i)}, {"kind", "clip"}, {"frames", {2, 5}}});
    }
    // Taking the name of the first placement makes this one overlap it. The fault is reported
    // here, at the later of the two, with a pointer back to /placements/0.
    movie["placements"][clashAt]["name"] = "o0";
    movie["placements"][badKindAt]["kind"] = "bar";
    return movie.dump();
  };
  struct Case {
    int clashAt, badKindAt;
    const char* message;
  };
  // Each order of the two faults appears, far apart and close together. A loader that checked all
  // kinds first and the overlaps afterwards would name placement 390 in the first case, where 150
  // is right; one that did it the other way round would fail the other two.
  for (const Case& c : {
           Case{150, 390,
                "/placements/150/frames: runs of \"o0\" overlap: frames 2-5 and "
                "frames 2-5 at /placements/0"},
           Case{390, 150, "/placements/150/kind: unknown kind \"bar\" (button, text or clip)"},
           Case{210, 200, "/placements/200/kind: unknown kind \"bar\" (button, text or clip)"},
       }) {
    try {
      parseMovie(movieWith(c.clashAt, c.badKindAt), "bad.json", stageData(""));
      ADD_FAILURE() << "accepted";
    } catch (const MovieError& e) {
      EXPECT_EQ(std::string(e.what()), std::string("bad.json: ") + c.message);
    }
  }
}

// loadMovie puts the path it was given in front of the message, where parseMovie uses the name
// passed to it. The three faults arise at different stages: parsing the content, opening the file,
// and finding out that the path is no file at all.
TEST(BadMovie, FileMessagesNameTheFile) {
  const std::string truncated = stageData("bad/truncated.json");
  try {
    loadMovie(truncated);
    FAIL() << "accepted";
  } catch (const MovieError& e) {
    // Only the start is compared here, as for the other syntax errors; the two messages below are
    // compared whole.
    EXPECT_EQ(std::string(e.what()).rfind(truncated + ": line 5, column 1: truncated JSON", 0), 0u)
        << e.what();
  }
  const std::string missing = stageData("bad/missing.json");
  try {
    loadMovie(missing);
    FAIL() << "accepted";
  } catch (const MovieError& e) {
    EXPECT_EQ(std::string(e.what()), missing + ": cannot open the file");
  }
  // A directory gets its own message. On POSIX systems one can often be opened like a file and
  // fails only when read, so without a separate check it could look like an empty movie.
  const std::string folder = stageData("bad");
  try {
    loadMovie(folder);
    FAIL() << "accepted";
  } catch (const MovieError& e) {
    EXPECT_EQ(std::string(e.what()), folder + ": a directory, not a movie file");
  }
}

}  // namespace
}  // namespace kuis
