#include "platform/render/stage_painter.h"

#include <string_view>
#include <vector>

#include "platform/render/affine.h"

namespace kuis {

namespace {

// Where the baseline of a line sits below the top of its line box: the line's
// middle plus half of DejaVu Sans's cap height (0.73 em), so that digits and
// capitals look centred in the box.
constexpr double kCapHeight = 0.73;

bool isIdentity(const Transform& t) {
  return t.a == 1 && t.b == 0 && t.c == 0 && t.d == 1 && t.e == 0 && t.f == 0;
}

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

}  // namespace

void paintPicture(Canvas& canvas, const Picture& picture, const std::string& imageDir) {
  for (const Shape& shape : picture.shapes) {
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
        canvas.drawImage(imageDir.empty() ? shape.imageFile : imageDir + "/" + shape.imageFile,
                         shape.box);
        break;
    }
    if (transformed) canvas.restore();
  }
}

std::vector<TextFieldLine> textFieldLines(const std::string& text, const TextStyle& style,
                                          const Rect& box) {
  std::vector<TextFieldLine> placed;
  if (text.empty()) return placed;
  const std::vector<std::string_view> lines = splitLines(text);
  const double lineBox = style.size * style.lineHeight;
  const double top = box.y + (box.h - lineBox * static_cast<double>(lines.size())) / 2;
  double x = box.x;
  if (style.align == TextAlign::Center) x = box.x + box.w / 2;
  if (style.align == TextAlign::Right) x = box.x + box.w;
  for (std::size_t i = 0; i < lines.size(); ++i) {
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

void paintObject(Canvas& canvas, const Movie& movie, const StageObject& object) {
  if (object.alpha() <= 0) return;
  canvas.save();
  canvas.transform(objectTransform(object));
  if (object.alpha() < 1) canvas.multiplyAlpha(object.alpha());
  if (const Picture* picture = currentPicture(movie, object)) {
    paintPicture(canvas, *picture, movie.directory);
  }
  if (object.kind() == ObjectKind::TextField && object.placement() != nullptr) {
    paintTextField(canvas, object.text(), object.placement()->style, object.placement()->bounds);
  }
  canvas.restore();
}

void paintStage(Canvas& canvas, const StagePlayer& stage) {
  const Movie& movie = stage.movie();
  const Rect stageRect{0, 0, movie.width, movie.height};
  canvas.save();
  canvas.clipRect(stageRect);
  canvas.fillRect(stageRect, movie.background);
  stage.forEachVisible([&](const StageObject& object) { paintObject(canvas, movie, object); });
  canvas.restore();
}

}  // namespace kuis
