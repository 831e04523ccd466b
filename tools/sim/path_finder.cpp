// Shortest paths for the ball's origin in configuration space.
//
// Every obstacle is grown by the ball's box (and the clearance) into the open
// rectangle of origins at which the box would overlap it; the stage shrinks
// to the closed rectangle of origins at which the box fits inside it. A
// shortest path through such a domain bends only at corners of the grown
// rectangles, so the search runs over a visibility graph of those corners
// (pushed a little outward so that a path passing a corner stays clear of
// it), the start and the goal.
#include "sim/path_finder.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kuis::sim {
namespace {

// How far the corners are pushed away from their rectangle: enough to survive
// the rounding of points sampled along a segment, far too little to matter to
// a finger.
constexpr double kCornerPush = 1e-3;

// An open rectangle of forbidden origins: x0 < x < x1 and y0 < y < y1.
struct Box {
  double x0, y0, x1, y1;
  bool containsStrictly(const Point& p) const {
    return p.x > x0 && p.x < x1 && p.y > y0 && p.y < y1;
  }
};

// True when the segment a-b passes through the interior of box. The segment's
// meeting with the closed box is clipped first (Liang-Barsky); the meeting
// with the open box is non-empty exactly when the middle of that clipped
// piece lies strictly inside, since both sets are convex.
bool segmentEnters(const Point& a, const Point& b, const Box& box) {
  double t0 = 0, t1 = 1;
  const double dx = b.x - a.x, dy = b.y - a.y;
  auto clip = [&](double p, double q) {
    // The part of the segment with p * t <= q.
    if (p == 0) return q >= 0;
    const double t = q / p;
    if (p < 0) {
      if (t > t1) return false;
      t0 = std::max(t0, t);
    } else {
      if (t < t0) return false;
      t1 = std::min(t1, t);
    }
    return true;
  };
  if (!clip(-dx, a.x - box.x0) || !clip(dx, box.x1 - a.x) || !clip(-dy, a.y - box.y0) ||
      !clip(dy, box.y1 - a.y)) {
    return false;
  }
  if (t0 >= t1) return false;
  const double tm = (t0 + t1) / 2;
  return box.containsStrictly({a.x + tm * dx, a.y + tm * dy});
}

double distance(const Point& a, const Point& b) {
  return std::hypot(b.x - a.x, b.y - a.y);
}

}  // namespace

std::optional<std::vector<Point>> findBallPath(const BallPathQuery& query) {
  const Rect& ball = query.ballBounds;
  const double c = query.clearance;

  // Origins at which the ball's own box lies inside the stage (closed).
  const double minX = query.stage.x - ball.x;
  const double maxX = query.stage.x + query.stage.w - ball.x - ball.w;
  const double minY = query.stage.y - ball.y;
  const double maxY = query.stage.y + query.stage.h - ball.y - ball.h;
  auto onStage = [&](const Point& p) {
    return p.x >= minX && p.x <= maxX && p.y >= minY && p.y <= maxY;
  };

  std::vector<Box> boxes;
  boxes.reserve(query.obstacles.size());
  for (const Rect& o : query.obstacles) {
    // The ball's grown box overlaps o when, on each axis, its open interval
    // meets o's; solved for the origin.
    boxes.push_back({o.x - ball.x - ball.w - c, o.y - ball.y - ball.h - c, o.x + o.w - ball.x + c,
                     o.y + o.h - ball.y + c});
  }
  auto isFree = [&](const Point& p) {
    if (!onStage(p)) return false;
    return std::none_of(boxes.begin(), boxes.end(),
                        [&](const Box& b) { return b.containsStrictly(p); });
  };
  auto visible = [&](const Point& a, const Point& b) {
    return std::none_of(boxes.begin(), boxes.end(),
                        [&](const Box& box) { return segmentEnters(a, b, box); });
  };

  if (!isFree(query.start) || !isFree(query.goal)) return std::nullopt;
  if (visible(query.start, query.goal)) return std::vector<Point>{query.goal};

  // Nodes: 0 the start, 1 the goal, then the usable corners.
  std::vector<Point> nodes{query.start, query.goal};
  nodes.reserve(2 + 4 * boxes.size());
  for (const Box& b : boxes) {
    const Point corners[] = {{b.x0 - kCornerPush, b.y0 - kCornerPush},
                             {b.x1 + kCornerPush, b.y0 - kCornerPush},
                             {b.x0 - kCornerPush, b.y1 + kCornerPush},
                             {b.x1 + kCornerPush, b.y1 + kCornerPush}};
    for (const Point& p : corners) {
      if (isFree(p)) nodes.push_back(p);
    }
  }

  // Dijkstra over the complete visibility graph, edges tested as they are
  // relaxed; the graph is a handful of nodes, so a linear scan beats a heap.
  const std::size_t n = nodes.size();
  constexpr double kInf = std::numeric_limits<double>::infinity();
  std::vector<double> dist(n, kInf);
  std::vector<std::size_t> previous(n, n);
  std::vector<bool> done(n, false);
  dist[0] = 0;
  for (;;) {
    std::size_t u = n;
    for (std::size_t i = 0; i < n; ++i) {
      if (!done[i] && dist[i] < kInf && (u == n || dist[i] < dist[u])) u = i;
    }
    if (u == n) return std::nullopt;
    if (u == 1) break;
    done[u] = true;
    for (std::size_t v = 1; v < n; ++v) {
      if (done[v]) continue;
      const double d = dist[u] + distance(nodes[u], nodes[v]);
      if (d < dist[v] && visible(nodes[u], nodes[v])) {
        dist[v] = d;
        previous[v] = u;
      }
    }
  }

  std::vector<Point> path;
  for (std::size_t v = 1; v != 0; v = previous[v]) path.push_back(nodes[v]);
  std::reverse(path.begin(), path.end());
  return path;
}

}  // namespace kuis::sim
