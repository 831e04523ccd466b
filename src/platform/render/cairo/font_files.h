// Finds the game's font, DejaVu Sans (Debian's fonts-dejavu-core), at its
// usual path or else through fontconfig, and makes cairo font faces of it
// straight from FreeType.
#pragma once

#include <stdexcept>
#include <string>

#include <cairo.h>

namespace kuis {

// The font cannot be found; the message says what is missing and how to get it.
class FontError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct FontFiles {
  std::string regular;
  std::string bold;
};

// The files of DejaVu Sans and DejaVu Sans Bold. Throws FontError when there
// is none.
FontFiles findDejaVuSans();

// Cairo faces of DejaVu Sans, made on first use and kept for the process.
// Throws FontError when the font is missing.
cairo_font_face_t* dejaVuSansFace(bool bold);

}  // namespace kuis
