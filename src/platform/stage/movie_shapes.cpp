/*
 * Turns the document's picture library into flat lists of shapes, checking each value on the way.
 * Each picture is resolved once, depth first: a "use" met while reading one picture resolves the
 * picture it names before reading goes on. Groups and uses leave no shape of their own; their
 * transform is composed into the shapes they contain, which land in the same output list in
 * document order. The recursion shares the nesting depth, the chain of pictures in progress and
 * the running shape total, all kept on the reader.
 */
#include <algorithm>
#include <bit>
#include <cmath>
#include <utility>

#include "platform/stage/movie_reader.h"
#include "platform/stage/shape_outlines.h"
#include "platform/stage/svg_path.h"

namespace kuis::loading {

// Works in three passes, because a "use" may name a picture that comes later: all slots must be in
// place, each with its entry in the movie's map, before the first one is resolved.
void MovieReader::readPictures(JsonValue j, const Where& path) {
  object(j, path);
  // Members come sorted by id, so the slots and the movie's map are built in order.
  pictures_.reserve(j.size());
  for (std::size_t i = 0; i < j.size(); ++i) {
    const std::string_view id = j.keyAt(i);
    const Where at = path / id;
    if (id.empty()) fail(at, "picture id must not be empty");
    array(j[i], at);
    pictures_.push_back(PictureSlot{id, j[i]});
  }
  // The slot keeps a pointer into the map, which holds because adding map entries does not move
  // existing ones.
  for (PictureSlot& slot : pictures_) {
    auto it =
        movie_->pictures.emplace_hint(movie_->pictures.end(), std::string(slot.id), Picture{});
    it->second.id = it->first;
    slot.picture = &it->second;
  }
  // Pictures that nothing uses are resolved too, so their faults are also reported. One already
  // reached through a "use" returns at once.
  for (const PictureSlot& slot : pictures_) resolvePicture(slot.id, path / slot.id);
}

// Returns the picture's flattened shapes, reading them on the first call only. The slot pointer
// stays valid through the recursion because pictures_ no longer grows by then.
const std::vector<Shape>& MovieReader::resolvePicture(std::string_view id, const Where& refAt) {
  PictureSlot* slot = findPicture(id);
  if (slot && slot->resolved) return slot->picture->shapes;
  if (!slot) fail(refAt, "unknown picture " + inQuotes(id));
  // Meeting a slot still in progress means the picture contains itself. If a uses b and b uses a,
  // resolving_ holds a and b, and the message reads "use cycle: a -> b -> a".
  if (slot->resolving) {
    std::string chain;
    for (std::string_view step : resolving_) {
      chain += step;
      chain += " -> ";
    }
    fail(refAt, "use cycle: " + chain + std::string(id));
  }
  slot->resolving = true;
  resolving_.push_back(id);
  std::vector<Shape> shapes;
  // Starts from the default transform, not the user's, so the stored list suits every use; each
  // use composes its own transform onto the copies.
  readShapes(slot->shapes, picturesAt_ / slot->id, Transform{}, shapes);
  resolving_.pop_back();
  slot->resolving = false;
  // Counts copies, not distinct shapes: a picture of 10 shapes and another that only uses it twice
  // add 10 + 20 = 30.
  totalShapes_ += shapes.size();
  if (totalShapes_ > kMaxTotalShapes) {
    fail(refAt, "the pictures have more than " + std::to_string(kMaxTotalShapes) +
                    " shapes in all once flattened");
  }
  slot->picture->shapes = std::move(shapes);
  slot->resolved = true;
  return slot->picture->shapes;
}

void MovieReader::readShapes(JsonValue j, const Where& path, const Transform& parent,
                             std::vector<Shape>& out) {
  array(j, path);
  // Only at the top: a group's own reserve would undo the vector's growth.
  if (out.empty()) out.reserve(j.size());
  for (std::size_t i = 0; i < j.size(); ++i) readShape(j[i], path / i, parent, out);
}

void MovieReader::readShape(JsonValue j, const Where& path, const Transform& parent,
                            std::vector<Shape>& out) {
  object(j, path);
  unsigned found = 0;  // bit k: the shape has key kShapeKinds[k]
  for (std::size_t m = 0; m < j.size(); ++m) {
    const std::string_view key = j.keyAt(m);
    for (std::size_t k = 0; k < std::size(kShapeKinds); ++k) {
      if (key == kShapeKinds[k]) {
        found |= 1u << k;
        break;
      }
    }
  }
  // Must come before the bit scan: countr_zero of 0 is the full bit width, which would index past
  // kShapeKinds.
  if (found == 0) {
    fail(path,
         "unknown shape (expected one of path, rect, circle, ellipse, polygon, line, text, "
         "image, group, use)");
  }
  const int kind = std::countr_zero(found);
  // Clearing the lowest set bit leaves any further kinds. With "rect" (bit 1) and "text" (bit 6),
  // found is 66, kind is 1 and rest is 66 & 65 = 64, whose lowest bit names "text".
  if (const unsigned rest = found & (found - 1); rest != 0) {
    fail(path, "shape has both " + inQuotes(kShapeKinds[kind]) + " and " +
                   inQuotes(kShapeKinds[std::countr_zero(rest)]));
  }
  Transform transform = parent;
  if (auto t = optional(j, "transform")) {
    const auto v = numbers<6>(*t, path / "transform");
    transform = compose(parent, Transform{v[0], v[1], v[2], v[3], v[4], v[5]});
  }
  const Where at = path / kShapeKinds[kind];
  const JsonValue value = *j.find(kShapeKinds[kind]);

  if (kind == kGroup || kind == kUse) {
    // Bounded so that hostile nesting cannot exhaust the stack.
    if (nesting_ >= kMaxNesting) {
      fail(at, "shapes nested too deeply (more than " + std::to_string(kMaxNesting) +
                   " groups and uses)");
    }
  }
  if (kind == kGroup) {
    ++nesting_;
    readShapes(value, at, transform, out);
    --nesting_;
    return;
  }
  if (kind == kUse) {
    const std::string_view id = string(value, at);
    ++nesting_;
    // Shapes of a picture stay put once resolved: movie_->pictures is a map.
    const std::vector<Shape>& used = resolvePicture(id, at);
    --nesting_;
    // Bounded so that pictures using each other many times over cannot blow up.
    if (out.size() + used.size() > kMaxShapes) {
      fail(at, "picture has more than " + std::to_string(kMaxShapes) + " shapes once flattened");
    }
    // The used list is already flat, so one compose per shape is enough. It is never the list
    // being appended to, since a picture using itself has failed as a cycle.
    for (const Shape& s : used) {
      out.push_back(s);
      out.back().transform = compose(transform, s.transform);
    }
    return;
  }

  Shape& shape = out.emplace_back();
  shape.transform = transform;
  // Text and images return early, so the paint keys further down are read for outlines only.
  if (kind == kText) {
    shape.kind = Shape::Kind::Text;
    shape.text = string(value, at);
    const auto pos = numbers<2>(required(j, path, "at"), path / "at");
    shape.x = pos[0], shape.y = pos[1];
    if (auto s = optional(j, "style")) shape.style = textStyle(*s, path / "style");
    return;
  }
  if (kind == kImage) {
    shape.kind = Shape::Kind::Image;
    shape.imageFile = existingFile(value, at, "image");
    shape.box = rect(required(j, path, "box"), path / "box");
    return;
  }

  shape.kind = Shape::Kind::Path;
  if (kind == kPath) {
    const std::string_view data = string(value, at);
    try {
      shape.path = parseSvgPath(data);
    } catch (const PathDataError& e) {
      fail(at, std::string("bad path data at character ") + std::to_string(e.offset()) + ": " +
                   e.what());
    }
  } else if (kind == kRect) {
    const Rect r = rect(value, at);
    double radius = 0;
    if (auto v = optional(j, "r")) {
      const Where radiusAt = path / "r";
      radius = number(*v, radiusAt);
      if (radius < 0) fail(radiusAt, "must not be negative");
    }
    shape.path = rectOutline(r.x, r.y, r.w, r.h, radius);
  } else if (kind == kCircle) {
    const auto v = numbers<3>(value, at);
    if (v[2] < 0) fail(at, "radius must not be negative");
    shape.path = ellipseOutline(v[0], v[1], v[2], v[2]);
  } else if (kind == kEllipse) {
    const auto v = numbers<4>(value, at);
    if (v[2] < 0 || v[3] < 0) fail(at, "radii must not be negative");
    shape.path = ellipseOutline(v[0], v[1], v[2], v[3]);
  } else if (kind == kPolygon) {
    array(value, at);
    if (value.size() < 4 || value.size() % 2 != 0) {
      fail(at, "expected an even count of at least 4 numbers (x1, y1, x2, y2, ...)");
    }
    std::vector<double> pts(value.size());
    for (std::size_t i = 0; i < value.size(); ++i) pts[i] = number(value[i], at / i);
    shape.path = polygonOutline(pts);
  } else {  // line
    const auto v = numbers<4>(value, at);
    shape.path = lineOutline(v[0], v[1], v[2], v[3]);
  }
  if (auto v = optional(j, "fill")) shape.fill = color(*v, path / "fill");
  if (auto v = optional(j, "stroke")) shape.stroke = color(*v, path / "stroke");
  if (auto v = optional(j, "width")) {
    const Where widthAt = path / "width";
    shape.strokeWidth = number(*v, widthAt);
    if (shape.strokeWidth < 0) fail(widthAt, "must not be negative");
  }
  if (auto v = optional(j, "bleed")) {
    const Where bleedAt = path / "bleed";
    // The mere presence of "r" or "stroke" rules bleed out, even a radius of 0.
    if (!boolean(*v, bleedAt)) {
      // false: an ordinary shape
    } else if (kind != kRect || optional(j, "r") || optional(j, "stroke")) {
      fail(bleedAt, "only a filled rectangle without \"r\" or \"stroke\" can bleed");
    } else {
      shape.bleed = rect(value, at);
    }
  }
  // Applies only when both paints are absent: a shape with just a stroke stays unfilled.
  if (!shape.fill && !shape.stroke) {
    // A line has no area to fill, so its default paint is a black stroke.
    if (kind == kLine) {
      shape.stroke = Color{0, 0, 0, 255};
    } else {
      shape.fill = Color{0, 0, 0, 255};
    }
  }
}

}  // namespace kuis::loading
