// findBallPath: paths for the ball's origin around obstacle boxes.
#include "sim/path_finder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

namespace kuis::sim {
namespace {

// Walks the path in steps of a quarter unit and reports the first place where
// the ball's box, grown by the clearance, overlaps an obstacle or where the
// box leaves the stage; empty when the whole path is clear.
std::string firstBreach(const BallPathQuery& q, const std::vector<Point>& path) {
  // The walk begins at the query's start, so the first leg is tested whether or not the path
  // repeats that point.
  Point from = q.start;
  for (const Point& to : path) {
    const double length = std::hypot(to.x - from.x, to.y - from.y);
    // Rounding up keeps each step within a quarter unit: a leg of 10.1 gives 40.4, so 41 steps. At
    // least one step keeps a leg of zero length from dividing by zero below.
    const int steps = std::max(1, static_cast<int>(std::ceil(length / 0.25)));
    // Both ends of the leg are included, so the corners of the path are tested exactly.
    for (int i = 0; i <= steps; ++i) {
      const double t = static_cast<double>(i) / steps;
      const double x = from.x + t * (to.x - from.x), y = from.y + t * (to.y - from.y);
      // The path moves the ball's origin, and ballBounds places the box around it: at 50,50 the
      // tests' ball covers 40 to 60 both ways.
      const Rect box{x + q.ballBounds.x, y + q.ballBounds.y, q.ballBounds.w, q.ballBounds.h};
      // The clearance is added on each side, so a box 20 wide with clearance 5 is tested as 30
      // wide.
      const Rect grown{box.x - q.clearance, box.y - q.clearance, box.w + 2 * q.clearance,
                       box.h + 2 * q.clearance};
      for (const Rect& o : q.obstacles) {
        if (grown.intersects(o)) {
          return "overlaps an obstacle at " + std::to_string(x) + "," + std::to_string(y);
        }
      }
      // Uses the box without the clearance: the ball may touch the stage's edge, while obstacles
      // must be kept at a distance.
      if (box.x < q.stage.x || box.y < q.stage.y || box.x + box.w > q.stage.x + q.stage.w ||
          box.y + box.h > q.stage.y + q.stage.h) {
        return "leaves the stage at " + std::to_string(x) + "," + std::to_string(y);
      }
    }
    from = to;
  }
  return {};
}

// Counts the leg from the start to the first point too; an empty path has length 0.
double pathLength(const BallPathQuery& q, const std::vector<Point>& path) {
  double length = 0;
  Point from = q.start;
  for (const Point& to : path) {
    length += std::hypot(to.x - from.x, to.y - from.y);
    from = to;
  }
  return length;
}

// One layout and the answer expected for it. A shortest of 0 means that the length is not checked.
struct PathCase {
  const char* name;
  std::vector<Rect> obstacles;
  Point start, goal;
  double clearance;
  bool reachable;
  double shortest;  // expected length when known, else 0
};

// Stage 400 x 400; the ball's box is 20 x 20 centred on its origin.
const PathCase kPathCases[] = {
    {"direct line, nothing in the way", {}, {50, 50}, {350, 350}, 0, true, std::hypot(300, 300)},
    {"direct line between two boxes",
     {{0, 100, 150, 50}, {250, 100, 150, 50}},
     {200, 50},
     {200, 300},
     5,
     true,
     250},
    // The box grown by the ball spans x 170..230, y 140..260: the shortest way
    // goes over its top corners.
    {"detour around one box",
     {{180, 150, 40, 100}},
     {100, 200},
     {300, 200},
     0,
     true,
     2 * std::hypot(70, 60) + 60},
    {"detour around two staggered boxes",
     {{100, 0, 20, 300}, {250, 100, 20, 300}},
     {50, 50},
     {350, 350},
     0,
     true,
     0},
    {"wall with a gap wider than the ball",
     {{0, 200, 190, 20}, {215, 200, 185, 20}},
     {200, 100},
     {200, 300},
     0,
     true,
     200},
    {"wall with a gap narrower than the ball",
     {{0, 200, 195, 20}, {210, 200, 190, 20}},
     {200, 100},
     {200, 300},
     0,
     false,
     0},
    {"gap wide enough for the ball, not for the clearance",
     {{0, 200, 190, 20}, {215, 200, 185, 20}},
     {200, 100},
     {200, 300},
     4,
     false,
     0},
    {"gap at the stage's edge narrower than the ball",
     {{15, 200, 385, 20}},
     {200, 100},
     {200, 300},
     0,
     false,
     0},
    {"gap at the stage's edge wide enough",
     {{25, 200, 375, 20}},
     {200, 100},
     {200, 300},
     0,
     true,
     0},
    {"goal inside an obstacle", {{280, 280, 40, 40}}, {50, 50}, {300, 300}, 0, false, 0},
    {"goal within the clearance of an obstacle",
     {{280, 280, 40, 40}},
     {50, 50},
     {300, 265},
     8,
     false,
     0},
    {"start inside an obstacle", {{30, 30, 40, 40}}, {50, 50}, {300, 300}, 0, false, 0},
    {"goal where the ball would leave the stage", {}, {50, 50}, {395, 200}, 0, false, 0},
    {"goal walled in",
     {{250, 250, 100, 10}, {250, 340, 100, 10}, {250, 250, 10, 100}, {340, 250, 10, 100}},
     {50, 50},
     {300, 300},
     0,
     false,
     0},
};

class FindBallPath : public ::testing::TestWithParam<PathCase> {};

TEST_P(FindBallPath, FindsAClearShortPathOrNone) {
  const PathCase& c = GetParam();
  BallPathQuery q;
  q.stage = {0, 0, 400, 400};
  // The ball reaches 10 from its origin on each side, so the origin must stay within 10 to 390. A
  // goal at x 395 would put the right edge at 405, off the stage.
  q.ballBounds = {-10, -10, 20, 20};
  q.start = c.start;
  q.goal = c.goal;
  q.obstacles = c.obstacles;
  // The gap from x 190 to 215 is 25 wide: enough for the ball's 20 at clearance 0, too little for
  // the 28 it needs at clearance 4.
  q.clearance = c.clearance;

  const auto path = findBallPath(q);
  // Catches both mistakes, a path where none exists and none where one does. An expected absence
  // ends the test on the next line.
  ASSERT_EQ(path.has_value(), c.reachable);
  if (!path) return;
  ASSERT_FALSE(path->empty());
  // The path must end on the goal itself, not merely near it.
  EXPECT_DOUBLE_EQ(path->back().x, c.goal.x);
  EXPECT_DOUBLE_EQ(path->back().y, c.goal.y);
  EXPECT_EQ(firstBreach(q, *path), "");
  // For the detour around one box, the two slanted legs are about 92.20 each and the top is 60, so
  // about 244.39 in all. The tolerance of 0.01 leaves room for rounding.
  if (c.shortest > 0) {
    EXPECT_NEAR(pathLength(q, *path), c.shortest, 0.01);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, FindBallPath, ::testing::ValuesIn(kPathCases),
                         [](const auto& info) {
                           // GoogleTest wants names without spaces or punctuation, so only letters
                           // and digits are kept. Case names must still differ once stripped.
                           std::string name;
                           for (const char* p = info.param.name; *p; ++p) {
                             if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
                           }
                           return name;
                         });

}  // namespace
}  // namespace kuis::sim
