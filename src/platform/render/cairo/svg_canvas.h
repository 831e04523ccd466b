// SvgCanvas: a Canvas that writes its drawing as SVG elements, for pictures
// made at build time that must show before any script or font arrives (the
// page's first screen).
//
// Texts are written as the outlines of their glyphs, taken from the same
// DejaVu Sans faces the cairo canvas draws with, so the SVG needs no font
// and shows the same shapes the game draws. Images are embedded as PNG data.
// Transforms, clips and alpha are resolved here: each element carries its
// full transform, and clips become nested clip paths.
#pragma once

#include <string>
#include <vector>

#include "platform/render/canvas.h"

namespace kuis {

class SvgCanvas final : public Canvas {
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
  // A file that cannot be read draws nothing.
  void drawImage(const std::string& path, const Rect& box) override;

  // The clip paths the elements refer to, as the children of a <defs>.
  const std::string& definitions() const { return defs_; }
  // What was drawn, in order, as SVG elements in the canvas's device space.
  const std::string& elements() const { return body_; }

  // The whole drawing as an SVG document whose user space is viewBox, with
  // the given attributes added to the <svg> element (e.g. a size, or
  // preserveAspectRatio); what lies outside viewBox is drawn too.
  std::string document(const Rect& viewBox, const std::string& attributes) const;

  // The outline of one line of text, with its baseline starting at (x, y),
  // in the text's user space; for callers that place glyphs themselves.
  static std::vector<PathSegment> textOutline(std::string_view text, double x, double y,
                                              const TextStyle& style);

 private:
  struct State {
    Transform ctm;
    double alpha = 1;
    int clip = 0;  // the clip path in force, 0 for none
  };

  void addElement(const std::string& tag, const std::string& attributes);

  State state_;
  std::vector<State> saved_;
  int clips_ = 0;
  std::string defs_, body_;
};

// Path data ("M1 2L3 4Z") of a path, with coordinates to 2 decimals.
std::string svgPathData(const std::vector<PathSegment>& path);

// A number for an SVG attribute, with at most `decimals` decimals, without
// trailing zeros or "-0".
std::string svgNumber(double value, int decimals);

}  // namespace kuis
