/*
 * Paints the two test ads from an AdLayerState it only reads. Each painter returns before touching
 * the canvas when its flag is off, so callers need not check first. The strip and the close
 * control take their places from adBannerRect and adCloseRect.
 */
#include "platform/render/standin_ad_layer.h"

#include <algorithm>

#include "platform/stage/shape_outlines.h"

namespace kuis {

namespace {

TextStyle style(double size, bool bold, Color color, TextAlign align) {
  TextStyle s;
  s.size = size;
  s.bold = bold;
  s.color = color;
  s.align = align;
  return s;
}

}  // namespace

void paintBanner(Canvas& canvas, const AdLayerState& state) {
  if (!state.banner) return;
  const Rect r = adBannerRect();
  canvas.save();
  // Cuts off a unit name too long for the strip; the save and restore around it keep the clip from
  // later drawing.
  canvas.clipRect(r);
  canvas.fillRect(r, Color{250, 236, 160, 255});
  // Inset by 1, half the stroke's width, so the border lies wholly inside the clip.
  canvas.strokePath(rectOutline(r.x + 1, r.y + 1, r.w - 2, r.h - 2, 0), Color{160, 130, 30, 255},
                    2);
  // The badge and texts sit at fixed stage coordinates, not relative to r; 25 is the badge's
  // centre, 8 + 34 / 2.
  canvas.fillRect(Rect{8, 13, 34, 24}, Color{160, 130, 30, 255});
  canvas.fillText("AD", 25, 31, style(14, true, Color{255, 255, 255, 255}, TextAlign::Center));
  canvas.fillText("Test banner", 52, 23, style(15, true, Color{60, 50, 20, 255}, TextAlign::Left));
  canvas.fillText(state.bannerUnit, 52, 40,
                  style(10, false, Color{90, 80, 40, 255}, TextAlign::Left));
  canvas.restore();
}

void paintInterstitial(Canvas& canvas, const AdLayerState& state, const Rect& area,
                       const Rect& screen) {
  if (!state.interstitial) return;
  canvas.fillRect(screen, Color{24, 28, 40, 240});
  // An area 320 wide gives a card of 280 with 20 free on each side; from 400 up it stays 360.
  const double cardW = std::min(area.w - 40, 360.0);
  const double cardH = std::min(area.h - 160, 300.0);
  const Rect card{area.x + (area.w - cardW) / 2, area.y + (area.h - cardH) / 2, cardW, cardH};
  canvas.fillPath(rectOutline(card.x, card.y, card.w, card.h, 16), Color{250, 236, 160, 255});
  const double cx = area.x + area.w / 2;
  canvas.fillText("Test interstitial", cx, card.y + cardH * 0.42,
                  style(26, true, Color{60, 50, 20, 255}, TextAlign::Center));
  canvas.fillText("stand-in ad network", cx, card.y + cardH * 0.42 + 30,
                  style(15, false, Color{90, 80, 40, 255}, TextAlign::Center));
  canvas.fillText(state.interstitialUnit, cx, card.y + cardH - 24,
                  style(11, false, Color{90, 80, 40, 255}, TextAlign::Center));

  // The rectangle is relative to area's corner, so it is shifted into screen units before drawing.
  Rect close = adCloseRect(area.w);
  close.x += area.x;
  close.y += area.y;
  const double r = close.w / 2;
  canvas.fillPath(ellipseOutline(close.x + r, close.y + r, r, r), Color{255, 255, 255, 230});
  const double arm = r * 0.42;
  const Color ink{24, 28, 40, 255};
  canvas.strokePath(
      lineOutline(close.x + r - arm, close.y + r - arm, close.x + r + arm, close.y + r + arm), ink,
      4);
  canvas.strokePath(
      lineOutline(close.x + r + arm, close.y + r - arm, close.x + r - arm, close.y + r + arm), ink,
      4);
}

}  // namespace kuis
