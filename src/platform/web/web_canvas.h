// The Canvas interface on the page's Canvas 2D context (web_host.h).
//
// Each of the movie's paths (its pictures' shapes, which never change while
// it plays) is handed to the page once, when first drawn, and kept there as
// a Path2D: drawn again by its handle, one call across the boundary. Any
// other path (the stand-in ads' outlines, made afresh at each draw) is
// handed over whole each time and kept by neither side, so that what the
// page holds is bounded by the movie. The handles are released with the
// canvas.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "platform/render/canvas.h"
#include "platform/stage/movie.h"

namespace kuis {

class WebCanvas final : public Canvas {
 public:
  // Without a movie, no path is kept.
  explicit WebCanvas(std::shared_ptr<const Movie> movie = nullptr);
  ~WebCanvas() override;
  WebCanvas(const WebCanvas&) = delete;
  WebCanvas& operator=(const WebCanvas&) = delete;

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
  // How many of the movie's paths the page holds.
  std::size_t pathsMade() const { return made_; }

 private:
  // The movie's path's handle, made now if not yet; 0 for any other path.
  int handleOf(const std::vector<PathSegment>& path);
  const std::vector<double>& segments(const std::vector<PathSegment>& path);

  std::shared_ptr<const Movie> movie_;  // keeps its paths, and so the keys, alive
  std::unordered_map<const std::vector<PathSegment>*, int> handles_;  // 0 until made
  std::size_t made_ = 0;
  std::vector<double> scratch_;
};

}  // namespace kuis
