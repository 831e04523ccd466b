/*
 * Draws a picture by handing it to paintPicture, keeping no pixels.
 */
#include "platform/render/canvas.h"

#include "platform/render/stage_painter.h"

namespace kuis {

void Canvas::drawPicture(const Picture& picture, const std::string& imageDir) {
  paintPicture(*this, picture, imageDir);
}

}  // namespace kuis
