/*
 * Draws pictures and text fields onto a canvas and lays out the lines of a text field.
 * paintPicture goes through the shapes in order and works in picture units; bleeding rectangles
 * are taken to stage units, stretched there and brought back. textFieldLines decides where each
 * line goes, and paintTextField only draws the result, so other code can use the same layout.
 * objectTransform and currentPicture tell a renderer where an object goes and which picture it
 * shows.
 */
#include "platform/render/stage_painter.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "platform/render/affine.h"
#include "platform/render/picture_bounds.h"

namespace kuis {

namespace {

// Where the baseline of a line sits below the top of its line box: the line's
// middle plus half of DejaVu Sans's cap height (0.73 em), so that digits and
// capitals look centred in the box.
constexpr double kCapHeight = 0.73;

bool isIdentity(const Transform& t) {
  return t.a == 1 && t.b == 0 && t.c == 0 && t.d == 1 && t.e == 0 && t.f == 0;
}

// Gives one more line than there are newlines, so "a\n" yields "a" and an empty line, which still
// takes up height in the layout.
std::vector<std::string_view> splitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) {
      lines.push_back(text.substr(start));
      return lines;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
}

// Turns and mirrors are ruled out because a stretched rectangle must stay a rectangle with its
// sides in place; scales above zero also let fromStage divide by them.
bool upright(const Transform& t) {
  return t.b == 0 && t.c == 0 && t.a > 0 && t.d > 0;
}

// A rectangle of stage units in the units that toStage (upright) maps from.
Rect fromStage(const Transform& toStage, const Rect& r) {
  // Takes off the shift, then the scale: with a scale of 2 and a shift of 10, stage x 30 comes
  // back as 10.
  return Rect{(r.x - toStage.e) / toStage.a, (r.y - toStage.f) / toStage.d, r.w / toStage.a,
              r.h / toStage.d};
}

// The bleeding rectangle in stage units, each side that reaches the stage's
// edge moved out to the screen's.
Rect bled(const Rect& r, const BleedArea& area) {
  const Rect& stage = area.stage;
  const Rect& screen = area.screen;
  double x0 = r.x, y0 = r.y, x1 = r.x + r.w, y1 = r.y + r.h;
  // With the stage starting at 0 and the screen at -50, a rectangle from 0 is moved out to -50,
  // while one from 5 stays. The min keeps a rectangle that already reaches further than the
  // screen.
  if (x0 <= stage.x) x0 = std::min(x0, screen.x);
  if (y0 <= stage.y) y0 = std::min(y0, screen.y);
  if (x1 >= stage.x + stage.w) x1 = std::max(x1, screen.x + screen.w);
  if (y1 >= stage.y + stage.h) y1 = std::max(y1, screen.y + screen.h);
  return Rect{x0, y0, x1 - x0, y1 - y0};
}

}  // namespace

bool pictureBleeds(const Picture& picture) {
  for (const Shape& shape : picture.shapes) {
    if (shape.bleed) return true;
  }
  return false;
}

void paintPicture(Canvas& canvas, const Picture& picture, const std::string& imageDir,
                  const BleedArea* bleed) {
  // Without an upright picture the stretch cannot be done, so the whole picture is drawn as if no
  // bleed area had been given.
  if (bleed != nullptr && !upright(bleed->toStage)) bleed = nullptr;
  for (const Shape& shape : picture.shapes) {
    if (bleed != nullptr && shape.bleed && shape.fill) {
      // The shape's own transform has to be upright as well; if it is not, the shape falls through
      // and is drawn like the others, clipped to the stage.
      const Transform toStage = compose(bleed->toStage, shape.transform);
      if (upright(toStage)) {
        const Rect out = bled(transformRect(toStage, *shape.bleed), *bleed);
        // The canvas is still in picture units here, since shape.transform has gone into the
        // rectangle already. That is why only bleed->toStage is undone.
        canvas.fillRect(fromStage(bleed->toStage, out), *shape.fill);
        continue;
      }
    }
    // Beside a bleeding rectangle the rest of the picture keeps to the stage.
    if (bleed != nullptr) {
      canvas.save();
      // Set before the shape's transform, because this rectangle is in picture units.
      canvas.clipRect(fromStage(bleed->toStage, bleed->stage));
    }
    const bool transformed = !isIdentity(shape.transform);
    if (transformed) {
      canvas.save();
      canvas.transform(shape.transform);
    }
    switch (shape.kind) {
      case Shape::Kind::Path:
        if (shape.fill) canvas.fillPath(shape.path, *shape.fill);
        if (shape.stroke) canvas.strokePath(shape.path, *shape.stroke, shape.strokeWidth);
        break;
      case Shape::Kind::Text:
        canvas.fillText(shape.text, shape.x, shape.y, shape.style);
        break;
      case Shape::Kind::Image:
        // An empty directory must not put a slash in front, which would turn a relative file name
        // into an absolute path.
        canvas.drawImage(imageDir.empty() ? shape.imageFile : imageDir + "/" + shape.imageFile,
                         shape.box);
        break;
    }
    // Undoes the saves in reverse, the transform first and then the clip, so that the next shape
    // starts from the caller's state.
    if (transformed) canvas.restore();
    if (bleed != nullptr) canvas.restore();
  }
}

std::vector<TextFieldLine> textFieldLines(const std::string& text, const TextStyle& style,
                                          const Rect& box) {
  std::vector<TextFieldLine> placed;
  if (text.empty()) return placed;
  const std::vector<std::string_view> lines = splitLines(text);
  const double lineBox = style.size * style.lineHeight;
  // Centres the whole block; text taller than the box sticks out equally above and below. Two
  // lines of size 20 with a line height of 1.2 fill 48 of a box 100 high: top is 26 and the
  // baselines are 45.3 and 69.3.
  const double top = box.y + (box.h - lineBox * static_cast<double>(lines.size())) / 2;
  double x = box.x;
  // x is the point that fillText aligns on: the box's middle for centred text, its right edge for
  // right-aligned text.
  if (style.align == TextAlign::Center) x = box.x + box.w / 2;
  if (style.align == TextAlign::Right) x = box.x + box.w;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // Skipped only for drawing: i still counts the line, so a blank line leaves its gap.
    if (lines[i].empty()) continue;
    const double baseline =
        top + lineBox * static_cast<double>(i) + lineBox / 2 + style.size * kCapHeight / 2;
    placed.push_back(TextFieldLine{lines[i], x, baseline});
  }
  return placed;
}

void paintTextField(Canvas& canvas, const std::string& text, const TextStyle& style,
                    const Rect& box) {
  for (const TextFieldLine& line : textFieldLines(text, style, box)) {
    canvas.fillText(line.text, line.x, line.baseline, style);
  }
}

Transform objectTransform(const StageObject& object) {
  return compose(translation(object.x(), object.y()),
                 compose(rotation(object.rotation()), scaling(object.scale(), object.scale())));
}

const Picture* currentPicture(const Movie& movie, const StageObject& object) {
  const std::string& id = object.currentPictureId();
  if (id.empty()) return nullptr;
  return movie.findPicture(id);
}

}  // namespace kuis
