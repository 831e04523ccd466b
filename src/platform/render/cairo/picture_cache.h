// Pictures kept as pixels, for a cairo canvas that draws the same pictures in
// the same places frame after frame (the desktop's window): drawing one again
// is one copy of its pixels rather than all its shapes. A whole question
// frame at a phone's 1080 x 1920 takes about a third of the time so
// (bench/desktop_draw.cpp measures both).
//
// A picture is kept at the scale and the fraction of a pixel it is drawn at,
// so that its pixels are the ones its shapes would give there, once it is
// drawn there a second time; drawn turned, see-through or small, it is drawn
// from its shapes, and so are its texts. The least recently
// drawn go first past a budget of bytes. The pictures are the movie's, which
// must outlive the cache (or clear() it).
#pragma once

#include <cairo.h>

#include <cstddef>
#include <list>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/render/cairo/cairo_canvas.h"
#include "platform/stage/movie.h"

namespace kuis {

class CairoPictureCache {
 public:
  explicit CairoPictureCache(std::size_t budgetBytes = std::size_t{24} << 20);
  ~CairoPictureCache();
  CairoPictureCache(const CairoPictureCache&) = delete;
  CairoPictureCache& operator=(const CairoPictureCache&) = delete;

  // Draws picture with canvas, a canvas on cr whose user space is the
  // picture's, from kept pixels, made now if it was drawn there before; its
  // texts, and runs of shapes too small to keep, from their shapes. False,
  // having drawn nothing, when the picture is not drawn upright: draw its
  // shapes then. images loads its image files, from imageDir.
  bool draw(Canvas& canvas, cairo_t* cr, const Picture& picture, const std::string& imageDir,
            CairoImages* images);

  void clear();
  std::size_t bytes() const { return bytes_; }
  std::size_t kept() const { return entries_.size(); }

 private:
  struct Key {
    const Picture* picture;
    double scaleX, scaleY;        // device pixels per picture unit
    double fractionX, fractionY;  // of the picture's origin past a whole device pixel
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    std::size_t operator()(const Key& k) const;
  };
  struct Entry {
    cairo_surface_t* pixels = nullptr;  // ARGB32, or RGB24 over the same bytes when opaque
    cairo_surface_t* owner = nullptr;   // the ARGB32 surface that holds the bytes
    int x = 0, y = 0;                   // its top-left corner from the origin's whole device pixel
    std::size_t bytes = 0;
    std::list<Key>::iterator use;
  };

  // A picture's shapes in runs of texts and of other shapes, in order.
  struct Run {
    Picture shapes;
    bool text = false;
  };
  const std::vector<Run>& runsOf(const Picture& picture);
  // Draws a run of shapes from its kept pixels; false, having drawn nothing,
  // when it is too small (or too large) to keep.
  bool keep(cairo_t* cr, const cairo_matrix_t& m, const Picture& picture,
            const std::string& imageDir, CairoImages* images);
  const Rect& inkOf(const Picture& picture);
  void release(Entry& entry);
  void evict();

  std::size_t budget_;
  std::size_t bytes_ = 0;
  std::unordered_map<Key, Entry, KeyHash> entries_;
  std::list<Key> uses_;                           // most recently drawn first
  std::unordered_map<const Picture*, Rect> ink_;  // in the picture's units
  std::unordered_map<const Picture*, std::vector<Run>> runs_;
  std::unordered_set<Key, KeyHash> seen_;  // drawn once there, not kept yet
  cairo_surface_t* measureSurface_;        // for the widths of texts
  cairo_t* measure_;
};

}  // namespace kuis
