// Where drawing can put ink: rectangles that hold every pixel a picture or a
// text field paints (stage_painter.h), in its own units, for renderers that
// redraw only what changed. They may be larger than the ink, never smaller.
#pragma once

#include <string>

#include "platform/render/canvas.h"
#include "platform/stage/movie.h"

namespace kuis {

// The bounds of paintPicture's ink; measure gives the widths of texts.
Rect pictureBounds(const Picture& picture, Canvas& measure);

// The bounds of paintTextField's ink for this text, style and box.
Rect textFieldBounds(const std::string& text, const TextStyle& style, const Rect& box,
                     Canvas& measure);

// The smallest rectangle holding both; an empty one (w or h 0) counts as none.
Rect unite(const Rect& a, const Rect& b);

// The axis-aligned bounds of a rectangle after a transform.
Rect transformRect(const Transform& t, const Rect& rect);

}  // namespace kuis
