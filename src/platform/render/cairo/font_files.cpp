#include "platform/render/cairo/font_files.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <fontconfig/fontconfig.h>
#include <strings.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>

namespace kuis {

namespace {

constexpr const char* kFamily = "DejaVu Sans";
constexpr const char* kKnownDir = "/usr/share/fonts/truetype/dejavu/";

// The file fontconfig gives for the family at this weight, if it really is that family.
std::string matchFile(int weight) {
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(kFamily));
  FcPatternAddInteger(pattern, FC_WEIGHT, weight);
  FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  std::string file;
  if (match != nullptr) {
    FcChar8* family = nullptr;
    FcChar8* path = nullptr;
    int matchedWeight = 0;
    // fontconfig substitutes some other family when the one asked for is
    // missing; only the real one will do, so that every machine draws alike.
    if (FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch &&
        strcasecmp(reinterpret_cast<const char*>(family), kFamily) == 0 &&
        FcPatternGetInteger(match, FC_WEIGHT, 0, &matchedWeight) == FcResultMatch &&
        matchedWeight == weight && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch) {
      file = reinterpret_cast<const char*>(path);
    }
    FcPatternDestroy(match);
  }
  return file;
}

bool usedFontconfig = false;

std::string locate(int weight, const char* knownName) {
  // Debian's own place first: starting fontconfig costs more than the rest
  // of the start-up's font work together (~17 ms).
  const std::string known = std::string(kKnownDir) + knownName;
  if (std::filesystem::exists(known)) return known;
  usedFontconfig = true;
  std::string file = matchFile(weight);
  if (!file.empty() && std::filesystem::exists(file)) return file;
  throw FontError(std::string("font ") + kFamily + (weight == FC_WEIGHT_BOLD ? " Bold" : "") +
                  " not found: fontconfig knows no such family and " + known +
                  " does not exist (install Debian's fonts-dejavu-core)");
}

FT_Library library = nullptr;
const cairo_user_data_key_t kFreeTypeFace{};

// A face straight from FreeType, so that drawing text never consults
// fontconfig: the canvas sets every font option itself.
cairo_font_face_t* makeFace(const std::string& file) {
  if (library == nullptr && FT_Init_FreeType(&library) != 0) {
    library = nullptr;
    throw FontError("FreeType cannot start");
  }
  FT_Face ft = nullptr;
  if (FT_New_Face(library, file.c_str(), 0, &ft) != 0) {
    throw FontError("font file " + file + " cannot be read");
  }
  cairo_font_face_t* face = cairo_ft_font_face_create_for_ft_face(ft, 0);
  // The FreeType face lives as long as cairo's face, which cairo's caches may
  // keep after the last reference of ours.
  if (cairo_font_face_set_user_data(face, &kFreeTypeFace, ft, [](void* f) {
        FT_Done_Face(static_cast<FT_Face>(f));
      }) != CAIRO_STATUS_SUCCESS) {
    cairo_font_face_destroy(face);
    FT_Done_Face(ft);
    throw FontError("font file " + file + ": out of memory");
  }
  if (cairo_font_face_status(face) != CAIRO_STATUS_SUCCESS) {
    const std::string why = cairo_status_to_string(cairo_font_face_status(face));
    cairo_font_face_destroy(face);
    throw FontError("font file " + file + ": " + why);
  }
  return face;
}

cairo_font_face_t* faces[2] = {nullptr, nullptr};

// At exit the faces go, and cairo's caches of them, so that leak checkers
// see the program end clean.
void releaseFaces() {
  for (cairo_font_face_t*& face : faces) {
    if (face != nullptr) cairo_font_face_destroy(face);
    face = nullptr;
  }
  cairo_debug_reset_static_data();
  if (library != nullptr) FT_Done_FreeType(library);
  library = nullptr;
  if (usedFontconfig) FcFini();
}

}  // namespace

FontFiles findDejaVuSans() {
  return FontFiles{locate(FC_WEIGHT_REGULAR, "DejaVuSans.ttf"),
                   locate(FC_WEIGHT_BOLD, "DejaVuSans-Bold.ttf")};
}

cairo_font_face_t* dejaVuSansFace(bool bold) {
  static std::once_flag once;
  static std::string failure;
  std::call_once(once, [] {
    try {
      const FontFiles files = findDejaVuSans();
      faces[0] = makeFace(files.regular);
      faces[1] = makeFace(files.bold);
      std::atexit(releaseFaces);
    } catch (const FontError& error) {
      failure = error.what();
    }
  });
  if (!failure.empty()) throw FontError(failure);
  return faces[bold ? 1 : 0];
}

}  // namespace kuis
