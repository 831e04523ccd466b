// Draws the stage into an SDL renderer: each picture and text is rasterised
// once by cairo at the pixel density it is shown at, kept as a texture, and
// the frame is composed from those textures on the GPU.
//
// Implements: the letterbox, pictures, text fields, per-object position,
// scale, rotation and alpha, and the stand-in ad network's banner and
// interstitial over the stage. Depends on SDL2 and cairo.
#pragma once

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <list>
#include <string>
#include <unordered_map>

#include "platform/debug_log.h"
#include "platform/render/cairo/cairo_canvas.h"
#include "platform/render/letterbox.h"
#include "platform/render/standin_ad_layer.h"
#include "platform/stage/stage_player.h"

namespace kuis {

struct SdlRenderSettings {
  // Bytes of textures kept for pictures and texts; least recently drawn go first.
  std::size_t textureBudget = 24u << 20;
  Color barColor{0, 0, 0, 255};  // the letterbox bars
};

class SdlStageRenderer {
 public:
  // The renderer and log must outlive this object.
  SdlStageRenderer(SDL_Renderer* renderer, DebugLog& log, SdlRenderSettings settings = {});
  ~SdlStageRenderer();
  SdlStageRenderer(const SdlStageRenderer&) = delete;
  SdlStageRenderer& operator=(const SdlStageRenderer&) = delete;

  // Draws the stage and the ad layer over the renderer's whole output of
  // pixelW x pixelH pixels; pixelsPerPoint converts the ad layer's logical
  // units to pixels. Does not present.
  void draw(const StagePlayer& stage, const AdLayerState& ads, int pixelW, int pixelH,
            double pixelsPerPoint);

  // Drops every cached texture (e.g. after the output size changed).
  void clearCache();
  std::size_t cachedBytes() const { return cachedBytes_; }
  std::size_t cachedTextures() const { return entries_.size(); }

 private:
  struct Entry {
    SDL_Texture* texture = nullptr;  // null: nothing to draw
    int width = 0, height = 0, left = 0, top = 0;
    double scale = 1;
    std::size_t bytes = 0;
    // A rectangle of the texture whose pixels are all opaque; empty if none.
    SDL_Rect opaque{0, 0, 0, 0};
    std::list<std::string>::iterator use;
  };

  const Entry& cached(const std::string& key, double scale,
                      const std::function<void(Canvas&)>& paint);
  void drawObject(const Movie& movie, const StageObject& object, const Letterbox& box);
  void drawEntry(const Entry& entry, const Transform& toPixels, double alpha);
  void drawAds(const AdLayerState& ads, int pixelW, int pixelH, double pixelsPerPoint);
  void evict();
  void fillBackground();

  SDL_Renderer* renderer_;
  DebugLog& log_;
  SdlRenderSettings settings_;
  CairoImages images_;
  // While a frame is drawn: the stage's rectangle in pixels, and whether its
  // background is still to be filled (skipped when the first picture drawn
  // covers the whole stage with opaque pixels).
  SDL_Rect stageRect_{0, 0, 0, 0};
  SDL_Rect clip_{0, 0, 0, 0};  // where drawing lands now, in pixels
  bool backgroundPending_ = false;
  Color background_;
  std::unordered_map<std::string, Entry> entries_;
  std::list<std::string> uses_;  // most recent first
  std::size_t cachedBytes_ = 0;
};

}  // namespace kuis
