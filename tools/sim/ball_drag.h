// The finger's way for an answer: press on the ball, then drag it around the
// obstacles onto one target while keeping it clear of the other.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/stage/stage_player.h"
#include "sim/path_finder.h"

namespace kuis::sim {

struct BallDrag {
  Point press;               // touch begin: the centre of the ball's box
  std::vector<Point> moves;  // touch moves, each at most the step from the one before
};

// Room kept between the ball's box and what it must not touch, in stage units.
inline constexpr double kDragClearance = 1;

// Plans the drag onto mc_yes (toYes) or mc_no from the ball as it stands now:
// the press moves the ball's origin to the press point, and from there the
// origin travels to the target's centre with the ball's box clear of kotak1,
// kotak2 and the other target. Empty, with whyNot set, when an object is
// missing or there is no such path.
std::optional<BallDrag> planBallDrag(StagePlayer& stage, bool toYes, double maxStep,
                                     std::string& whyNot);

// Appends the points from `from` (excluded) to `to` (included) in equal
// straight steps of at most maxStep; nothing when the two are the same.
void appendSteps(std::vector<Point>& points, Point from, Point to, double maxStep);

// The centre of an object's box in stage coordinates.
Point centreOf(const StageObject& object);

}  // namespace kuis::sim
