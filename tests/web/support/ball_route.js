// A finger's route for the ball, in CSS pixels of the viewport: from where
// the finger holds the ball to a goal, such that the ball's box never touches
// an obstacle on the way. The ball's origin sits under the finger, so its box
// is the finger point plus a fixed offset; every obstacle, grown by that box
// and a clearance, becomes a rectangle of finger points to avoid. A shortest
// route bends only at corners of those rectangles: Dijkstra over the
// visibility graph of the corners, the start and the goal.
'use strict';

// Corners are pushed this far outward so that a route along an edge stays clear.
const PUSH = 0.01;

// Open rectangle of finger points at which the ball's box would overlap r.
function forbidden(r, ball, clearance) {
  return {
    x0: r.x - ball.dx - ball.width - clearance,
    y0: r.y - ball.dy - ball.height - clearance,
    x1: r.x + r.width - ball.dx + clearance,
    y1: r.y + r.height - ball.dy + clearance,
  };
}

function inside(p, b) {
  return p.x > b.x0 && p.x < b.x1 && p.y > b.y0 && p.y < b.y1;
}

// Whether the segment a-b passes through the open box b (Liang-Barsky clip
// against the closed box, then the clipped piece's middle tested strictly).
function crosses(a, c, b) {
  let t0 = 0;
  let t1 = 1;
  const dx = c.x - a.x;
  const dy = c.y - a.y;
  const clip = (p, q) => {
    if (p === 0) return q >= 0;
    const t = q / p;
    if (p < 0) {
      if (t > t1) return false;
      t0 = Math.max(t0, t);
    } else {
      if (t < t0) return false;
      t1 = Math.min(t1, t);
    }
    return true;
  };
  if (!clip(-dx, a.x - b.x0) || !clip(dx, b.x1 - a.x) || !clip(-dy, a.y - b.y0) || !clip(dy, b.y1 - a.y)) {
    return false;
  }
  if (t0 >= t1) return false;
  const tm = (t0 + t1) / 2;
  return inside({ x: a.x + tm * dx, y: a.y + tm * dy }, b);
}

// Waypoints from start (exclusive) to goal (inclusive), or null when there is
// no way. ball: {dx, dy, width, height}, its box relative to the finger.
// area: {x, y, width, height}, where the ball's box must stay.
function planRoute({ start, goal, ball, obstacles, area, clearance = 3 }) {
  const boxes = obstacles.map((r) => forbidden(r, ball, clearance));
  const onArea = (p) => p.x + ball.dx >= area.x && p.x + ball.dx + ball.width <= area.x + area.width &&
                        p.y + ball.dy >= area.y && p.y + ball.dy + ball.height <= area.y + area.height;
  const free = (p) => onArea(p) && !boxes.some((b) => inside(p, b));
  const seen = (a, c) => !boxes.some((b) => crosses(a, c, b));
  if (!free(start) || !free(goal)) return null;
  const nodes = [start, goal];
  for (const b of boxes) {
    for (const p of [{ x: b.x0 - PUSH, y: b.y0 - PUSH }, { x: b.x1 + PUSH, y: b.y0 - PUSH },
                     { x: b.x0 - PUSH, y: b.y1 + PUSH }, { x: b.x1 + PUSH, y: b.y1 + PUSH }]) {
      if (free(p)) nodes.push(p);
    }
  }
  const dist = nodes.map(() => Infinity);
  const previous = nodes.map(() => -1);
  const done = nodes.map(() => false);
  dist[0] = 0;
  for (;;) {
    let u = -1;
    for (let i = 0; i < nodes.length; i++) {
      if (!done[i] && dist[i] < Infinity && (u < 0 || dist[i] < dist[u])) u = i;
    }
    if (u < 0) return null;
    if (u === 1) break;
    done[u] = true;
    for (let v = 1; v < nodes.length; v++) {
      if (done[v]) continue;
      const d = dist[u] + Math.hypot(nodes[v].x - nodes[u].x, nodes[v].y - nodes[u].y);
      if (d < dist[v] && seen(nodes[u], nodes[v])) {
        dist[v] = d;
        previous[v] = u;
      }
    }
  }
  const route = [];
  for (let v = 1; v !== 0; v = previous[v]) route.unshift(nodes[v]);
  return route;
}

// The points a finger passes through along the route, at most step apart.
function samplePoints(start, route, step) {
  const points = [];
  let from = start;
  for (const to of route) {
    const n = Math.max(1, Math.ceil(Math.hypot(to.x - from.x, to.y - from.y) / step));
    for (let i = 1; i <= n; i++) {
      points.push({ x: from.x + ((to.x - from.x) * i) / n, y: from.y + ((to.y - from.y) * i) / n });
    }
    from = to;
  }
  return points;
}

module.exports = { planRoute, samplePoints };
