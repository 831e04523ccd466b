#include "platform/sdl/sdl_stage_renderer.h"

#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

#include "platform/render/affine.h"
#include "platform/render/cairo/raster.h"
#include "platform/render/stage_painter.h"

namespace kuis {

namespace {

// The scale a texture is rasterised at. An object at its own size is drawn
// 1:1 at the letterbox's exact scale, pixel for pixel as cairo made it. An
// object whose tween scales it gets its scale rounded to steps of 1/64 of the
// letterbox's, so that a tween does not make a texture per frame; the texture
// is then drawn at most 0.8 % off its size.
double rasterScale(double letterbox, double objectScale) {
  if (objectScale == 1) return letterbox;
  const double steps = std::max(1.0, std::round(objectScale * 64));
  return letterbox * steps / 64;
}

std::string scaleKey(double scale) {
  return std::to_string(std::llround(scale * 1e6));
}

// Cairo's pixels carry premultiplied alpha; SDL's blending wants straight alpha.
// Cairo's pixels carry premultiplied alpha; SDL's blending wants straight
// alpha. Converted in place, row by row (stride in bytes).
void unpremultiply(std::uint8_t* data, int stride, int width, int height) {
  for (int y = 0; y < height; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::size_t>(y) * stride);
    for (int x = 0; x < width; ++x) {
      const std::uint32_t p = row[x];
      const std::uint32_t a = p >> 24;
      if (a == 0 || a == 255) continue;
      const std::uint32_t r = (((p >> 16) & 0xff) * 255 + a / 2) / a;
      const std::uint32_t g = (((p >> 8) & 0xff) * 255 + a / 2) / a;
      const std::uint32_t b = ((p & 0xff) * 255 + a / 2) / a;
      row[x] = (a << 24) | (std::min(r, 255u) << 16) | (std::min(g, 255u) << 8) | std::min(b, 255u);
    }
  }
}

// The largest opaque rectangle through the middle of an image, if the whole
// of it is opaque; an empty one otherwise. Enough for the pictures that
// matter: backgrounds and panels, opaque to their edges.
SDL_Rect opaqueRect(const std::uint8_t* data, int stride, int width, int height) {
  const auto opaque = [&](int x, int y) {
    const auto* row =
        reinterpret_cast<const std::uint32_t*>(data + static_cast<std::size_t>(y) * stride);
    return (row[x] >> 24) == 255;
  };
  const int mx = width / 2, my = height / 2;
  if (width == 0 || height == 0 || !opaque(mx, my)) return SDL_Rect{0, 0, 0, 0};
  int x0 = mx, x1 = mx, y0 = my, y1 = my;
  while (x0 > 0 && opaque(x0 - 1, my)) --x0;
  while (x1 + 1 < width && opaque(x1 + 1, my)) ++x1;
  while (y0 > 0 && opaque(mx, y0 - 1)) --y0;
  while (y1 + 1 < height && opaque(mx, y1 + 1)) ++y1;
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) {
      if (!opaque(x, y)) return SDL_Rect{0, 0, 0, 0};
    }
  }
  return SDL_Rect{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

}  // namespace

SdlStageRenderer::SdlStageRenderer(SDL_Renderer* renderer, DebugLog& log,
                                   SdlRenderSettings settings)
    : renderer_(renderer),
      log_(log),
      settings_(settings),
      images_([this](const std::string& line) { log_.write(line); }) {}

SdlStageRenderer::~SdlStageRenderer() {
  clearCache();
}

void SdlStageRenderer::clearCache() {
  for (auto& [key, entry] : entries_) {
    if (entry.texture != nullptr) SDL_DestroyTexture(entry.texture);
  }
  entries_.clear();
  uses_.clear();
  cachedBytes_ = 0;
}

void SdlStageRenderer::evict() {
  while (cachedBytes_ > settings_.textureBudget && uses_.size() > 1) {
    auto found = entries_.find(uses_.back());
    uses_.pop_back();
    if (found == entries_.end()) continue;
    if (found->second.texture != nullptr) SDL_DestroyTexture(found->second.texture);
    cachedBytes_ -= found->second.bytes;
    entries_.erase(found);
  }
}

const SdlStageRenderer::Entry& SdlStageRenderer::cached(const std::string& key, double scale,
                                                        const std::function<void(Canvas&)>& paint) {
  auto found = entries_.find(key);
  if (found != entries_.end()) {
    uses_.splice(uses_.begin(), uses_, found->second.use);
    return found->second;
  }
  Entry entry;
  entry.scale = scale;
  Raster raster = rasterise(paint, scale, &images_);
  if (raster.surface != nullptr) {
    std::uint8_t* pixels = cairo_image_surface_get_data(raster.surface);
    const int stride = cairo_image_surface_get_stride(raster.surface);
    unpremultiply(pixels, stride, raster.width, raster.height);
    SDL_Texture* texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                             SDL_TEXTUREACCESS_STATIC, raster.width, raster.height);
    if (texture == nullptr) {
      log_.write("cannot make a " + std::to_string(raster.width) + "x" +
                 std::to_string(raster.height) + " texture: " + SDL_GetError());
    } else {
      SDL_UpdateTexture(texture, nullptr, pixels, stride);
      SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
      SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
      entry.texture = texture;
      entry.width = raster.width;
      entry.height = raster.height;
      entry.left = raster.left;
      entry.top = raster.top;
      entry.bytes = static_cast<std::size_t>(raster.width) * raster.height * 4;
      // Only a picture at least as large as the stage can cover it.
      if (raster.width >= stageRect_.w && raster.height >= stageRect_.h) {
        entry.opaque = opaqueRect(pixels, stride, raster.width, raster.height);
      }
    }
  }
  uses_.push_front(key);
  entry.use = uses_.begin();
  cachedBytes_ += entry.bytes;
  Entry& stored = entries_.emplace(key, entry).first->second;
  evict();
  return stored;
}

void SdlStageRenderer::drawEntry(const Entry& entry, const Transform& toPixels, double alpha) {
  if (entry.texture == nullptr) return;
  const double scale = std::hypot(toPixels.a, toPixels.b);
  if (!(scale > 0)) return;
  const double f = scale / entry.scale;
  const double angle = std::atan2(toPixels.b, toPixels.a) * 180.0 / std::numbers::pi;
  SDL_FRect dst{static_cast<float>(toPixels.e + entry.left * f),
                static_cast<float>(toPixels.f + entry.top * f), static_cast<float>(entry.width * f),
                static_cast<float>(entry.height * f)};
  const bool upright = std::abs(angle) < 1e-9;
  const bool oneToOne = upright && std::abs(f - 1) < 1e-9;
  if (oneToOne) {
    // Drawn 1:1 on whole pixels, the texture stays as sharp as cairo made it.
    dst.x = std::round(dst.x);
    dst.y = std::round(dst.y);
  }
  // The first picture of a frame may hide the whole stage under opaque
  // pixels (a background): then the stage's own fill is not needed, and the
  // picture is copied rather than blended, which costs a fraction.
  bool covers = false;
  if (backgroundPending_) {
    backgroundPending_ = false;
    const SDL_Rect& o = entry.opaque;
    covers = upright && alpha >= 1 && o.w > 0 && dst.x + o.x * f <= stageRect_.x + 0.5 &&
             dst.y + o.y * f <= stageRect_.y + 0.5 &&
             dst.x + (o.x + o.w) * f >= stageRect_.x + stageRect_.w - 0.5 &&
             dst.y + (o.y + o.h) * f >= stageRect_.y + stageRect_.h - 0.5;
    if (!covers) fillBackground();
  }
  SDL_SetTextureBlendMode(entry.texture, covers ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  SDL_SetTextureAlphaMod(entry.texture,
                         static_cast<std::uint8_t>(std::lround(std::clamp(alpha, 0.0, 1.0) * 255)));
  if (oneToOne) {
    // Only the part inside the clip is copied: SDL's software renderer copies
    // a texture that reaches past the output through a temporary one.
    const SDL_Rect whole{static_cast<int>(dst.x), static_cast<int>(dst.y), entry.width,
                         entry.height};
    SDL_Rect shown;
    if (!SDL_IntersectRect(&whole, &clip_, &shown)) return;
    const SDL_Rect src{shown.x - whole.x, shown.y - whole.y, shown.w, shown.h};
    SDL_RenderCopy(renderer_, entry.texture, &src, &shown);
  } else if (upright) {
    SDL_RenderCopyF(renderer_, entry.texture, nullptr, &dst);
  } else {
    const SDL_FPoint centre{static_cast<float>(-entry.left * f),
                            static_cast<float>(-entry.top * f)};
    SDL_RenderCopyExF(renderer_, entry.texture, nullptr, &dst, angle, &centre, SDL_FLIP_NONE);
  }
}

void SdlStageRenderer::drawObject(const Movie& movie, const StageObject& object,
                                  const Letterbox& box) {
  if (object.alpha() <= 0 || !(object.scale() > 0)) return;
  const Transform toPixels = compose(box.toScreen(), objectTransform(object));
  const double scale = rasterScale(box.scale, object.scale());
  if (const Picture* picture = currentPicture(movie, object)) {
    const Entry& entry =
        cached("p" + scaleKey(scale) + ":" + picture->id, scale,
               [&](Canvas& canvas) { paintPicture(canvas, *picture, movie.directory); });
    drawEntry(entry, toPixels, object.alpha());
  }
  const Placement* placement = object.placement();
  if (object.kind() == ObjectKind::TextField && placement != nullptr && !object.text().empty()) {
    char id[32];
    std::snprintf(id, sizeof id, "%p", static_cast<const void*>(placement));
    const Entry& entry =
        cached("t" + scaleKey(scale) + ":" + id + ":" + object.text(), scale, [&](Canvas& canvas) {
          paintTextField(canvas, object.text(), placement->style, placement->bounds);
        });
    drawEntry(entry, toPixels, object.alpha());
  }
}

void SdlStageRenderer::drawAds(const AdLayerState& ads, int pixelW, int pixelH,
                               double pixelsPerPoint) {
  const Transform toPixels = scaling(pixelsPerPoint, pixelsPerPoint);
  const std::string scale = scaleKey(pixelsPerPoint);
  if (ads.banner) {
    const Entry& entry = cached("ab" + scale + ":" + ads.bannerUnit, pixelsPerPoint,
                                [&](Canvas& canvas) { paintBanner(canvas, ads); });
    drawEntry(entry, toPixels, 1);
  }
  const std::string sizeKey = std::to_string(pixelW) + "x" + std::to_string(pixelH);
  const std::string key = "ai" + scale + ":" + sizeKey + ":" + ads.interstitialUnit;
  if (ads.interstitial) {
    const double w = pixelW / pixelsPerPoint;
    const double h = pixelH / pixelsPerPoint;
    const Entry& entry =
        cached(key, pixelsPerPoint, [&](Canvas& canvas) { paintInterstitial(canvas, ads, w, h); });
    drawEntry(entry, toPixels, 1);
  }
  // A closed interstitial is a whole screen of pixels that will not be shown
  // again soon: let it go at once.
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (it->first.starts_with("ai") && (!ads.interstitial || it->first != key)) {
      if (it->second.texture != nullptr) SDL_DestroyTexture(it->second.texture);
      cachedBytes_ -= it->second.bytes;
      uses_.erase(it->second.use);
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
}

void SdlStageRenderer::fillBackground() {
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer_, background_.r, background_.g, background_.b, 255);
  SDL_RenderFillRect(renderer_, &stageRect_);
}

void SdlStageRenderer::draw(const StagePlayer& stage, const AdLayerState& ads, int pixelW,
                            int pixelH, double pixelsPerPoint) {
  const Movie& movie = stage.movie();
  const Letterbox box = Letterbox::fit(movie.width, movie.height, pixelW, pixelH);
  SDL_RenderSetClipRect(renderer_, nullptr);
  const int x0 = static_cast<int>(std::lround(box.offsetX));
  const int y0 = static_cast<int>(std::lround(box.offsetY));
  stageRect_ =
      SDL_Rect{x0, y0, static_cast<int>(std::lround(box.offsetX + movie.width * box.scale)) - x0,
               static_cast<int>(std::lround(box.offsetY + movie.height * box.scale)) - y0};
  // Only the bars around the stage are cleared; the stage is filled later,
  // unless its first picture covers it.
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer_, settings_.barColor.r, settings_.barColor.g,
                         settings_.barColor.b, 255);
  const SDL_Rect& r = stageRect_;
  const SDL_Rect bars[4] = {{0, 0, pixelW, r.y},
                            {0, r.y + r.h, pixelW, pixelH - r.y - r.h},
                            {0, r.y, r.x, r.h},
                            {r.x + r.w, r.y, pixelW - r.x - r.w, r.h}};
  for (const SDL_Rect& bar : bars) {
    if (bar.w > 0 && bar.h > 0) SDL_RenderFillRect(renderer_, &bar);
  }
  background_ = movie.background;
  backgroundPending_ = true;
  SDL_RenderSetClipRect(renderer_, &stageRect_);
  clip_ = stageRect_;
  stage.forEachVisible([&](const StageObject& object) { drawObject(movie, object, box); });
  if (backgroundPending_) {
    backgroundPending_ = false;
    fillBackground();
  }
  SDL_RenderSetClipRect(renderer_, nullptr);
  clip_ = SDL_Rect{0, 0, pixelW, pixelH};
  if (pixelsPerPoint > 0) drawAds(ads, pixelW, pixelH, pixelsPerPoint);
}

}  // namespace kuis
