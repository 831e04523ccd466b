// The Canvas interface on the page's Canvas 2D context (web_host.h).
//
// Each path is handed to the page once and kept there as a Path2D: a path
// seen again (the same segments at the same place, as the movie's immutable
// pictures are) is drawn by its handle, one call across the boundary.
#pragma once

#include <cstdint>
#include <unordered_map>

#include "platform/render/canvas.h"

namespace kuis {

class WebCanvas final : public Canvas {
 public:
  void save() override;
  void restore() override;
  void transform(const Transform& t) override;
  void multiplyAlpha(double alpha) override;
  void clipRect(const Rect& rect) override;
  void fillPath(const std::vector<PathSegment>& path, Color color) override;
  void strokePath(const std::vector<PathSegment>& path, Color color, double width) override;
  void fillRect(const Rect& rect, Color color) override;
  void fillText(std::string_view text, double x, double y, const TextStyle& style) override;
  double measureText(std::string_view text, const TextStyle& style) override;
  void drawImage(const std::string& path, const Rect& box) override;

  // The identity transform on device pixels, full alpha, no clip.
  void reset();
  std::size_t pathsMade() const { return paths_.size(); }

 private:
  int pathHandle(const std::vector<PathSegment>& path);

  struct Key {
    const PathSegment* data;
    std::size_t size;
    std::uint64_t hash;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    std::size_t operator()(const Key& k) const { return static_cast<std::size_t>(k.hash); }
  };
  std::unordered_map<Key, int, KeyHash> paths_;
  std::vector<double> scratch_;
};

}  // namespace kuis
