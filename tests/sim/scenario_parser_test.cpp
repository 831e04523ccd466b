// The scenario language: what a well-formed scenario turns into, and the line
// and message of every kind of malformed line.
#include <gtest/gtest.h>

#include <string>

#include "sim/quoted_text.h"
#include "sim/scenario_parser.h"

namespace kuis::sim {
namespace {

// Feeds scenario text to parseScenario and checks the list it returns, where an entry pairs a
// source line number with one typed command. Malformed text must instead throw a ScenarioError
// that carries the line and a message, and the table of bad lines pins both. The last tests call
// readQuotedText directly: it takes a position at the opening quote, returns the unescaped text
// and moves the position past the closing quote. The tests share no state and only parse; no
// scenario is run.
TEST(ScenarioParser, ReadsEveryCommandWithItsArguments) {
  const Scenario s = parseScenario(
      "# a comment\n"
      "\n"
      "file \"27\\n\"\n"
      "  seed 42\r\n"
      "loading 1000 333\n"
      "ads ready 1500\n"
      "draw 0 0.5 0.999\n"
      "wait 2500\n"
      "\t# indented comment\n"
      "until 1a 9000\n"
      "down bola\n"
      "move 10.5,-3\n"
      "drag 100,100 mc_yes\n"
      "answer wrong\n"
      "key back\n"
      "key 82\n"
      "print bounds btn_play\n"
      "print score\n");
  // Eighteen lines give fifteen commands, since the two comments and the blank line yield none.
  // This must be an ASSERT because the checks below index up to lines[14].
  ASSERT_EQ(s.lines.size(), 15u);
  EXPECT_EQ(s.lines[0].line, 3);
  EXPECT_EQ(std::get<FileCommand>(s.lines[0].command).bytes, "27\n");
  // This line is indented and ends in \r\n; neither may leak into the number.
  EXPECT_EQ(std::get<SeedCommand>(s.lines[1].command).seed, 42u);
  const auto& loading = std::get<LoadingCommand>(s.lines[2].command);
  EXPECT_EQ(loading.total, 1000);
  EXPECT_EQ(loading.step, 333);
  const auto& ads = std::get<AdsCommand>(s.lines[3].command);
  EXPECT_EQ(ads.mode, AdsCommand::Mode::Ready);
  EXPECT_EQ(ads.readyMs, 1500);
  EXPECT_EQ(std::get<DrawCommand>(s.lines[4].command).draws, (std::vector<double>{0, 0.5, 0.999}));
  EXPECT_EQ(std::get<WaitCommand>(s.lines[5].command).ms, 2500);
  const auto& until = std::get<UntilCommand>(s.lines[6].command);
  EXPECT_EQ(s.lines[6].line, 10);
  EXPECT_EQ(until.label, "1a");
  EXPECT_EQ(until.maxMs, 9000);
  const auto& down = std::get<TouchCommand>(s.lines[7].command);
  EXPECT_EQ(down.phase, TouchCommand::Phase::Down);
  EXPECT_EQ(down.where.name, "bola");
  const auto& move = std::get<TouchCommand>(s.lines[8].command);
  EXPECT_EQ(move.phase, TouchCommand::Phase::Move);
  // WHERE is either a point or an object's name: "10.5,-3" sets x and y, while "bola" above fills
  // name. Fractions and negative coordinates are allowed.
  EXPECT_TRUE(move.where.isPoint());
  EXPECT_EQ(move.where.x, 10.5);
  EXPECT_EQ(move.where.y, -3);
  const auto& drag = std::get<DragCommand>(s.lines[9].command);
  ASSERT_EQ(drag.through.size(), 2u);
  EXPECT_TRUE(drag.through[0].isPoint());
  EXPECT_EQ(drag.through[1].name, "mc_yes");
  EXPECT_EQ(std::get<AnswerCommand>(s.lines[10].command).choice, AnswerCommand::Choice::Wrong);
  // The word back becomes key code 4; a number such as 82 is kept as it is.
  EXPECT_EQ(std::get<KeyCommand>(s.lines[11].command).keyCode, 4);
  EXPECT_EQ(std::get<KeyCommand>(s.lines[12].command).keyCode, 82);
  const auto& bounds = std::get<PrintCommand>(s.lines[13].command);
  EXPECT_EQ(bounds.what, PrintCommand::What::Bounds);
  EXPECT_EQ(bounds.name, "btn_play");
  EXPECT_EQ(std::get<PrintCommand>(s.lines[14].command).what, PrintCommand::What::Score);
}

TEST(ScenarioParser, DefaultsWhereArgumentsAreOptional) {
  const Scenario s = parseScenario("nofile\nuntil depan\n");
  // nofile yields the same command type as file, and only the absent bytes tell the two apart.
  EXPECT_FALSE(std::get<FileCommand>(s.lines[0].command).bytes.has_value());
  EXPECT_EQ(std::get<UntilCommand>(s.lines[1].command).maxMs, 60000);
}

TEST(ScenarioParser, DrawMayComeAfterLaunchButSetupMayNot) {
  EXPECT_NO_THROW(parseScenario("wait 10\ndraw 0.25\nwait 10\n"));
  try {
    parseScenario("seed 3\nwait 10\nprint frame\nfile \"5\"\n");
    // Without this the test would pass silently if nothing were thrown.
    FAIL() << "setup after launch accepted";
  } catch (const ScenarioError& e) {
    EXPECT_EQ(e.line(), 4);
    EXPECT_NE(std::string(e.what()).find("line 2"), std::string::npos) << e.what();
  }
}

// The name becomes part of the test's name, so it must be unique and hold only letters, digits or
// underscores. messagePart is searched for within the message, so the wording around it may
// change.
struct BadLine {
  const char* name;
  const char* text;
  const char* messagePart;
};

class MalformedLine : public ::testing::TestWithParam<BadLine> {};

// Each case sits on line 3, after a comment and a good line.
TEST_P(MalformedLine, IsRejectedWithItsLineAndWhatIsWrong) {
  const std::string scenario = std::string("# header\nseed 1\n") + GetParam().text + "\nwait 5\n";
  try {
    parseScenario(scenario);
    FAIL() << "accepted: " << GetParam().text;
  } catch (const ScenarioError& e) {
    EXPECT_EQ(e.line(), 3);
    EXPECT_NE(std::string(e.what()).find(GetParam().messagePart), std::string::npos)
        << "message: " << e.what();
  }
}

// Several cases sit right on a limit. A day is 24 * 60 * 60 * 1000 = 86400000 ms, so 86400001 is
// the first whole number refused. A draw lies in [0, 1), so 1 itself is out while 0.999 above is
// accepted. "nan" needs its own case because it compares false with both range limits and would
// slip through them.
INSTANTIATE_TEST_SUITE_P(
    Cases, MalformedLine,
    ::testing::Values(BadLine{"UnknownCommand", "jump 1a", "unknown command \"jump\""},
                      BadLine{"WaitWithoutMs", "wait", "missing MS"},
                      BadLine{"WaitNotANumber", "wait soon", "is not a number"},
                      BadLine{"WaitNegative", "wait -5", "must not be negative"},
                      BadLine{"WaitTwoNumbers", "wait 5 6", "too many arguments"},
                      BadLine{"WaitNan", "wait nan", "is not a number"},
                      BadLine{"WaitOverADay", "wait 86400001", "at most 86400000"},
                      BadLine{"UntilOverADay", "until depan 1e9", "at most 86400000"},
                      BadLine{"UntilWithoutLabel", "until", "missing LABEL"},
                      BadLine{"FileUnquoted", "file 27", "in double quotes"},
                      BadLine{"FileUnterminated", "file \"27", "unterminated"},
                      BadLine{"FileUnknownEscape", "file \"a\\qb\"", "unknown escape \\q"},
                      BadLine{"FileTextAfterQuote", "file \"a\"b", "after the closing quote"},
                      BadLine{"FileTwoTexts", "file \"a\" \"b\"", "too many arguments"},
                      BadLine{"NofileWithArgument", "nofile x", "too many arguments"},
                      BadLine{"SeedNegative", "seed -1", "not a whole number"},
                      BadLine{"SeedFraction", "seed 1.5", "not a whole number"},
                      BadLine{"DrawWithoutU", "draw", "missing U"},
                      BadLine{"DrawOne", "draw 0.5 1", "not in [0, 1)"},
                      BadLine{"LoadingZeroTotal", "loading 0 5", "more than 0"},
                      BadLine{"LoadingWithoutStep", "loading 100", "missing STEP"},
                      BadLine{"AdsUnknownMode", "ads maybe", "unknown mode"},
                      BadLine{"AdsReadyWithoutMs", "ads ready", "missing MS"},
                      BadLine{"DownWithoutWhere", "down", "missing WHERE"},
                      BadLine{"DownBadY", "down 3,x", "not X,Y"},
                      BadLine{"DownMissingY", "down 3,", "not X,Y"},
                      BadLine{"DragTooFar", "drag 1e300,0", "beyond -100000 to 100000"},
                      BadLine{"DragWithoutWhere", "drag", "missing WHERE"},
                      BadLine{"UpQuotedName", "up \"bola\"", "not a quoted text"},
                      BadLine{"AnswerUnknown", "answer maybe", "expected yes, no, right or wrong"},
                      BadLine{"KeyUnknown", "key home", "neither back nor a key code"},
                      BadLine{"PrintNothing", "print", "missing what to print"},
                      BadLine{"PrintUnknown", "print colour x", "unknown \"colour\""},
                      BadLine{"PrintTextWithoutName", "print text", "missing NAME"},
                      BadLine{"PrintScoreWithArgument", "print score now", "too many arguments"},
                      BadLine{"QuotedCommand", "\"wait\" 5", "starts with a command"}),
    [](const auto& info) { return std::string(info.param.name); });

struct QuotedCase {
  const char* name;
  const char* in;
  const char* text;
  // Offset in bytes just past the closing quote, counted from the start of in.
  std::size_t end;
};

class QuotedTextCase : public ::testing::TestWithParam<QuotedCase> {};

TEST_P(QuotedTextCase, UnescapesAndStopsAtTheClosingQuote) {
  std::size_t pos = 0;
  // The call must come before the check of pos, which it advances.
  EXPECT_EQ(readQuotedText(GetParam().in, pos), GetParam().text);
  EXPECT_EQ(pos, GetParam().end);
}

// In EscapedQuote the input "a\"b" takes six bytes with its quotes and backslash, so reading ends
// at 6 and leaves " c" unread. In Utf8 the é counts as two bytes, giving 1 + 3 + 2 + 3 + 1 = 10,
// and the # is ordinary text inside quotes.
INSTANTIATE_TEST_SUITE_P(Cases, QuotedTextCase,
                         ::testing::Values(QuotedCase{"Empty", R"("" rest)", "", 2},
                                           QuotedCase{"Digits", R"("27")", "27", 4},
                                           QuotedCase{"EscapedQuote", R"("a\"b" c)", "a\"b", 6},
                                           QuotedCase{"Escapes", R"("\\\n\r\t")", "\\\n\r\t", 10},
                                           QuotedCase{"Backslash", R"("\\")", "\\", 4},
                                           QuotedCase{"Utf8", "\"caf\xc3\xa9 #1\"",
                                                      "caf\xc3\xa9 #1", 10}),
                         [](const auto& info) { return std::string(info.param.name); });

// The second text ends in an escaped quote, which does not close it. The third is a lone quote,
// which must not serve as both the opening and the closing one.
TEST(QuotedText, RejectsUnterminatedTexts) {
  for (const char* in : {R"("abc)", R"("abc\")", R"(")"}) {
    std::size_t pos = 0;
    EXPECT_THROW(readQuotedText(in, pos), QuotedTextError) << in;
  }
}

}  // namespace
}  // namespace kuis::sim
