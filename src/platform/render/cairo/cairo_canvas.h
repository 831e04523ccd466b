// Canvas on cairo: the desktop's renderer, drawing the window's frames and
// the screenshot tool's pictures.
//
// Antialiased paths, DejaVu Sans text (font_files.h), PNG images through
// cairo's loader. Leaves out: every font but DejaVu Sans ("sans" and any other
// family name draw with it).
#pragma once

#include <cairo.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/render/canvas.h"

namespace kuis {

// PNG images by path, loaded once. A file that cannot be read is reported
// once through the log function and then draws nothing.
class CairoImages {
 public:
  explicit CairoImages(std::function<void(const std::string&)> log = {});
  ~CairoImages();
  CairoImages(const CairoImages&) = delete;
  CairoImages& operator=(const CairoImages&) = delete;

  // The image, or nullptr when it cannot be read.
  cairo_surface_t* get(const std::string& path);

 private:
  std::function<void(const std::string&)> log_;
  std::map<std::string, cairo_surface_t*> surfaces_;
};

class CairoPictureCache;

class CairoCanvas final : public Canvas {
 public:
  // Draws on cr, which the caller owns and keeps alive; images may be null
  // (images then draw nothing). The font must exist (FontError otherwise, at
  // the first text). With pictures, drawPicture keeps pictures as pixels
  // there (picture_cache.h).
  CairoCanvas(cairo_t* cr, CairoImages* images, CairoPictureCache* pictures = nullptr);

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
  void drawPicture(const Picture& picture, const std::string& imageDir) override;

 private:
  void setColor(Color color);
  void addPath(const std::vector<PathSegment>& path);
  void setFont(const TextStyle& style);

  cairo_t* cr_;
  CairoImages* images_;
  CairoPictureCache* pictures_;
  double alpha_ = 1;
  std::vector<double> savedAlpha_;
};

}  // namespace kuis
