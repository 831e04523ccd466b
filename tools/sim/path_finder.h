// Paths for the ball: from its start to a target's centre, keeping the ball's
// bounding box clear of the obstacles, used by the scenario driver's `answer`,
// the bot and the contract check.
#pragma once

#include <optional>
#include <vector>

#include "platform/stage/movie.h"

namespace kuis::sim {

struct Point {
  double x = 0, y = 0;
};

struct BallPathQuery {
  Rect stage;                   // the ball's origin stays where its box fits inside this
  Rect ballBounds;              // the ball's box relative to its origin
  Point start;                  // the ball's origin at the start
  Point goal;                   // where the origin must end (a target's centre)
  std::vector<Rect> obstacles;  // stage rectangles the ball's box must never overlap
  double clearance = 0;         // extra room kept between the ball's box and every obstacle
};

// Waypoints for the ball's origin, ending at goal, such that moving in straight
// lines between them (from start) never lets the ball's box, grown by
// clearance, overlap an obstacle. Empty optional when there is no such path.
std::optional<std::vector<Point>> findBallPath(const BallPathQuery& query);

}  // namespace kuis::sim
