/*
 * Turns canvas calls into SVG text. The current transform, alpha and clip live in one state that
 * save and restore push and pop, and every drawing call reads it to write an element that stands
 * on its own. Elements gather in one string in drawing order and clip paths in another, and
 * document() joins the two inside an <svg> element. Text goes through a short-lived cairo context
 * that yields glyph outlines, which are then filled like any other path.
 */
#include "platform/render/cairo/svg_canvas.h"

#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "platform/render/affine.h"
#include "platform/render/cairo/font_files.h"

namespace kuis {

namespace {

// Joins two coordinates as briefly as path data allows: a minus sign already separates them, so
// (1, 2) gives "1 2" but (1, -2) gives "1-2". Reading front() relies on svgNumber returning at
// least one character.
std::string point(double x, double y) {
  std::string s = svgNumber(x, 2);
  const std::string second = svgNumber(y, 2);
  if (second.front() != '-') s += ' ';
  return s + second;
}

// The buffer holds exactly '#', six hex digits and the terminating null. Alpha is left out;
// callers write it as an opacity attribute.
std::string hexColor(Color c) {
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", c.r, c.g, c.b);
  return text;
}

// The identity is SVG's default and is left out. The factors get more decimals than the offsets
// because they multiply coordinates: an error of 0.000005 at a coordinate of 1000 already moves
// the point by 0.005.
std::string matrixAttribute(const Transform& t) {
  if (t.a == 1 && t.b == 0 && t.c == 0 && t.d == 1 && t.e == 0 && t.f == 0) return "";
  return " transform=\"matrix(" + svgNumber(t.a, 5) + ' ' + svgNumber(t.b, 5) + ' ' +
         svgNumber(t.c, 5) + ' ' + svgNumber(t.d, 5) + ' ' + svgNumber(t.e, 3) + ' ' +
         svgNumber(t.f, 3) + ")\"";
}

// Full opacity is SVG's default, so nothing is written for it.
std::string opacityAttribute(const char* name, double opacity) {
  if (opacity >= 1) return "";
  return std::string(" ") + name + "=\"" + svgNumber(opacity, 3) + "\"";
}

// Packs three bytes at a time into 24 bits and writes them as four 6-bit digits. A short last
// group is filled with zero bits, and n bytes give n + 1 digits before the '=' padding: the single
// byte "M" (0x4D) gives the digits 19 and 16, so "TQ==".
std::string base64(const std::string& bytes) {
  static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    const std::size_t n = std::min<std::size_t>(3, bytes.size() - i);
    std::uint32_t group = 0;
    for (std::size_t k = 0; k < 3; ++k) {
      // The cast keeps bytes above 127 from being sign-extended over the bytes already in the
      // group.
      group = group << 8 | (k < n ? static_cast<unsigned char>(bytes[i + k]) : 0);
    }
    for (std::size_t k = 0; k < 4; ++k) {
      out += k <= n ? digits[(group >> (18 - 6 * k)) & 63] : '=';
    }
  }
  return out;
}

// A cairo context for text metrics and outlines in plain user units.
struct TextContext {
  // Unbounded, so that no glyph is left out for lying outside a surface.
  cairo_surface_t* surface = cairo_recording_surface_create(CAIRO_CONTENT_ALPHA, nullptr);
  // Members are initialised in the order they are declared, so surface must stay above cr.
  cairo_t* cr = cairo_create(surface);

  explicit TextContext(const TextStyle& style) {
    // Unhinted, as the game's canvas draws text: the same outlines at every size.
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_set_font_options(cr, options);
    cairo_font_options_destroy(options);
    cairo_set_font_face(cr, dejaVuSansFace(style.bold));
    cairo_set_font_size(cr, style.size);
  }
  ~TextContext() {
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
  }
  TextContext(const TextContext&) = delete;
  TextContext& operator=(const TextContext&) = delete;

  // The advance is how far the pen moves, not the width of the ink, so spaces at the ends count.
  double advance(const std::string& line) {
    cairo_text_extents_t extents;
    cairo_text_extents(cr, line.c_str(), &extents);
    return extents.x_advance;
  }
};

}  // namespace

// Each segment starts with its own letter, so nothing is needed between segments: a move to (1,
// 2), a line to (3, -4) and a close give "M1 2L3-4Z".
std::string svgPathData(const std::vector<PathSegment>& path) {
  std::string d;
  for (const PathSegment& s : path) {
    switch (s.op) {
      case PathSegment::Op::MoveTo:
        d += 'M' + point(s.pts[0], s.pts[1]);
        break;
      case PathSegment::Op::LineTo:
        d += 'L' + point(s.pts[0], s.pts[1]);
        break;
      case PathSegment::Op::CubicTo:
        d += 'C' + point(s.pts[0], s.pts[1]) + ' ' + point(s.pts[2], s.pts[3]) + ' ' +
             point(s.pts[4], s.pts[5]);
        break;
      case PathSegment::Op::Close:
        d += 'Z';
        break;
    }
  }
  return d;
}

void SvgCanvas::save() {
  saved_.push_back(state_);
}

// A restore without a matching save leaves the state as it is.
void SvgCanvas::restore() {
  if (saved_.empty()) return;
  state_ = saved_.back();
  saved_.pop_back();
}

void SvgCanvas::transform(const Transform& t) {
  // t goes on the inside: points pass through t first, then through the transform so far.
  state_.ctm = compose(state_.ctm, t);
}

void SvgCanvas::multiplyAlpha(double alpha) {
  state_.alpha *= alpha;
}

// Writes a clip path that itself refers to the clip in force, which makes the result the
// intersection of both. The rectangle carries the current transform, so later transforms do not
// move the clip. A restore brings back the outer clip's id, but the definition stays, as elements
// already written refer to it.
void SvgCanvas::clipRect(const Rect& rect) {
  // Counting starts at 1, since 0 stands for no clip. The counter is not part of the saved state,
  // so ids stay unique after a restore.
  const int id = ++clips_;
  defs_ += "<clipPath id=\"c" + std::to_string(id) + "\"";
  if (state_.clip != 0) defs_ += " clip-path=\"url(#c" + std::to_string(state_.clip) + ")\"";
  defs_ += "><rect x=\"" + svgNumber(rect.x, 2) + "\" y=\"" + svgNumber(rect.y, 2) + "\" width=\"" +
           svgNumber(rect.w, 2) + "\" height=\"" + svgNumber(rect.h, 2) + "\"" +
           matrixAttribute(state_.ctm) + "/></clipPath>";
  state_.clip = id;
}

void SvgCanvas::addElement(const std::string& tag, const std::string& attributes) {
  // The clip goes on a group without a transform, so that it stays in device
  // space; the element's own transform then applies to the element alone.
  const std::string element = "<" + tag + attributes + matrixAttribute(state_.ctm) + "/>";
  if (state_.clip == 0) {
    body_ += element;
  } else {
    body_ += "<g clip-path=\"url(#c" + std::to_string(state_.clip) + ")\">" + element + "</g>";
  }
}

// Drawing that would not show writes no element. The colour's alpha and the canvas's multiply: a =
// 128 at alpha 0.5 gives fill-opacity 0.251.
void SvgCanvas::fillPath(const std::vector<PathSegment>& path, Color color) {
  if (path.empty() || state_.alpha <= 0 || color.a == 0) return;
  addElement("path", " d=\"" + svgPathData(path) + "\" fill=\"" + hexColor(color) + "\"" +
                         opacityAttribute("fill-opacity", color.a / 255.0 * state_.alpha));
}

void SvgCanvas::strokePath(const std::vector<PathSegment>& path, Color color, double width) {
  // A stroke without width is dropped too. The width is in user units, as the element's transform
  // scales it along with the path.
  if (path.empty() || state_.alpha <= 0 || color.a == 0 || width <= 0) return;
  addElement("path", " d=\"" + svgPathData(path) + "\" fill=\"none\" stroke=\"" + hexColor(color) +
                         "\" stroke-width=\"" + svgNumber(width, 3) +
                         "\" stroke-linejoin=\"round\" stroke-linecap=\"round\"" +
                         opacityAttribute("stroke-opacity", color.a / 255.0 * state_.alpha));
}

void SvgCanvas::fillRect(const Rect& rect, Color color) {
  if (rect.w <= 0 || rect.h <= 0 || state_.alpha <= 0 || color.a == 0) return;
  addElement("rect", " x=\"" + svgNumber(rect.x, 2) + "\" y=\"" + svgNumber(rect.y, 2) +
                         "\" width=\"" + svgNumber(rect.w, 2) + "\" height=\"" +
                         svgNumber(rect.h, 2) + "\" fill=\"" + hexColor(color) + "\"" +
                         opacityAttribute("fill-opacity", color.a / 255.0 * state_.alpha));
}

// Lets cairo lay the line out as a path and copies that path into segments. The canvas's state
// plays no part, so the caller's transform still has to be applied.
std::vector<PathSegment> SvgCanvas::textOutline(std::string_view text, double x, double y,
                                                const TextStyle& style) {
  std::vector<PathSegment> outline;
  if (text.empty() || style.size <= 0) return outline;
  // Cairo needs a null-terminated string, which a string_view does not promise.
  const std::string line(text);
  TextContext context(style);
  double left = x;
  if (style.align != TextAlign::Left) {
    const double advance = context.advance(line);
    // With an advance of 40 and x = 100, centred text starts at 80 and right-aligned text at 60.
    left = style.align == TextAlign::Center ? x - advance / 2 : x - advance;
  }
  // The text path starts at the current point, so this sets the left end and the baseline.
  cairo_move_to(context.cr, left, y);
  cairo_text_path(context.cr, line.c_str());
  cairo_path_t* path = cairo_copy_path(context.cr);
  // An element is a header followed by its points, and header.length counts both: 2 for a move or
  // a line, 4 for a curve, 1 for a close. The points therefore begin at data[1].
  for (int i = 0; i < path->num_data; i += path->data[i].header.length) {
    const cairo_path_data_t* data = &path->data[i];
    PathSegment segment;
    switch (data->header.type) {
      case CAIRO_PATH_MOVE_TO:
        segment.op = PathSegment::Op::MoveTo;
        segment.pts[0] = data[1].point.x, segment.pts[1] = data[1].point.y;
        break;
      case CAIRO_PATH_LINE_TO:
        segment.op = PathSegment::Op::LineTo;
        segment.pts[0] = data[1].point.x, segment.pts[1] = data[1].point.y;
        break;
      case CAIRO_PATH_CURVE_TO:
        segment.op = PathSegment::Op::CubicTo;
        for (int k = 0; k < 3; ++k) {
          segment.pts[2 * k] = data[1 + k].point.x;
          segment.pts[2 * k + 1] = data[1 + k].point.y;
        }
        break;
      case CAIRO_PATH_CLOSE_PATH:
        segment.op = PathSegment::Op::Close;
        break;
    }
    outline.push_back(segment);
  }
  // cairo_copy_path hands its result to the caller, who must free it.
  cairo_path_destroy(path);
  return outline;
}

// The colour comes from the style; an empty text gives an empty outline, which fillPath drops.
void SvgCanvas::fillText(std::string_view text, double x, double y, const TextStyle& style) {
  fillPath(textOutline(text, x, y, style), style.color);
}

double SvgCanvas::measureText(std::string_view text, const TextStyle& style) {
  TextContext context(style);
  return context.advance(std::string(text));
}

// Puts the file's bytes into the element unchanged, stretched to the box whatever the image's
// proportions. Each call reads and embeds the file anew, so an image drawn twice is stored twice.
void SvgCanvas::drawImage(const std::string& path, const Rect& box) {
  if (box.w <= 0 || box.h <= 0 || state_.alpha <= 0) return;
  std::ifstream file(path, std::ios::binary);
  if (!file) return;
  const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  if (!file.good() && !file.eof()) return;
  addElement("image", " x=\"" + svgNumber(box.x, 2) + "\" y=\"" + svgNumber(box.y, 2) +
                          "\" width=\"" + svgNumber(box.w, 2) + "\" height=\"" +
                          svgNumber(box.h, 2) +
                          "\" preserveAspectRatio=\"none\" href=\"data:image/png;base64," +
                          base64(bytes) + "\"" + opacityAttribute("opacity", state_.alpha));
}

// Leaves the canvas untouched, so drawing may go on and the document be made again. The attributes
// go into the tag as they are given, so they must already be well-formed SVG.
std::string SvgCanvas::document(const Rect& viewBox, const std::string& attributes) const {
  std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"" +
                    svgNumber(viewBox.x, 2) + ' ' + svgNumber(viewBox.y, 2) + ' ' +
                    svgNumber(viewBox.w, 2) + ' ' + svgNumber(viewBox.h, 2) +
                    "\" overflow=\"visible\"";
  if (!attributes.empty()) svg += ' ' + attributes;
  svg += '>';
  if (!defs_.empty()) svg += "<defs>" + defs_ + "</defs>";
  return svg + body_ + "</svg>";
}

std::string svgNumber(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  std::string s(text);
  // Zeros may go only after a decimal point: 2.50 becomes "2.5" and 3.00 becomes "3", but 100
  // written without decimals must keep its zeros.
  if (s.find('.') != std::string::npos) {
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
  }
  // Small negative values round to this: -0.001 at 2 decimals prints as "-0.00" and is trimmed to
  // "-0".
  if (s == "-0") s = "0";
  return s;
}

}  // namespace kuis
