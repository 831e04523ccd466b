// Draws the stage into an SDL renderer: each picture and text is rasterised
// once by cairo at the pixel density it is shown at, kept as textures, and
// the frame is composed from those textures by SDL (on the GPU, or on the CPU
// with SDL's software renderer).
//
// Implements: the letterbox with its bars (letterbox_bars.h), pictures, text
// fields, per-object position, scale, rotation and alpha, and the stand-in
// ad network's banner in the stage and interstitial over everything. On SDL's software renderer
// drawing into a window of 32-bit pixels, it composes each pixel as few times as it can: pixels
// that an opaque object above will cover are not drawn, the opaque inside of a picture is copied
// straight into the window's pixels rather than blended (or filled, where it is one colour), clear
// parts are skipped, and, as the window keeps its pixels between frames, only what changed since
// the last frame is drawn again. Everywhere else each texture is one draw and every frame is drawn
// whole. Depends on SDL2 and cairo.
#pragma once

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/letterbox.h"
#include "platform/interfaces/debug_log.h"
#include "platform/render/cairo/cairo_canvas.h"
#include "platform/render/letterbox_bars.h"
#include "platform/render/standin_ad_layer.h"
#include "platform/sdl/surface_pixels.h"
#include "platform/stage/stage_player.h"

namespace kuis {

struct SdlRenderSettings {
  // Bytes of textures kept for pictures and texts; least recently drawn go first.
  std::size_t textureBudget = 24u << 20;
  // Every frame drawn whole the plain way: the stage filled with its colour,
  // then each texture blended over all of it in order. Gives the same pixels
  // as the default, more slowly; for checking the default against.
  bool plainRepaint = false;
};

class SdlStageRenderer {
 public:
  // The renderer and log must outlive this object.
  SdlStageRenderer(SDL_Renderer* renderer, DebugLog& log, SdlRenderSettings settings = {});
  ~SdlStageRenderer();
  SdlStageRenderer(const SdlStageRenderer&) = delete;
  SdlStageRenderer& operator=(const SdlStageRenderer&) = delete;

  // Draws the stage, its bars and the ad layer over the renderer's whole
  // output of pixelW x pixelH pixels; pixelsPerPoint converts the
  // interstitial's logical units to pixels. Does not present. On an output that keeps its pixels,
  // only the parts that differ from the previous draw are drawn again.
  void draw(const StagePlayer& stage, const AdLayerState& ads, int pixelW, int pixelH,
            double pixelsPerPoint);

  // The next draw draws the whole output: its pixels were lost or changed
  // by someone else (an expose, a new render target).
  void invalidate() { repaintAll_ = true; }

  // Drops every cached texture (e.g. after the output size changed); the
  // next draw draws the whole output.
  void clearCache();
  std::size_t cachedBytes() const { return cachedBytes_; }
  std::size_t cachedTextures() const { return entries_.size(); }

  // The rectangles of output pixels the last draw drew; empty if it changed
  // nothing.
  const std::vector<SDL_Rect>& lastRepaint() const { return repainted_; }
  // Whether the last draw drew into the window's own surface (SDL's software
  // renderer), which then differs from what the screen shows only in
  // lastRepaint().
  bool drewIntoWindowSurface() const { return keepsPixels_ && drawnTarget_ == nullptr; }

 private:
  // A rectangle of an image with ink, copied if all of it is opaque, else blended.
  struct Span {
    SDL_Rect rect{0, 0, 0, 0};
    bool opaque = false;
  };
  // A part of an image at rect in the image: solid if opaque throughout,
  // and then only copied; else blended from its texture and copied where its
  // spans say.
  struct Piece {
    SDL_Texture* texture = nullptr;  // null when solid
    SDL_Rect rect{0, 0, 0, 0};
    bool solid = false;
    std::vector<Span> spans;  // in the image's coordinates
    // Its pixels, rect.w to a row, for copying where they are opaque; empty
    // if none are.
    std::vector<std::uint32_t> pixels;
  };
  // A rectangle of the image in one opaque colour, filled rather than copied.
  struct Fill {
    SDL_Rect rect{0, 0, 0, 0};
    std::uint32_t rgb = 0;  // 0xRRGGBB
  };
  struct Entry {
    std::uint64_t id = 0;  // never reused, unlike the address
    int width = 0, height = 0, left = 0, top = 0;
    double scale = 1;
    std::size_t bytes = 0;
    // The image whole, with straight alpha; may be made only when first
    // needed if there are pieces.
    SDL_Texture* whole = nullptr;
    std::vector<Span> wholeSpans;  // where the image has ink
    // For drawing 1:1 at full alpha: the opaque inside, copied, first, then
    // the strips around it. Empty when the image has no opaque inside worth
    // it.
    std::vector<Piece> pieces;
    // A rectangle of the image whose pixels are all opaque; empty if none
    // large enough to matter.
    SDL_Rect opaque{0, 0, 0, 0};
    // Within opaque, large areas of one colour; they do not overlap.
    std::vector<Fill> fills;
    bool blank = true;  // nothing to draw
    std::list<std::string>::iterator use;
  };
  // One texture drawn in a frame, in drawing order.
  struct Item {
    enum class Mode { Exact, Scaled, Rotated };
    const Entry* entry = nullptr;  // valid during its frame only
    std::uint64_t entryId = 0;
    Mode mode = Mode::Exact;
    bool onStage = true;  // clipped to the stage; else to the whole output
    std::uint8_t alpha = 255;
    SDL_FRect dst{0, 0, 0, 0};  // where the image lands; whole pixels when Exact
    double angle = 0;
    SDL_FPoint centre{0, 0};
    SDL_Rect bounds{0, 0, 0, 0};  // every output pixel the item can change
    SDL_Rect cover{0, 0, 0, 0};   // output pixels it makes opaque
    bool operator==(const Item& other) const;
  };
  using Paint = std::function<void(Canvas&)>;

  Entry& cached(const std::string& key, double scale, const Paint& paint, bool needWhole);
  void makeTextures(Entry& entry, const Paint& paint, bool needWhole);
  SDL_Texture* makeTexture(Uint32 format, const std::uint8_t* pixels, int stride, int width,
                           int height);
  void destroy(Entry& entry);
  void addItem(const std::string& key, double rasterScale, const Paint& paint,
               const Transform& toPixels, double alpha, bool onStage);
  void addObject(const Movie& movie, const StageObject& object, const Letterbox& box);
  void addAds(const AdLayerState& ads, const Letterbox& box, int pixelW, int pixelH,
              double pixelsPerPoint);
  std::vector<SDL_Rect> damage() const;
  // Takes out of open the pixels that cover, an item's opaque pixels, hides.
  void hideCovered(std::vector<SDL_Rect>& open, const SDL_Rect& cover) const;
  void composeRegion(const SDL_Rect& region);
  void fillDirect(const std::vector<SDL_Rect>& rects, Color colour);
  void drawItem(std::size_t index, const SDL_Rect& clip);
  void evict();

  SDL_Renderer* renderer_;
  DebugLog& log_;
  SdlRenderSettings settings_;
  CairoImages images_;
  bool keepsPixels_ = false;  // the output holds its pixels from one draw to the next
  // Opaque insides, flat bands and spans drawn apart, the opaque ones
  // straight into the window's pixels (out_, during a draw).
  bool direct_ = false;
  SurfacePixels out_;

  // The frame being drawn and the one drawn before.
  std::vector<Item> items_, drawn_;
  SDL_Rect stageRect_{0, 0, 0, 0};  // the stage in output pixels
  SDL_Rect outputRect_{0, 0, 0, 0};
  Color background_;
  std::vector<LetterboxBar> bars_;
  // What the last draw drew on, to know whether its pixels can be kept.
  SDL_Rect drawnStage_{0, 0, 0, 0}, drawnOutput_{0, 0, 0, 0};
  Color drawnBackground_;
  std::vector<LetterboxBar> drawnBars_;
  SDL_Texture* drawnTarget_ = nullptr;
  bool repaintAll_ = true;
  std::vector<SDL_Rect> repainted_;

  std::unordered_map<std::string, Entry> entries_;
  std::list<std::string> uses_;  // most recent first
  std::size_t cachedBytes_ = 0;
  std::uint64_t nextId_ = 1;
};

}  // namespace kuis
