#include "platform/sdl/sdl_stage_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <numbers>

#include "platform/render/affine.h"
#include "platform/render/cairo/raster.h"
#include "platform/render/letterbox_bars.h"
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

// An opaque inside smaller than this is not worth textures and cuts of its own.
constexpr long kMinSolidPixels = 48 * 48;

std::uint32_t pixel(const std::uint8_t* data, int stride, int x, int y) {
  return reinterpret_cast<const std::uint32_t*>(data + static_cast<std::size_t>(y) * stride)[x];
}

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

bool isEmpty(const SDL_Rect& r) {
  return r.w <= 0 || r.h <= 0;
}

long area(const SDL_Rect& r) {
  return isEmpty(r) ? 0 : static_cast<long>(r.w) * r.h;
}

SDL_Rect intersection(const SDL_Rect& a, const SDL_Rect& b) {
  const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  const int x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
  if (x1 <= x0 || y1 <= y0) return SDL_Rect{0, 0, 0, 0};
  return SDL_Rect{x0, y0, x1 - x0, y1 - y0};
}

bool overlaps(const SDL_Rect& a, const SDL_Rect& b) {
  return !isEmpty(intersection(a, b));
}

bool contains(const SDL_Rect& outer, const SDL_Rect& inner) {
  return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
         inner.y + inner.h <= outer.y + outer.h;
}

SDL_Rect hull(const SDL_Rect& a, const SDL_Rect& b) {
  const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
  const int x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
  return SDL_Rect{x0, y0, x1 - x0, y1 - y0};
}

// A rectangle of whole numbers as SDL's.
SDL_Rect wholePixels(const Rect& r) {
  return SDL_Rect{static_cast<int>(r.x), static_cast<int>(r.y), static_cast<int>(r.w),
                  static_cast<int>(r.h)};
}

bool sameRect(const SDL_Rect& a, const SDL_Rect& b) {
  return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

// The whole pixels a rectangle of fractional ones touches, and margin more all round.
SDL_Rect outward(double x0, double y0, double x1, double y1, int margin) {
  const double limit = 1 << 24;
  const auto lo = [&](double v) {
    return static_cast<int>(std::clamp(std::floor(v), -limit, limit));
  };
  const auto hi = [&](double v) {
    return static_cast<int>(std::clamp(std::ceil(v), -limit, limit));
  };
  const int left = lo(x0) - margin, top = lo(y0) - margin;
  return SDL_Rect{left, top, hi(x1) + margin - left, hi(y1) + margin - top};
}

// What is left of rects once hole is cut out of each, as rectangles.
void subtract(std::vector<SDL_Rect>& rects, const SDL_Rect& hole) {
  if (isEmpty(hole)) return;
  const std::size_t count = rects.size();
  for (std::size_t i = 0; i < count; ++i) {
    const SDL_Rect r = rects[i];
    const SDL_Rect cut = intersection(r, hole);
    if (isEmpty(cut)) continue;
    const SDL_Rect parts[4] = {
        {r.x, r.y, r.w, cut.y - r.y},
        {r.x, cut.y + cut.h, r.w, r.y + r.h - cut.y - cut.h},
        {r.x, cut.y, cut.x - r.x, cut.h},
        {cut.x + cut.w, cut.y, r.x + r.w - cut.x - cut.w, cut.h},
    };
    rects[i].w = 0;  // removed below
    for (const SDL_Rect& part : parts) {
      if (!isEmpty(part)) rects.push_back(part);
    }
  }
  std::erase_if(rects, [](const SDL_Rect& r) { return isEmpty(r); });
}

// The rows of rects that hole covers from side to side cut out; the rest
// left whole. SDL's copies and fills stream whole rows into memory far
// faster than rows cut into pieces, so pixels under a hole that does not
// span a rectangle are drawn all the same (and covered later).
void subtractRows(std::vector<SDL_Rect>& rects, const SDL_Rect& hole) {
  if (isEmpty(hole)) return;
  const std::size_t count = rects.size();
  for (std::size_t i = 0; i < count; ++i) {
    const SDL_Rect r = rects[i];
    if (hole.x > r.x || hole.x + hole.w < r.x + r.w) continue;
    const SDL_Rect cut = intersection(r, hole);
    if (isEmpty(cut)) continue;
    rects[i].w = 0;  // removed below
    const SDL_Rect above{r.x, r.y, r.w, cut.y - r.y};
    const SDL_Rect below{r.x, cut.y + cut.h, r.w, r.y + r.h - cut.y - cut.h};
    if (!isEmpty(above)) rects.push_back(above);
    if (!isEmpty(below)) rects.push_back(below);
  }
  std::erase_if(rects, [](const SDL_Rect& r) { return isEmpty(r); });
}

// The smallest rectangle holding every pixel that is not wholly transparent.
SDL_Rect inkRect(const std::uint8_t* data, int stride, int width, int height) {
  int x0 = width, y0 = height, x1 = -1, y1 = -1;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      if ((pixel(data, stride, x, y) >> 24) == 0) continue;
      x0 = std::min(x0, x);
      x1 = std::max(x1, x);
      y0 = std::min(y0, y);
      y1 = std::max(y1, y);
    }
  }
  if (x1 < x0) return SDL_Rect{0, 0, 0, 0};
  return SDL_Rect{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

// The largest rectangle, by area, of wholly opaque pixels within `within`:
// row by row, the opaque run above each pixel is a histogram whose largest
// rectangle a stack finds.
SDL_Rect largestOpaqueRect(const std::uint8_t* data, int stride, const SDL_Rect& within) {
  struct Bar {
    int start, height;
  };
  // Backgrounds are opaque throughout: no need to look further.
  bool allOpaque = true;
  for (int y = within.y; y < within.y + within.h && allOpaque; ++y) {
    for (int x = within.x; x < within.x + within.w; ++x) {
      if ((pixel(data, stride, x, y) >> 24) != 255) {
        allOpaque = false;
        break;
      }
    }
  }
  if (allOpaque) return within;
  std::vector<int> heights(static_cast<std::size_t>(within.w), 0);
  std::vector<Bar> stack;
  stack.reserve(heights.size() + 1);
  SDL_Rect best{0, 0, 0, 0};
  long bestArea = 0;
  for (int y = 0; y < within.h; ++y) {
    for (int x = 0; x < within.w; ++x) {
      const bool opaque = (pixel(data, stride, within.x + x, within.y + y) >> 24) == 255;
      heights[x] = opaque ? heights[x] + 1 : 0;
    }
    stack.clear();
    for (int x = 0; x <= within.w; ++x) {
      const int h = x < within.w ? heights[x] : 0;
      int start = x;
      while (!stack.empty() && stack.back().height >= h) {
        const Bar bar = stack.back();
        stack.pop_back();
        const long a = static_cast<long>(bar.height) * (x - bar.start);
        if (a > bestArea) {
          bestArea = a;
          best = SDL_Rect{within.x + bar.start, within.y + y - bar.height + 1, x - bar.start,
                          bar.height};
        }
        start = bar.start;
      }
      if (h > 0) stack.push_back(Bar{start, h});
    }
  }
  return best;
}

// Rectangles of `within` in one colour, each at least kMinFillRun wide and
// kMinFillPixels in all: flat artwork (skies, panels, ground) is mostly such
// rectangles, and filling them writes the pixels without reading any. Row
// by row, the runs of one colour at least kMinFillRun long; a run with the
// same ends and colour as one in the row above extends its rectangle.
constexpr int kMinFillRun = 64;
constexpr long kMinFillPixels = 64 * 64;

template <typename Fill>
std::vector<Fill> flatRects(const std::uint8_t* data, int stride, const SDL_Rect& within) {
  struct Run {
    int x0, x1;
    std::uint32_t colour;
    std::size_t fill;
  };
  std::vector<Fill> fills;
  std::vector<Run> above, runs;
  for (int y = within.y; y < within.y + within.h; ++y) {
    const auto* line =
        reinterpret_cast<const std::uint32_t*>(data + static_cast<std::size_t>(y) * stride);
    runs.clear();
    for (int x = within.x; x < within.x + within.w;) {
      int end = x + 1;
      while (end < within.x + within.w && line[end] == line[x]) ++end;
      if (end - x >= kMinFillRun) runs.push_back(Run{x, end, line[x], 0});
      x = end;
    }
    for (Run& run : runs) {
      const auto same = std::find_if(above.begin(), above.end(), [&](const Run& a) {
        return a.x0 == run.x0 && a.x1 == run.x1 && a.colour == run.colour;
      });
      if (same != above.end()) {
        run.fill = same->fill;
        ++fills[run.fill].rect.h;
      } else {
        run.fill = fills.size();
        fills.push_back(Fill{SDL_Rect{run.x0, y, run.x1 - run.x0, 1}, run.colour & 0xffffff});
      }
    }
    above.swap(runs);
  }
  std::erase_if(fills, [](const Fill& fill) { return area(fill.rect) < kMinFillPixels; });
  return fills;
}

// The parts of `area` with ink, in bands of rows: in each band, runs of
// columns that are wholly transparent (left out), wholly opaque (copied) or
// neither (blended), short runs counted as blended; a band repeating the
// runs of the band above extends them.
template <typename Span>
std::vector<Span> inkSpans(const std::uint8_t* data, int stride, const SDL_Rect& area) {
  constexpr int kBand = 8;
  constexpr int kMinSpan = 8;
  enum Kind : std::uint8_t { kClear, kOpaque, kMixed };
  struct Run {
    int x0, x1;
    Kind kind;
    std::size_t span;
  };
  std::vector<Span> spans;
  std::vector<Kind> kinds(static_cast<std::size_t>(area.w));
  std::vector<Run> above, runs;
  for (int y0 = area.y; y0 < area.y + area.h; y0 += kBand) {
    const int y1 = std::min(y0 + kBand, area.y + area.h);
    for (int x = 0; x < area.w; ++x) {
      bool any = false, all = true;
      for (int y = y0; y < y1; ++y) {
        const std::uint32_t a = pixel(data, stride, area.x + x, y) >> 24;
        any = any || a != 0;
        all = all && a == 255;
      }
      kinds[x] = !any ? kClear : all ? kOpaque : kMixed;
    }
    runs.clear();
    for (int x = 0; x < area.w;) {
      int end = x + 1;
      while (end < area.w && kinds[end] == kinds[x]) ++end;
      const Kind kind = end - x < kMinSpan ? kMixed : kinds[x];
      if (!runs.empty() && runs.back().kind == kind && runs.back().x1 == area.x + x) {
        runs.back().x1 = area.x + end;
      } else {
        runs.push_back(Run{area.x + x, area.x + end, kind, 0});
      }
      x = end;
    }
    std::erase_if(runs, [](const Run& run) { return run.kind == kClear; });
    for (Run& run : runs) {
      const auto same = std::find_if(above.begin(), above.end(), [&](const Run& a) {
        return a.x0 == run.x0 && a.x1 == run.x1 && a.kind == run.kind;
      });
      if (same != above.end()) {
        run.span = same->span;
        spans[run.span].rect.h = y1 - spans[run.span].rect.y;
      } else {
        run.span = spans.size();
        spans.push_back(Span{SDL_Rect{run.x0, y0, run.x1 - run.x0, y1 - y0}, run.kind == kOpaque});
      }
    }
    above.swap(runs);
  }
  return spans;
}

}  // namespace

bool SdlStageRenderer::Item::operator==(const Item& o) const {
  return entryId == o.entryId && mode == o.mode && onStage == o.onStage && alpha == o.alpha &&
         dst.x == o.dst.x && dst.y == o.dst.y && dst.w == o.dst.w && dst.h == o.dst.h &&
         angle == o.angle && centre.x == o.centre.x && centre.y == o.centre.y;
}

SdlStageRenderer::SdlStageRenderer(SDL_Renderer* renderer, DebugLog& log,
                                   SdlRenderSettings settings)
    : renderer_(renderer),
      log_(log),
      settings_(settings),
      images_([this](const std::string& line) { log_.write(line); }) {
  // SDL's software renderer draws into the window's own surface or a
  // texture's, which keep their pixels; a GPU's back buffer does not.
  SDL_RendererInfo info;
  keepsPixels_ =
      SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

SdlStageRenderer::~SdlStageRenderer() {
  clearCache();
}

void SdlStageRenderer::destroy(Entry& entry) {
  if (entry.whole != nullptr) SDL_DestroyTexture(entry.whole);
  for (const Piece& piece : entry.pieces) {
    if (piece.texture != nullptr) SDL_DestroyTexture(piece.texture);
  }
  entry.whole = nullptr;
  entry.wholeSpans.clear();
  entry.pieces.clear();
}

void SdlStageRenderer::clearCache() {
  for (auto& [key, entry] : entries_) destroy(entry);
  entries_.clear();
  uses_.clear();
  cachedBytes_ = 0;
  repaintAll_ = true;
}

void SdlStageRenderer::evict() {
  while (cachedBytes_ > settings_.textureBudget && uses_.size() > 1) {
    auto found = entries_.find(uses_.back());
    uses_.pop_back();
    if (found == entries_.end()) continue;
    destroy(found->second);
    cachedBytes_ -= found->second.bytes;
    entries_.erase(found);
  }
}

SDL_Texture* SdlStageRenderer::makeTexture(Uint32 format, const std::uint8_t* pixels, int stride,
                                           int width, int height) {
  SDL_Texture* texture =
      SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_STATIC, width, height);
  if (texture == nullptr) {
    log_.write("cannot make a " + std::to_string(width) + "x" + std::to_string(height) +
               " texture: " + SDL_GetError());
    return nullptr;
  }
  SDL_UpdateTexture(texture, nullptr, pixels, stride);
  SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
  return texture;
}

void SdlStageRenderer::makeTextures(Entry& entry, const Paint& paint, bool needWhole) {
  Raster raster = rasterise(paint, entry.scale, &images_);
  if (raster.surface == nullptr) return;
  std::uint8_t* data = cairo_image_surface_get_data(raster.surface);
  const int stride = cairo_image_surface_get_stride(raster.surface);
  unpremultiply(data, stride, raster.width, raster.height);
  SDL_Rect ink;
  if (entry.blank) {
    // Rows and columns without ink are left out: blending them changes nothing.
    ink = inkRect(data, stride, raster.width, raster.height);
    if (isEmpty(ink)) return;
    entry.blank = false;
    entry.left = raster.left + ink.x;
    entry.top = raster.top + ink.y;
    entry.width = ink.w;
    entry.height = ink.h;
    // Uncut, only a picture as large as the stage is worth the search: a
    // background that hides the stage's own fill and is copied, not blended.
    const bool stageSized = ink.w >= stageRect_.w && ink.h >= stageRect_.h;
    const SDL_Rect opaque = direct_ || (stageSized && !settings_.plainRepaint)
                                ? largestOpaqueRect(data, stride, ink)
                                : SDL_Rect{0, 0, 0, 0};
    if (!direct_ && area(opaque) >= kMinSolidPixels) {
      entry.opaque = SDL_Rect{opaque.x - ink.x, opaque.y - ink.y, opaque.w, opaque.h};
    } else if (area(opaque) >= kMinSolidPixels) {
      const SDL_Rect o{opaque.x - ink.x, opaque.y - ink.y, opaque.w, opaque.h};
      const int w = ink.w, h = ink.h;
      const SDL_Rect parts[5] = {o,
                                 {0, 0, w, o.y},
                                 {0, o.y + o.h, w, h - o.y - o.h},
                                 {0, o.y, o.x, o.h},
                                 {o.x + o.w, o.y, w - o.x - o.w, o.h}};
      bool made = true;
      std::size_t bytes = static_cast<std::size_t>(w) * h * 4;
      for (const SDL_Rect& part : parts) {
        if (isEmpty(part)) continue;
        const bool solid = &part == &parts[0];
        const std::uint8_t* at = data + static_cast<std::size_t>(ink.y + part.y) * stride +
                                 static_cast<std::size_t>(ink.x + part.x) * 4;
        Piece piece{nullptr, part, solid, {}, {}};
        if (!solid) {
          piece.texture = makeTexture(SDL_PIXELFORMAT_ARGB8888, at, stride, part.w, part.h);
          if (piece.texture == nullptr) {
            made = false;
            break;
          }
          SDL_SetTextureBlendMode(piece.texture, SDL_BLENDMODE_BLEND);
          const SDL_Rect in{ink.x + part.x, ink.y + part.y, part.w, part.h};
          for (Span span : inkSpans<Span>(data, stride, in)) {
            span.rect.x -= ink.x;
            span.rect.y -= ink.y;
            piece.spans.push_back(span);
          }
        }
        // A 32-bit output takes opaque pixels byte for byte as cairo made them.
        const bool anyOpaque = solid || std::any_of(piece.spans.begin(), piece.spans.end(),
                                                    [](const Span& span) { return span.opaque; });
        if (anyOpaque) {
          piece.pixels.resize(static_cast<std::size_t>(part.w) * part.h);
          for (int row = 0; row < part.h; ++row) {
            std::memcpy(piece.pixels.data() + static_cast<std::size_t>(row) * part.w,
                        at + static_cast<std::size_t>(row) * stride,
                        static_cast<std::size_t>(part.w) * 4);
          }
          if (!solid) bytes += piece.pixels.size() * 4;
        }
        entry.pieces.push_back(std::move(piece));
      }
      if (made) {
        entry.opaque = o;
        for (Fill fill : flatRects<Fill>(data, stride, opaque)) {
          fill.rect.x -= ink.x;
          fill.rect.y -= ink.y;
          entry.fills.push_back(fill);
        }
        entry.bytes += bytes;
        cachedBytes_ += bytes;
      } else {
        destroy(entry);
      }
    }
  } else {
    // The image again for its whole texture: the same raster, cut the same way.
    ink = SDL_Rect{entry.left - raster.left, entry.top - raster.top, entry.width, entry.height};
    if (!contains(SDL_Rect{0, 0, raster.width, raster.height}, ink)) return;
  }
  if (entry.whole == nullptr && (needWhole || entry.pieces.empty())) {
    const std::uint8_t* at =
        data + static_cast<std::size_t>(ink.y) * stride + static_cast<std::size_t>(ink.x) * 4;
    entry.whole = makeTexture(SDL_PIXELFORMAT_ARGB8888, at, stride, ink.w, ink.h);
    if (entry.whole != nullptr) {
      SDL_SetTextureBlendMode(entry.whole, SDL_BLENDMODE_BLEND);
      if (!direct_) {
        const SDL_Rect all{0, 0, ink.w, ink.h};
        entry.wholeSpans.assign(1, Span{all, sameRect(entry.opaque, all)});
      } else {
        for (Span span : inkSpans<Span>(data, stride, ink)) {
          span.rect.x -= ink.x;
          span.rect.y -= ink.y;
          entry.wholeSpans.push_back(span);
        }
      }
      entry.bytes += static_cast<std::size_t>(ink.w) * ink.h * 4;
      cachedBytes_ += static_cast<std::size_t>(ink.w) * ink.h * 4;
    }
  }
}

SdlStageRenderer::Entry& SdlStageRenderer::cached(const std::string& key, double scale,
                                                  const Paint& paint, bool needWhole) {
  auto found = entries_.find(key);
  if (found != entries_.end()) {
    uses_.splice(uses_.begin(), uses_, found->second.use);
    Entry& entry = found->second;
    if (needWhole && entry.whole == nullptr && !entry.blank) makeTextures(entry, paint, true);
    return entry;
  }
  Entry entry;
  entry.id = nextId_++;
  entry.scale = scale;
  uses_.push_front(key);
  entry.use = uses_.begin();
  // Eviction waits for the end of the frame: the frame's items point at entries.
  Entry& stored = entries_.emplace(key, std::move(entry)).first->second;
  makeTextures(stored, paint, needWhole);
  return stored;
}

void SdlStageRenderer::addItem(const std::string& key, double rasterScale, const Paint& paint,
                               const Transform& toPixels, double alpha, bool onStage) {
  const double scale = std::hypot(toPixels.a, toPixels.b);
  if (!(scale > 0)) return;
  const auto alpha8 = static_cast<std::uint8_t>(std::lround(std::clamp(alpha, 0.0, 1.0) * 255));
  if (alpha8 == 0) return;
  const double f = scale / rasterScale;
  const double angle = std::atan2(toPixels.b, toPixels.a) * 180.0 / std::numbers::pi;
  const bool upright = std::abs(angle) < 1e-9;
  const bool oneToOne = upright && std::abs(f - 1) < 1e-9;
  // Only a 1:1 copy at full alpha can use the pieces; the rest takes the
  // image whole.
  const bool needWhole = !(oneToOne && alpha8 == 255);
  const Entry& entry = cached(key, rasterScale, paint, needWhole);
  if (entry.blank || (entry.whole == nullptr && (needWhole || entry.pieces.empty()))) return;

  Item item;
  item.entry = &entry;
  item.entryId = entry.id;
  item.onStage = onStage;
  item.alpha = alpha8;
  item.dst = SDL_FRect{static_cast<float>(toPixels.e + entry.left * f),
                       static_cast<float>(toPixels.f + entry.top * f),
                       static_cast<float>(entry.width * f), static_cast<float>(entry.height * f)};
  const SDL_Rect& domain = onStage ? stageRect_ : outputRect_;
  if (oneToOne) {
    // Drawn 1:1 on whole pixels, the texture stays as sharp as cairo made it.
    item.mode = Item::Mode::Exact;
    item.dst.x = std::round(item.dst.x);
    item.dst.y = std::round(item.dst.y);
    const int x = static_cast<int>(item.dst.x), y = static_cast<int>(item.dst.y);
    item.bounds = intersection(SDL_Rect{x, y, entry.width, entry.height}, domain);
    if (alpha8 == 255 && !isEmpty(entry.opaque)) {
      const SDL_Rect& o = entry.opaque;
      item.cover = intersection(SDL_Rect{x + o.x, y + o.y, o.w, o.h}, domain);
    }
  } else if (upright) {
    item.mode = Item::Mode::Scaled;
    // A pixel more all round for the filter's reach.
    item.bounds = intersection(
        outward(item.dst.x, item.dst.y, item.dst.x + item.dst.w, item.dst.y + item.dst.h, 1),
        domain);
  } else {
    item.mode = Item::Mode::Rotated;
    item.angle = angle;
    item.centre =
        SDL_FPoint{static_cast<float>(-entry.left * f), static_cast<float>(-entry.top * f)};
    // The corners turned about the object's origin; a little more all round
    // for SDL's rounding of the turned image's box.
    const double c = toPixels.a / scale, s = toPixels.b / scale;
    double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
    for (const double u : {0.0, static_cast<double>(item.dst.w)}) {
      for (const double v : {0.0, static_cast<double>(item.dst.h)}) {
        const double du = u - item.centre.x, dv = v - item.centre.y;
        const double px = toPixels.e + c * du - s * dv, py = toPixels.f + s * du + c * dv;
        x0 = std::min(x0, px);
        x1 = std::max(x1, px);
        y0 = std::min(y0, py);
        y1 = std::max(y1, py);
      }
    }
    item.bounds = intersection(outward(x0, y0, x1, y1, 3), domain);
  }
  if (!isEmpty(item.bounds)) items_.push_back(item);
}

void SdlStageRenderer::addObject(const Movie& movie, const StageObject& object,
                                 const Letterbox& box) {
  if (object.alpha() <= 0 || !(object.scale() > 0)) return;
  const Transform toPixels = compose(box.toScreen(), objectTransform(object));
  const double scale = rasterScale(box.scale, object.scale());
  if (const Picture* picture = currentPicture(movie, object)) {
    addItem(
        "p" + scaleKey(scale) + ":" + picture->id, scale,
        [&](Canvas& canvas) { paintPicture(canvas, *picture, movie.directory); }, toPixels,
        object.alpha(), true);
  }
  const Placement* placement = object.placement();
  if (object.kind() == ObjectKind::TextField && placement != nullptr && !object.text().empty()) {
    char id[32];
    std::snprintf(id, sizeof id, "%p", static_cast<const void*>(placement));
    addItem(
        "t" + scaleKey(scale) + ":" + id + ":" + object.text(), scale,
        [&](Canvas& canvas) {
          paintTextField(canvas, object.text(), placement->style, placement->bounds);
        },
        toPixels, object.alpha(), true);
  }
}

void SdlStageRenderer::addAds(const AdLayerState& ads, const Letterbox& box, int pixelW, int pixelH,
                              double pixelsPerPoint) {
  // The banner in the stage, with the stage's scale; the interstitial over
  // the whole output.
  if (ads.banner) {
    addItem(
        "ab" + scaleKey(box.scale) + ":" + ads.bannerUnit, box.scale,
        [&](Canvas& canvas) { paintBanner(canvas, ads); }, box.toScreen(), 1, true);
  }
  if (!(pixelsPerPoint > 0)) return;
  const Transform toPixels = scaling(pixelsPerPoint, pixelsPerPoint);
  const std::string scale = scaleKey(pixelsPerPoint);
  const std::string sizeKey = std::to_string(pixelW) + "x" + std::to_string(pixelH);
  const std::string key = "ai" + scale + ":" + sizeKey + ":" + ads.interstitialUnit;
  if (ads.interstitial) {
    const double w = pixelW / pixelsPerPoint;
    const double h = pixelH / pixelsPerPoint;
    addItem(
        key, pixelsPerPoint,
        [&](Canvas& canvas) {
          paintInterstitial(canvas, ads, Rect{0, 0, w, h}, Rect{0, 0, w, h});
        },
        toPixels, 1, false);
  }
  // A closed interstitial is a whole screen of pixels that will not be shown
  // again soon: let it go at once.
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (it->first.starts_with("ai") && (!ads.interstitial || it->first != key)) {
      destroy(it->second);
      cachedBytes_ -= it->second.bytes;
      uses_.erase(it->second.use);
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
}

std::vector<SDL_Rect> SdlStageRenderer::damage() const {
  // Items drawn last time exactly as now keep their pixels, unless something
  // that changed lies over or under them; the rest are drawn again where
  // they were and where they are.
  std::vector<SDL_Rect> rects;
  std::vector<bool> matched(drawn_.size(), false);
  std::size_t lastMatch = 0;
  bool anyMatch = false;
  for (const Item& item : items_) {
    bool found = false;
    for (std::size_t k = 0; k < drawn_.size(); ++k) {
      if (matched[k] || !(drawn_[k] == item)) continue;
      // Two unchanged items that swapped places in the order: draw it all.
      if (anyMatch && k < lastMatch) return {outputRect_};
      matched[k] = true;
      lastMatch = k;
      anyMatch = found = true;
      break;
    }
    if (!found) rects.push_back(item.bounds);
  }
  for (std::size_t k = 0; k < drawn_.size(); ++k) {
    if (!matched[k]) rects.push_back(drawn_[k].bounds);
  }
  // A scaled or turned item is drawn whole or not at all: SDL places its
  // pixels a little differently when it is cut. The rectangles are merged
  // until none overlap, so each such item lies in one of them.
  for (bool grown = true; grown;) {
    for (bool merged = true; merged;) {
      merged = false;
      for (std::size_t i = 0; i < rects.size() && !merged; ++i) {
        for (std::size_t j = i + 1; j < rects.size(); ++j) {
          if (!overlaps(rects[i], rects[j])) continue;
          rects[i] = hull(rects[i], rects[j]);
          rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(j));
          merged = true;
          break;
        }
      }
    }
    grown = false;
    for (const Item& item : items_) {
      if (item.mode == Item::Mode::Exact) continue;
      for (const SDL_Rect& r : rects) {
        if (overlaps(r, item.bounds) && !contains(r, item.bounds)) {
          rects.push_back(item.bounds);
          grown = true;
          break;
        }
      }
    }
  }
  return rects;
}

void SdlStageRenderer::fillDirect(const std::vector<SDL_Rect>& rects, Color colour) {
  // As SDL would fill them.
  const std::uint32_t pixel = SDL_MapRGBA(out_.format, colour.r, colour.g, colour.b, 255);
  for (const SDL_Rect& r : rects) out_.fill(r, pixel);
}

void SdlStageRenderer::hideCovered(std::vector<SDL_Rect>& open, const SDL_Rect& cover) const {
  // Drawing straight into the window, exactly what is covered; through SDL
  // only the rows covered from side to side, since SDL's copies and fills
  // stream whole rows into memory far faster than rows cut into pieces.
  if (direct_) {
    subtract(open, cover);
  } else {
    subtractRows(open, cover);
  }
}

void SdlStageRenderer::composeRegion(const SDL_Rect& region) {
  // The stage's own colour first, where no opaque item will cover it.
  const SDL_Rect stageClip = intersection(region, stageRect_);
  if (!isEmpty(stageClip)) {
    std::vector<SDL_Rect> open{stageClip};
    for (const Item& item : items_) hideCovered(open, item.cover);
    if (direct_) {
      fillDirect(open, background_);
    } else if (!open.empty()) {
      SDL_RenderSetClipRect(renderer_, &stageClip);
      SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
      SDL_SetRenderDrawColor(renderer_, background_.r, background_.g, background_.b, 255);
      SDL_RenderFillRects(renderer_, open.data(), static_cast<int>(open.size()));
    }
  }
  for (std::size_t i = 0; i < items_.size(); ++i) {
    const Item& item = items_[i];
    const SDL_Rect clip = intersection(region, item.onStage ? stageRect_ : outputRect_);
    if (overlaps(item.bounds, clip)) drawItem(i, clip);
  }
}

void SdlStageRenderer::drawItem(std::size_t index, const SDL_Rect& clip) {
  const Item& item = items_[index];
  const Entry& entry = *item.entry;
  SDL_RenderSetClipRect(renderer_, &clip);
  if (item.mode != Item::Mode::Exact) {
    // Not cut by the covers above: cut, SDL would place its pixels differently.
    SDL_SetTextureBlendMode(entry.whole, SDL_BLENDMODE_BLEND);
    SDL_SetTextureAlphaMod(entry.whole, item.alpha);
    if (item.mode == Item::Mode::Scaled) {
      SDL_RenderCopyF(renderer_, entry.whole, nullptr, &item.dst);
    } else {
      SDL_RenderCopyExF(renderer_, entry.whole, nullptr, &item.dst, item.angle, &item.centre,
                        SDL_FLIP_NONE);
    }
    // Pixels written straight in next must land over these.
    if (direct_) SDL_RenderFlush(renderer_);
    return;
  }
  const int x = static_cast<int>(item.dst.x), y = static_cast<int>(item.dst.y);
  std::vector<SDL_Rect> open;
  std::vector<SDL_Rect> flat;
  // The output pixels of area (in the image's pixels) to draw, in open:
  // inside the clip and outside what a later item's opaque pixels cover.
  const auto visible = [&](const SDL_Rect& area) {
    const SDL_Rect shown = intersection(SDL_Rect{x + area.x, y + area.y, area.w, area.h}, clip);
    open.clear();
    if (isEmpty(shown)) return false;
    open.push_back(shown);
    for (std::size_t j = index + 1; j < items_.size() && !open.empty(); ++j) {
      hideCovered(open, items_[j].cover);
    }
    return !open.empty();
  };
  // Draws area of a texture whose pixel (0, 0) lies at origin in the image,
  // through SDL.
  const auto draw = [&](SDL_Texture* texture, const SDL_Point& origin, const SDL_Rect& area,
                        SDL_BlendMode mode) {
    if (!visible(area)) return;
    // Each copy takes the blend mode it is queued with.
    SDL_SetTextureBlendMode(texture, mode);
    for (const SDL_Rect& r : open) {
      const SDL_Rect src{r.x - x - origin.x, r.y - y - origin.y, r.w, r.h};
      SDL_RenderCopy(renderer_, texture, &src, &r);
    }
    if (direct_) SDL_RenderFlush(renderer_);
  };
  // Copies area of a piece's opaque pixels straight into the window; in a
  // solid piece, the rectangles of one colour are filled, which writes the
  // pixels without reading any.
  const auto copy = [&](const Piece& piece, const SDL_Rect& area) {
    if (!visible(area)) return;
    for (std::size_t f = 0; piece.solid && f < entry.fills.size() && !open.empty(); ++f) {
      const Fill& fill = entry.fills[f];
      const SDL_Rect at{x + fill.rect.x, y + fill.rect.y, fill.rect.w, fill.rect.h};
      flat.clear();
      for (const SDL_Rect& r : open) {
        const SDL_Rect cut = intersection(r, at);
        if (!isEmpty(cut)) flat.push_back(cut);
      }
      if (flat.empty()) continue;
      fillDirect(flat, Color{static_cast<std::uint8_t>(fill.rgb >> 16),
                             static_cast<std::uint8_t>(fill.rgb >> 8),
                             static_cast<std::uint8_t>(fill.rgb), 255});
      subtract(open, at);
    }
    const int originX = x + piece.rect.x, originY = y + piece.rect.y;
    for (const SDL_Rect& r : open) {
      const std::size_t offset = static_cast<std::size_t>(r.y - originY) * piece.rect.w +
                                 static_cast<std::size_t>(r.x - originX);
      out_.copy(r, piece.pixels.data() + offset, piece.rect.w * 4);
    }
  };
  // Opaque pixels come out the same copied as blended at full alpha.
  const auto mode = [&](const Span& span) {
    return span.opaque && item.alpha == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
  };
  if (item.alpha == 255 && !entry.pieces.empty()) {
    for (const Piece& piece : entry.pieces) {
      if (piece.solid) {
        copy(piece, piece.rect);
        continue;
      }
      for (const Span& span : piece.spans) {
        if (span.opaque && !piece.pixels.empty()) {
          copy(piece, span.rect);
        } else {
          draw(piece.texture, SDL_Point{piece.rect.x, piece.rect.y}, span.rect, mode(span));
        }
      }
    }
  } else {
    SDL_SetTextureAlphaMod(entry.whole, item.alpha);
    for (const Span& span : entry.wholeSpans) {
      draw(entry.whole, SDL_Point{0, 0}, span.rect, mode(span));
    }
  }
}

void SdlStageRenderer::draw(const StagePlayer& stage, const AdLayerState& ads, int pixelW,
                            int pixelH, double pixelsPerPoint) {
  const Movie& movie = stage.movie();
  const Letterbox box = Letterbox::fit(movie.width, movie.height, pixelW, pixelH);
  stageRect_ = wholePixels(letterboxStageRect(movie, box));
  outputRect_ = SDL_Rect{0, 0, pixelW, pixelH};
  background_ = movie.background;
  bars_ = letterboxBars(movie, box, pixelW, pixelH);

  // SDL's software renderer draws into the window's own surface; when that
  // holds pixels of the output's size laid out as cairo's (0xAARRGGBB in a
  // 32-bit word, alpha there or not), they are written straight in.
  SDL_Texture* target = SDL_GetRenderTarget(renderer_);
  SDL_Window* window = SDL_RenderGetWindow(renderer_);
  SDL_Surface* surface = keepsPixels_ && target == nullptr && window != nullptr
                             ? SDL_GetWindowSurface(window)
                             : nullptr;
  const bool cairosLayout =
      surface != nullptr && (surface->format->format == SDL_PIXELFORMAT_RGB888 ||
                             surface->format->format == SDL_PIXELFORMAT_ARGB8888);
  out_ = cairosLayout && !SDL_MUSTLOCK(surface) && !settings_.plainRepaint
             ? SurfacePixels::of(surface)
             : SurfacePixels{};
  if (out_.width != pixelW || out_.height != pixelH) out_ = SurfacePixels{};
  if (out_.valid() != direct_) {
    // The textures are cut, or not, to suit.
    clearCache();
    direct_ = out_.valid();
  }
  // Draws queued before this one land first, not over the pixels written in.
  if (direct_) SDL_RenderFlush(renderer_);

  items_.clear();
  stage.forEachVisible([&](const StageObject& object) { addObject(movie, object, box); });
  addAds(ads, box, pixelW, pixelH, pixelsPerPoint);

  bool whole = repaintAll_ || settings_.plainRepaint || !keepsPixels_ || target != drawnTarget_ ||
               !sameRect(stageRect_, drawnStage_) || !sameRect(outputRect_, drawnOutput_) ||
               !(background_ == drawnBackground_) || bars_ != drawnBars_;
  std::vector<SDL_Rect> regions;
  if (!whole) {
    regions = damage();
    long total = 0;
    for (const SDL_Rect& r : regions) {
      total += area(r);
      // The bars are drawn only with the whole output.
      if (!contains(stageRect_, r)) whole = true;
    }
    if (2 * total > area(stageRect_)) whole = true;
  }
  if (whole) {
    // The bars around the stage, each in its colour; the stage itself is
    // composed below.
    if (!direct_) {
      SDL_RenderSetClipRect(renderer_, nullptr);
      SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    }
    for (const LetterboxBar& bar : bars_) {
      const SDL_Rect r = wholePixels(bar.rect);
      if (direct_) {
        fillDirect({r}, bar.color);
      } else {
        SDL_SetRenderDrawColor(renderer_, bar.color.r, bar.color.g, bar.color.b, 255);
        SDL_RenderFillRect(renderer_, &r);
      }
    }
    regions.assign(1, outputRect_);
  }
  for (const SDL_Rect& region : regions) composeRegion(region);
  SDL_RenderSetClipRect(renderer_, nullptr);
  if (direct_) SurfacePixels::finish();
  out_ = SurfacePixels{};
  repainted_ = regions;

  drawn_.swap(items_);
  items_.clear();
  drawnStage_ = stageRect_;
  drawnOutput_ = outputRect_;
  drawnBackground_ = background_;
  drawnBars_.swap(bars_);
  drawnTarget_ = target;
  repaintAll_ = false;
  evict();
}

}  // namespace kuis
