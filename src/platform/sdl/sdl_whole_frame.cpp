/*
 * Draws a frame in one pass: cairo paints straight into the locked memory of a streaming texture,
 * and SDL then copies that texture over the output. Bars, stage and banner go first, and the
 * interstitial goes on top in its own units. The cairo surface borrows the texture's memory, so it
 * must be finished before the texture is unlocked.
 */
#include "platform/sdl/sdl_whole_frame.h"

#include <cairo.h>

#include "platform/core/letterbox.h"
#include "platform/render/affine.h"
#include "platform/render/letterbox_bars.h"
#include "platform/render/stage_painter.h"

namespace kuis {

bool drawWholeFrame(SDL_Renderer* renderer, const StagePlayer& stage, const AdLayerState& ads,
                    int pixelW, int pixelH, double pixelsPerPoint, CairoImages& images) {
  if (pixelW <= 0 || pixelH <= 0) return false;
  // XRGB in both: cairo's RGB24 is SDL's RGB888, so the pixels go as they are.
  SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888,
                                           SDL_TEXTUREACCESS_STREAMING, pixelW, pixelH);
  if (texture == nullptr) return false;
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(texture, nullptr, &pixels, &pitch) != 0) {
    SDL_DestroyTexture(texture);
    return false;
  }
  // The row length is SDL's and may exceed pixelW * 4, so cairo takes it as its stride.
  cairo_surface_t* surface = cairo_image_surface_create_for_data(
      static_cast<unsigned char*>(pixels), CAIRO_FORMAT_RGB24, pixelW, pixelH, pitch);
  cairo_t* cr = cairo_create(surface);
  {
    CairoCanvas canvas(cr, &images);
    const Movie& movie = stage.movie();
    const Letterbox box = Letterbox::fit(movie.width, movie.height, pixelW, pixelH);
    for (const LetterboxBar& bar : letterboxBars(movie, box, pixelW, pixelH)) {
      canvas.fillRect(bar.rect, bar.color);
    }
    canvas.save();
    canvas.transform(letterboxStageTransform(movie, box));
    paintStage(canvas, stage);
    // Set after the stage is painted, so this clip, in movie units, limits just the banner;
    // restore() drops it with the transform.
    canvas.clipRect(Rect{0, 0, movie.width, movie.height});
    paintBanner(canvas, ads);
    canvas.restore();
    // The size below is divided by this, so without a positive scale the interstitial is left out.
    // 1280 x 720 pixels at 2 per point give a screen of 640 x 360.
    if (pixelsPerPoint > 0) {
      canvas.save();
      canvas.transform(scaling(pixelsPerPoint, pixelsPerPoint));
      const Rect screen{0, 0, pixelW / pixelsPerPoint, pixelH / pixelsPerPoint};
      paintInterstitial(canvas, ads, screen, screen);
      canvas.restore();
    }
  }
  cairo_destroy(cr);
  cairo_surface_finish(surface);
  cairo_surface_destroy(surface);
  SDL_UnlockTexture(texture);
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
  // A clip left by earlier drawing would cut the copy.
  SDL_RenderSetClipRect(renderer, nullptr);
  SDL_RenderCopy(renderer, texture, nullptr, nullptr);
  // SDL carries out the queued copy before it lets the texture go.
  SDL_DestroyTexture(texture);
  return true;
}

}  // namespace kuis
