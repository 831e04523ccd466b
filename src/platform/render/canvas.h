// Canvas: the narrow drawing interface every renderer implements.
//
// It is shaped after the browser's 2-D canvas so that a browser back end maps
// each call onto one or two calls there; the desktop implements it with cairo
// (render/cairo/cairo_canvas.h). Coordinates are in the canvas's current user
// space: the device space transformed by every transform() since the last
// save() that is still in effect.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/stage/movie.h"

namespace kuis {

class Canvas {
 public:
  virtual ~Canvas() = default;

  // Pushes / pops the transform, the clip and the alpha.
  virtual void save() = 0;
  virtual void restore() = 0;
  // Concatenates t after the current transform: points are mapped by t first.
  virtual void transform(const Transform& t) = 0;
  // Multiplies the alpha that every later drawing operation is painted with.
  virtual void multiplyAlpha(double alpha) = 0;
  // Intersects the clip with a rectangle in user space.
  virtual void clipRect(const Rect& rect) = 0;

  // Fills the inside of a path (non-zero winding) / strokes its outline with
  // round joins and caps, width in user units.
  virtual void fillPath(const std::vector<PathSegment>& path, Color color) = 0;
  virtual void strokePath(const std::vector<PathSegment>& path, Color color, double width) = 0;
  // Fills a rectangle; the same as filling its outline.
  virtual void fillRect(const Rect& rect, Color color) = 0;

  // One line of text with its baseline at y; x is its left end, centre or
  // right end as style.align says. The font is style.font ("sans" is DejaVu Sans).
  virtual void fillText(std::string_view text, double x, double y, const TextStyle& style) = 0;
  // Width of one line of text in user units.
  virtual double measureText(std::string_view text, const TextStyle& style) = 0;

  // Draws the PNG file at path scaled into box. A file that cannot be read
  // draws nothing (the renderer logs why, once).
  virtual void drawImage(const std::string& path, const Rect& box) = 0;

  // Draws one of the movie's pictures (which outlive the canvas) in user
  // space, its image files in imageDir. A canvas may keep pictures that it
  // draws again and again as pixels; by default it draws their shapes
  // (stage_painter.h's paintPicture).
  virtual void drawPicture(const Picture& picture, const std::string& imageDir);
};

}  // namespace kuis
