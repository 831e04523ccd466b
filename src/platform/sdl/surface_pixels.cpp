#include "platform/sdl/surface_pixels.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kuis {

namespace {

// Rows this wide or wider are streamed past the cache, as a whole frame is
// far larger than it; narrower ones (around a moving ball) stay in it for
// the blending and the present that read them next.
constexpr int kStreamedRow = 256;

std::uint32_t* row(const SurfacePixels& s, int y) {
  return reinterpret_cast<std::uint32_t*>(s.data + static_cast<std::ptrdiff_t>(y) * s.pitch);
}

// Streamed stores pay off only for whole cache lines: a line written in part
// costs the memory a read and a write. The pixels before the first line
// boundary and after the last one are stored as usual.
constexpr std::uintptr_t kLine = 64;

int toLineStart(const std::uint32_t* to, int count) {
  const std::uintptr_t misaligned = reinterpret_cast<std::uintptr_t>(to) & (kLine - 1);
  const int head = misaligned == 0 ? 0 : static_cast<int>((kLine - misaligned) / 4);
  return std::min(head, count);
}

void streamFill(std::uint32_t* to, int count, std::uint32_t pixel) {
#if defined(__SSE2__)
  const int head = toLineStart(to, count);
  const int body = (count - head) & ~15;  // whole lines of 16 pixels
  std::fill_n(to, head, pixel);
  const __m128i four = _mm_set1_epi32(static_cast<int>(pixel));
  for (int i = head; i < head + body; i += 4) {
    _mm_stream_si128(reinterpret_cast<__m128i*>(to + i), four);
  }
  std::fill(to + head + body, to + count, pixel);
#else
  std::fill_n(to, count, pixel);
#endif
}

void streamCopy(std::uint32_t* to, const std::uint32_t* from, int count) {
#if defined(__SSE2__)
  const int head = toLineStart(to, count);
  const int body = (count - head) & ~15;
  std::memcpy(to, from, static_cast<std::size_t>(head) * 4);
  for (int i = head; i < head + body; i += 4) {
    const __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
    _mm_stream_si128(reinterpret_cast<__m128i*>(to + i), four);
  }
  std::memcpy(to + head + body, from + head + body,
              static_cast<std::size_t>(count - head - body) * 4);
#else
  std::memcpy(to, from, static_cast<std::size_t>(count) * 4);
#endif
}

// rect clipped to the surface; false if nothing is left.
bool clip(const SurfacePixels& s, SDL_Rect& rect, int& dx, int& dy) {
  const int x0 = std::max(rect.x, 0), y0 = std::max(rect.y, 0);
  const int x1 = std::min(rect.x + rect.w, s.width), y1 = std::min(rect.y + rect.h, s.height);
  if (x1 <= x0 || y1 <= y0) return false;
  dx = x0 - rect.x;
  dy = y0 - rect.y;
  rect = SDL_Rect{x0, y0, x1 - x0, y1 - y0};
  return true;
}

}  // namespace

SurfacePixels SurfacePixels::of(SDL_Surface* surface) {
  // Whole pixels only: rows that start inside a pixel are not for us.
  if (surface == nullptr || surface->pixels == nullptr || surface->format->BytesPerPixel != 4 ||
      surface->pitch % 4 != 0 || reinterpret_cast<std::uintptr_t>(surface->pixels) % 4 != 0) {
    return {};
  }
  return SurfacePixels{static_cast<std::uint8_t*>(surface->pixels), surface->pitch, surface->w,
                       surface->h, surface->format};
}

void SurfacePixels::fill(const SDL_Rect& rect, std::uint32_t pixel) const {
  SDL_Rect r = rect;
  int dx = 0, dy = 0;
  if (!clip(*this, r, dx, dy)) return;
  for (int y = r.y; y < r.y + r.h; ++y) {
    std::uint32_t* to = row(*this, y) + r.x;
    if (r.w >= kStreamedRow) {
      streamFill(to, r.w, pixel);
    } else {
      std::fill_n(to, r.w, pixel);
    }
  }
}

void SurfacePixels::copy(const SDL_Rect& rect, const std::uint32_t* src, int srcPitch) const {
  SDL_Rect r = rect;
  int dx = 0, dy = 0;
  if (!clip(*this, r, dx, dy)) return;
  const auto* base = reinterpret_cast<const std::uint8_t*>(src);
  for (int y = 0; y < r.h; ++y) {
    const auto* from = reinterpret_cast<const std::uint32_t*>(
                           base + static_cast<std::ptrdiff_t>(y + dy) * srcPitch) +
                       dx;
    std::uint32_t* to = row(*this, r.y + y) + r.x;
    if (r.w >= kStreamedRow) {
      streamCopy(to, from, r.w);
    } else {
      std::memcpy(to, from, static_cast<std::size_t>(r.w) * 4);
    }
  }
}

void SurfacePixels::finish() {
#if defined(__SSE2__)
  _mm_sfence();
#endif
}

}  // namespace kuis
