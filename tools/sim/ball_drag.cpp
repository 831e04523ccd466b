/*
 * Turns the boxes of the ball and its obstacles into a press point and a list of finger moves.
 * planBallDrag looks up the five objects, gives their boxes to findBallPath, and has appendSteps
 * cut each leg of the path into short moves. No touch is sent here; the caller plays the moves.
 */
#include "sim/ball_drag.h"

#include <cmath>

namespace kuis::sim {

Point centreOf(const StageObject& object) {
  const Rect box = object.stageBounds();
  return {box.x + box.w / 2, box.y + box.h / 2};
}

void appendSteps(std::vector<Point>& points, Point from, Point to, double maxStep) {
  const double dx = to.x - from.x, dy = to.y - from.y;
  const double length = std::hypot(dx, dy);
  if (length == 0) return;
  // Rounding up keeps each step within maxStep, which must be above zero: length 10 with maxStep 4
  // gives 3 steps of about 3.33.
  const int steps = static_cast<int>(std::ceil(length / maxStep));
  for (int i = 1; i < steps; ++i) {
    const double t = static_cast<double>(i) / steps;
    points.push_back({from.x + dx * t, from.y + dy * t});
  }
  points.push_back(to);  // exactly, not as a sum of steps
}

std::optional<BallDrag> planBallDrag(StagePlayer& stage, bool toYes, double maxStep,
                                     std::string& whyNot) {
  // The order matters: index 0 is the ball, 1 the goal, 2 to 4 the obstacles.
  const char* names[] = {"bola", toYes ? "mc_yes" : "mc_no", toYes ? "mc_no" : "mc_yes", "kotak1",
                         "kotak2"};
  const StageObject* objects[5];
  for (int i = 0; i < 5; ++i) {
    objects[i] = stage.find(names[i]);
    if (objects[i] == nullptr) {
      whyNot = std::string(names[i]) + " is not on stage";
      return std::nullopt;
    }
  }
  const StageObject& ball = *objects[0];
  const Rect ballBox = ball.stageBounds();

  BallPathQuery query;
  query.stage = {0, 0, stage.movie().width, stage.movie().height};
  // Relative to the ball's origin, which is the point that travels: origin x 100 with a box from
  // 90 gives -10.
  query.ballBounds = {ballBox.x - ball.x(), ballBox.y - ball.y(), ballBox.w, ballBox.h};
  BallDrag drag;
  drag.press = centreOf(ball);
  query.start = drag.press;
  query.goal = centreOf(*objects[1]);
  for (int i = 2; i < 5; ++i) query.obstacles.push_back(objects[i]->stageBounds());
  query.clearance = kDragClearance;

  const std::optional<std::vector<Point>> path = findBallPath(query);
  if (!path) {
    whyNot = std::string("no path for the ball to ") + names[1] + " around " + names[2] +
             ", kotak1 and kotak2";
    return std::nullopt;
  }
  Point at = drag.press;
  for (const Point& waypoint : *path) {
    appendSteps(drag.moves, at, waypoint, maxStep);
    at = waypoint;
  }
  return drag;
}

}  // namespace kuis::sim
