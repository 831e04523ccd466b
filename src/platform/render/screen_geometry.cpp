/*
 * Fits the stage into the part of a screen that the insets leave free, keeping the device pixel
 * size and density beside the logical layout.
 */
#include "platform/render/screen_geometry.h"

#include <algorithm>

namespace kuis {

bool ScreenGeometry::operator==(const ScreenGeometry& o) const {
  return pixelW == o.pixelW && pixelH == o.pixelH && pixelRatio == o.pixelRatio &&
         box.scale == o.box.scale && box.offsetX == o.box.offsetX && box.offsetY == o.box.offsetY &&
         adArea.x == o.adArea.x && adArea.y == o.adArea.y && adArea.w == o.adArea.w &&
         adArea.h == o.adArea.h;
}

ScreenGeometry fitScreen(const Movie& movie, double width, double height, int pixelW, int pixelH,
                         double pixelRatio, const SafeInsets& safe) {
  ScreenGeometry g;
  g.pixelW = pixelW;
  g.pixelH = pixelH;
  // screen() divides by the ratio, so zero, a negative number or NaN becomes 1.
  g.pixelRatio = pixelRatio > 0 ? pixelRatio : 1;
  // Insets wider than the screen leave a sliver, never nothing.
  const double safeW = std::max(1.0, width - safe.left - safe.right);
  const double safeH = std::max(1.0, height - safe.top - safe.bottom);
  g.adArea = Rect{safe.left, safe.top, safeW, safeH};
  g.box = Letterbox::fit(movie.width, movie.height, safeW, safeH);
  // The fit is made as if the safe area began at 0,0; this moves it to its real place. With a left
  // inset of 30, an offset of 12 becomes 42.
  g.box.offsetX += safe.left;
  g.box.offsetY += safe.top;
  return g;
}

}  // namespace kuis
