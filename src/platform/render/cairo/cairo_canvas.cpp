/*
 * Turns canvas calls into cairo calls on a context that the caller owns. Transform, clip and line
 * settings live in the cairo context, while the running opacity lives in alpha_, so save() and
 * restore() must move both together. The opacity reaches paths, rectangles and text through
 * setColor(), and images when they are painted. Image files come from the shared CairoImages, and
 * whole pictures go to the pixel cache first when there is one.
 */
#include "platform/render/cairo/cairo_canvas.h"

#include <string>

#include "platform/render/cairo/font_files.h"
#include "platform/render/cairo/picture_cache.h"

namespace kuis {

CairoImages::CairoImages(std::function<void(const std::string&)> log) : log_(std::move(log)) {}

CairoImages::~CairoImages() {
  for (auto& [path, surface] : surfaces_) {
    if (surface != nullptr) cairo_surface_destroy(surface);
  }
}

// A failed load is stored as nullptr, so the file is neither opened nor logged again. The map
// keeps ownership: callers must not destroy the surface, which lives as long as this object.
cairo_surface_t* CairoImages::get(const std::string& path) {
  auto found = surfaces_.find(path);
  if (found != surfaces_.end()) return found->second;
  cairo_surface_t* surface = cairo_image_surface_create_from_png(path.c_str());
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    if (log_) {
      log_("image " + path +
           " cannot be drawn: " + cairo_status_to_string(cairo_surface_status(surface)));
    }
    cairo_surface_destroy(surface);
    surface = nullptr;
  }
  surfaces_.emplace(path, surface);
  return surface;
}

CairoCanvas::CairoCanvas(cairo_t* cr, CairoImages* images, CairoPictureCache* pictures)
    : cr_(cr), images_(images), pictures_(pictures) {
  cairo_set_antialias(cr_, CAIRO_ANTIALIAS_GOOD);
  cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_WINDING);
  cairo_set_line_join(cr_, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_cap(cr_, CAIRO_LINE_CAP_ROUND);
  // Unhinted outlines and metrics: a text looks the same at every scale it
  // is rasterised at, and measures the same as in the browser.
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_set_font_options(cr_, options);
  // Cairo has copied the options into the context, so this set can go.
  cairo_font_options_destroy(options);
}

void CairoCanvas::save() {
  cairo_save(cr_);
  savedAlpha_.push_back(alpha_);
}

// A restore without a matching save is ignored, because cairo_restore would put the context in an
// error state that stops all later drawing.
void CairoCanvas::restore() {
  if (savedAlpha_.empty()) return;
  cairo_restore(cr_);
  alpha_ = savedAlpha_.back();
  savedAlpha_.pop_back();
}

void CairoCanvas::transform(const Transform& t) {
  cairo_matrix_t m;
  cairo_matrix_init(&m, t.a, t.b, t.c, t.d, t.e, t.f);
  // A degenerate matrix (an object scaled to 0) would put cairo in an error
  // state for good; such a transform draws nothing, so clip everything away.
  if (cairo_matrix_invert(&m) != CAIRO_STATUS_SUCCESS) {
    cairo_new_path(cr_);
    cairo_rectangle(cr_, 0, 0, 0, 0);
    cairo_clip(cr_);
    return;
  }
  // The test above overwrote m with its inverse, so the matrix is built afresh.
  cairo_matrix_init(&m, t.a, t.b, t.c, t.d, t.e, t.f);
  cairo_transform(cr_, &m);
}

void CairoCanvas::multiplyAlpha(double alpha) {
  alpha_ *= alpha;
}

// Clips only narrow: each one intersects the last, and only restore() widens the area again.
void CairoCanvas::clipRect(const Rect& rect) {
  cairo_new_path(cr_);
  cairo_rectangle(cr_, rect.x, rect.y, rect.w, rect.h);
  cairo_clip(cr_);
}

// Color bytes become fractions, and the running opacity scales the last one: a = 51 under alpha_ =
// 0.5 gives 51 / 255 * 0.5 = 0.1.
void CairoCanvas::setColor(Color color) {
  cairo_set_source_rgba(cr_, color.r / 255.0, color.g / 255.0, color.b / 255.0,
                        color.a / 255.0 * alpha_);
}

void CairoCanvas::addPath(const std::vector<PathSegment>& path) {
  cairo_new_path(cr_);
  for (const PathSegment& s : path) {
    switch (s.op) {
      case PathSegment::Op::MoveTo:
        cairo_move_to(cr_, s.pts[0], s.pts[1]);
        break;
      case PathSegment::Op::LineTo:
        cairo_line_to(cr_, s.pts[0], s.pts[1]);
        break;
      case PathSegment::Op::CubicTo:
        cairo_curve_to(cr_, s.pts[0], s.pts[1], s.pts[2], s.pts[3], s.pts[4], s.pts[5]);
        break;
      case PathSegment::Op::Close:
        cairo_close_path(cr_);
        break;
    }
  }
}

void CairoCanvas::fillPath(const std::vector<PathSegment>& path, Color color) {
  addPath(path);
  setColor(color);
  cairo_fill(cr_);
}

// The width is in user units, so the transform in force scales the line too.
void CairoCanvas::strokePath(const std::vector<PathSegment>& path, Color color, double width) {
  addPath(path);
  setColor(color);
  cairo_set_line_width(cr_, width);
  cairo_stroke(cr_);
}

void CairoCanvas::fillRect(const Rect& rect, Color color) {
  cairo_new_path(cr_);
  cairo_rectangle(cr_, rect.x, rect.y, rect.w, rect.h);
  setColor(color);
  cairo_fill(cr_);
}

void CairoCanvas::setFont(const TextStyle& style) {
  cairo_set_font_face(cr_, dejaVuSansFace(style.bold));
  cairo_set_font_size(cr_, style.size);
}

// Returns the advance, not the inked width, so trailing spaces count. The copy gives cairo the
// terminating zero that a string_view lacks.
double CairoCanvas::measureText(std::string_view text, const TextStyle& style) {
  setFont(style);
  const std::string line(text);
  cairo_text_extents_t extents;
  cairo_text_extents(cr_, line.c_str(), &extents);
  return extents.x_advance;
}

void CairoCanvas::fillText(std::string_view text, double x, double y, const TextStyle& style) {
  if (text.empty() || style.size <= 0) return;
  const std::string line(text);
  setFont(style);
  double left = x;
  // Cairo draws rightwards from a left origin, so other alignments need the advance first: with x
  // = 100 and an advance of 40, centred text starts at 80 and right-aligned text at 60.
  if (style.align != TextAlign::Left) {
    cairo_text_extents_t extents;
    cairo_text_extents(cr_, line.c_str(), &extents);
    left = style.align == TextAlign::Center ? x - extents.x_advance / 2 : x - extents.x_advance;
  }
  cairo_new_path(cr_);
  cairo_move_to(cr_, left, y);
  setColor(style.color);
  cairo_show_text(cr_, line.c_str());
}

void CairoCanvas::drawImage(const std::string& path, const Rect& box) {
  if (images_ == nullptr || box.w <= 0 || box.h <= 0) return;
  cairo_surface_t* image = images_->get(path);
  if (image == nullptr) return;
  const int w = cairo_image_surface_get_width(image);
  const int h = cairo_image_surface_get_height(image);
  if (w <= 0 || h <= 0) return;
  cairo_save(cr_);
  cairo_translate(cr_, box.x, box.y);
  // Stretches the image to fill the box without keeping its proportions: 200 x 100 pixels in a 100
  // x 100 box scale by 0.5 and 1.
  cairo_scale(cr_, box.w / w, box.h / h);
  cairo_set_source_surface(cr_, image, 0, 0);
  // The filter belongs to the source pattern, so it has to be set after the source.
  cairo_pattern_set_filter(cairo_get_source(cr_), CAIRO_FILTER_GOOD);
  cairo_new_path(cr_);
  cairo_rectangle(cr_, 0, 0, w, h);
  cairo_clip(cr_);
  cairo_paint_with_alpha(cr_, alpha_);
  cairo_restore(cr_);
}

void CairoCanvas::drawPicture(const Picture& picture, const std::string& imageDir) {
  // Kept pixels are the picture's at full alpha only: at less, each of its
  // shapes is painted see-through on its own, as the browser paints them.
  if (pictures_ != nullptr && alpha_ == 1 &&
      pictures_->draw(*this, cr_, picture, imageDir, images_)) {
    return;
  }
  // Reached without a cache, under partial opacity, or when the cache returned false, having drawn
  // nothing, so nothing is painted twice.
  Canvas::drawPicture(picture, imageDir);
}

}  // namespace kuis
