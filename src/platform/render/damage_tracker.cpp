/*
 * Compares a new frame's layers with those remembered from the last update and returns the areas
 * to paint. Layers are matched by serial number. A few cheap tests first decide whether everything
 * must be painted; otherwise the changed areas are collected, merged and weighed against the
 * limits. Each update then stores the new frame as the one shown.
 */
#include "platform/render/damage_tracker.h"

#include <cstddef>
#include <unordered_map>
#include <unordered_set>

#include "platform/render/picture_bounds.h"

namespace kuis {

namespace {

// Past this many rectangles, or this share of the stage, one whole repaint
// costs less than the pieces.
constexpr std::size_t kMaxRegions = 6;
constexpr double kWholeShare = 0.5;

// The comparisons include equality, so rectangles that merely share an edge or a corner count as
// touching.
bool touches(const Rect& a, const Rect& b) {
  return a.x <= b.x + b.w && b.x <= a.x + a.w && a.y <= b.y + b.h && b.y <= a.y + a.h;
}

}  // namespace

std::vector<Rect> DamageTracker::changes(const FrameComposition& frame) const {
  std::unordered_map<std::uint64_t, const FrameComposition::Layer*> before;
  for (const auto& layer : shown_) before.emplace(layer.serial, &layer);
  std::vector<Rect> rects;
  const auto add = [&rects](const Rect& r) {
    if (r.w > 0 && r.h > 0) rects.push_back(r);
  };
  std::unordered_set<std::uint64_t> present;
  for (const auto& layer : frame.layers()) {
    present.insert(layer.serial);
    auto found = before.find(layer.serial);
    if (found == before.end()) {
      add(layer.bounds);
    } else if (!found->second->sameLook(layer)) {
      add(found->second->bounds);
      add(layer.bounds);
    }
  }
  for (const auto& layer : shown_) {
    if (present.count(layer.serial) == 0) add(layer.bounds);
  }
  // Rectangles that touch become one, until none touch.
  for (bool merged = true; merged;) {
    // The scan starts over after each merge, because the grown rectangle may touch one already
    // passed. Each merge removes a rectangle, so the loop ends.
    merged = false;
    for (std::size_t i = 0; i < rects.size() && !merged; ++i) {
      for (std::size_t j = i + 1; j < rects.size(); ++j) {
        if (touches(rects[i], rects[j])) {
          rects[i] = unite(rects[i], rects[j]);
          rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(j));
          merged = true;
          break;
        }
      }
    }
  }
  return rects;
}

std::vector<Rect> DamageTracker::update(const FrameComposition& frame) {
  bool whole = whole_ || shownMovie_ != frame.movie() || !shownScreen_ ||
               !(*shownScreen_ == frame.screen()) || !shownAds_ || !(*shownAds_ == frame.ads());
  if (!whole) {
    // Layers that stay but change their order change what covers what.
    std::unordered_map<std::uint64_t, std::size_t> order;
    for (std::size_t i = 0; i < shown_.size(); ++i) order.emplace(shown_[i].serial, i);
    // Layers in both frames must keep rising positions: if A, B was shown and B, A comes, A's 0
    // follows B's 1 and all is repainted. New layers are skipped, and removed ones just leave
    // gaps.
    std::size_t last = 0;
    for (const auto& layer : frame.layers()) {
      auto found = order.find(layer.serial);
      if (found == order.end()) continue;
      if (found->second < last) {
        whole = true;
        break;
      }
      last = found->second;
    }
  }
  std::vector<Rect> regions;
  if (!whole) {
    regions = changes(frame);
    double area = 0;
    // The merged rectangles do not overlap, so no area counts twice.
    for (const Rect& r : regions) area += r.w * r.h;
    const Rect& stage = frame.stageRect();
    whole = regions.size() > kMaxRegions || area > kWholeShare * stage.w * stage.h;
  }
  if (whole) regions = {frame.output()};

  lastWhole_ = whole;
  // Cleared here alone, so an invalidate() holds until the next update.
  whole_ = false;
  shownMovie_ = frame.movie();
  shownScreen_ = frame.screen();
  shownAds_ = frame.ads();
  shown_ = frame.layers();
  for (auto& layer : shown_) layer.object = nullptr;
  return regions;
}

}  // namespace kuis
