// SVG path data as the movie's path segments.
#include "platform/stage/svg_path.h"

#include <gtest/gtest.h>

#include <sstream>

namespace kuis {
namespace {

// "M x,y", "L x,y", "C x1,y1 x2,y2 x,y", "Z", rounded to 3 decimals.
std::string describe(const std::vector<PathSegment>& path) {
  std::ostringstream out;
  // Four significant digits in the default notation drop float noise and trailing zeros, so the
  // value of +2E-1 prints as 0.2. From 10000 up the output would turn to exponent form.
  out.precision(4);
  for (const PathSegment& s : path) {
    // Position 0 means nothing is written yet, so spaces fall between segments and an empty path
    // gives an empty string.
    if (out.tellp() > 0) out << ' ';
    switch (s.op) {
      case PathSegment::Op::MoveTo:
        out << 'M' << s.pts[0] << ',' << s.pts[1];
        break;
      case PathSegment::Op::LineTo:
        out << 'L' << s.pts[0] << ',' << s.pts[1];
        break;
      case PathSegment::Op::CubicTo:
        out << 'C' << s.pts[0] << ',' << s.pts[1] << ' ' << s.pts[2] << ',' << s.pts[3] << ' '
            << s.pts[4] << ',' << s.pts[5];
        break;
      case PathSegment::Op::Close:
        out << 'Z';
        break;
    }
  }
  return out.str();
}

struct PathCase {
  // Becomes part of the test's name through the lambda below, so it must be unique in its suite
  // and free of spaces and punctuation.
  const char* name;
  const char* data;
  const char* segments;
};

class SvgPathTest : public ::testing::TestWithParam<PathCase> {};

TEST_P(SvgPathTest, Parses) {
  EXPECT_EQ(describe(parseSvgPath(GetParam().data)), GetParam().segments);
}

// Z moves the current point back to the subpath's start: after "M 5 5 l 1 0 z" the step "l 0 1"
// ends at 5,6, not 6,6. A quadratic's cubic control points lie two thirds of the way from each end
// to its single one: 0,0 and 6,0 with 3,3 give 2,2 and 4,2.
INSTANTIATE_TEST_SUITE_P(
    Cases, SvgPathTest,
    ::testing::Values(
        PathCase{"Closed", "M 0 0 L 10 0 L 10 10 Z", "M0,0 L10,0 L10,10 Z"},
        PathCase{"ImplicitLineAfterRelativeMove", "m 1 1 2 0 0 2 z", "M1,1 L3,1 L3,3 Z"},
        PathCase{"RepeatedCommand", "M 1 1 L 2 2 3 3", "M1,1 L2,2 L3,3"},
        PathCase{"CloseReturnsHome", "M 5 5 l 1 0 z l 0 1", "M5,5 L6,5 Z L5,6"},
        PathCase{"HorizontalAndVertical", "M 1 2 H 5 V 7 h -1 v -2", "M1,2 L5,2 L5,7 L4,7 L4,5"},
        PathCase{"NumbersWithoutSeparators", "M1-2L.5.5", "M1,-2 L0.5,0.5"},
        PathCase{"Exponents", "M1e1,+2E-1", "M10,0.2"},
        PathCase{"Cubics", "M 0 0 C 1 2 3 4 5 6 c 1 1 2 2 3 3", "M0,0 C1,2 3,4 5,6 C6,7 7,8 8,9"},
        PathCase{"QuadraticAsCubic", "M 0 0 Q 3 3 6 0", "M0,0 C2,2 4,2 6,0"},
        PathCase{"RelativeQuadratic", "M 6 0 q -3 3 -6 0", "M6,0 C4,2 2,2 0,0"},
        PathCase{"MoveAfterMove", "M 0 0 M 4 4 l 1 0", "M0,0 M4,4 L5,4"}),
    [](const auto& info) { return std::string(info.param.name); });

struct BadPathCase {
  const char* name;
  const char* data;
  // Zero-based position where the offending token starts, 8 for 1e999. When the data runs out it
  // is the length, 3 for "M 0".
  std::size_t offset;
  const char* what;
};

class BadSvgPathTest : public ::testing::TestWithParam<BadPathCase> {};

TEST_P(BadSvgPathTest, SaysWhatAndWhere) {
  try {
    parseSvgPath(GetParam().data);
    // FAIL records the failure and returns, so a parse that accepts bad data cannot pass.
    FAIL() << "no PathDataError";
  } catch (const PathDataError& e) {
    // STREQ compares characters; EXPECT_EQ on two char pointers would compare addresses.
    EXPECT_STREQ(e.what(), GetParam().what);
    EXPECT_EQ(e.offset(), GetParam().offset);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadSvgPathTest,
    ::testing::Values(BadPathCase{"Empty", "", 0, "empty path data"},
                      BadPathCase{"StartsWithLine", "L 0 0", 0, "path data must begin with M"},
                      BadPathCase{"StartsWithNumber", "3 4", 0, "path data must begin with M"},
                      BadPathCase{"MissingNumber", "M 0", 3, "expected a number"},
                      BadPathCase{"LetterForNumber", "M 0 0 L 1 x", 10, "expected a number"},
                      BadPathCase{"Arc", "M 0 0 A 1 1 0 0 0 2 2", 6,
                                  "unsupported path command 'A'"},
                      BadPathCase{"NumberAfterClose", "M 0 0 Z 1 1", 8, "a number after Z"},
                      BadPathCase{"HugeNumber", "M 0 0 L 1e999 0", 8, "number out of range"},
                      BadPathCase{"LoneSign", "M - 0", 2, "expected a number"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kuis
