/*
 * Turns a command line into a sheet request and draws it as one PNG with cairo. The parser checks
 * only the shape of the arguments; makeSheet then loads each picture, compares sizes, works out
 * the grid and paints background, title, pictures and captions before writing. Because loading and
 * comparing come first, a missing or odd-sized picture ends the work before the output file is
 * touched. Bad arguments surface as UsageError and trouble with files as std::runtime_error, which
 * lets the caller tell them apart.
 */
#include "sheet.h"

#include <cairo.h>

#include <charconv>
#include <memory>
#include <stdexcept>

#include "platform/render/cairo/cairo_canvas.h"
#include "shot.h"

namespace kuis::shot {

namespace {

constexpr int kGap = 16;            // pixels between tiles and around the sheet
constexpr int kCaptionHeight = 30;  // under each tile
// Added above the first row only when there is a title.
constexpr int kTitleHeight = 44;

using Surface = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;

// Cairo hands back a surface object even on failure and keeps the error in its status, so the
// status is tested and not the pointer. The owner is set up first, so a throw releases the surface
// as well.
Surface readPng(const std::filesystem::path& path) {
  Surface surface(cairo_image_surface_create_from_png(path.c_str()), &cairo_surface_destroy);
  const cairo_status_t status = cairo_surface_status(surface.get());
  if (status == CAIRO_STATUS_FILE_NOT_FOUND) {
    throw std::runtime_error("cannot read " + path.string() + ": no such file");
  }
  // Cairo reports a file that is no PNG, or a damaged one, as out of memory.
  if (status != CAIRO_STATUS_SUCCESS) {
    throw std::runtime_error("cannot read " + path.string() +
                             ": not a PNG picture, or a damaged one");
  }
  return surface;
}

TextStyle captionStyle(double size, bool bold) {
  TextStyle style;
  style.size = size;
  style.bold = bold;
  style.color = Color{36, 50, 74, 255};
  style.align = TextAlign::Left;
  return style;
}

}  // namespace

std::string sheetUsageText() {
  return "usage: kuis-sheet OUT.png [--columns N] [--title TEXT] PICTURE.png[=CAPTION] ...\n"
         "Tiles the pictures, which must all be of one size, in rows of N (default 9),\n"
         "each with its caption under it, into OUT.png.\n"
         "Exit status: 0 written, 1 a picture cannot be read or the sheet written, 2 bad usage.\n";
}

// Options may stand anywhere. Of the other arguments the first is the output and the rest are
// tiles in the order given, so they are collected first and told apart after the loop.
SheetRequest parseSheetCommandLine(const std::vector<std::string>& args) {
  SheetRequest request;
  std::vector<std::string> positional;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Gives the argument after the current one and moves i onto it, so the loop does not read it
    // again. arg still refers to the option, which the message needs.
    const auto value = [&]() -> const std::string& {
      if (i + 1 >= args.size()) throw UsageError(arg + " needs a value");
      return args[++i];
    };
    if (arg == "--columns") {
      const std::string& text = value();
      int columns = 0;
      const char* end = text.data() + text.size();
      auto [ptr, ec] = std::from_chars(text.data(), end, columns);
      // The lower bound of 1 also protects makeSheet, which divides by the number of columns.
      if (ec != std::errc() || ptr != end || columns < 1 || columns > 100) {
        throw UsageError("--columns wants a whole number from 1 to 100, not " + text);
      }
      request.columns = columns;
    } else if (arg == "--title") {
      request.title = value();
    } else if (arg.starts_with("--")) {
      throw UsageError("unknown option " + arg);
    } else {
      positional.push_back(arg);
    }
  }
  if (positional.size() < 2) throw UsageError("want OUT.png and at least one PICTURE.png");
  request.output = positional[0];
  for (std::size_t i = 1; i < positional.size(); ++i) {
    const std::string& item = positional[i];
    // The caption follows the first '=' after the file's ".png".
    const std::size_t png = item.find(".png");
    // Looking past ".png" first lets a file name hold an equals sign: "a=b.png=Menu" gives the
    // picture "a=b.png" and the caption "Menu". Without ".png" the first equals sign splits.
    const std::size_t eq = png == std::string::npos ? item.find('=') : item.find('=', png);
    if (eq == std::string::npos) {
      request.tiles.push_back(SheetTile{item, ""});
    } else {
      request.tiles.push_back(SheetTile{item.substr(0, eq), item.substr(eq + 1)});
    }
  }
  return request;
}

void makeSheet(const SheetRequest& request) {
  std::vector<Surface> pictures;
  for (const SheetTile& tile : request.tiles) pictures.push_back(readPng(tile.picture));
  // Needs at least one tile, which parseSheetCommandLine ensures.
  const int tileW = cairo_image_surface_get_width(pictures.front().get());
  const int tileH = cairo_image_surface_get_height(pictures.front().get());
  for (std::size_t i = 1; i < pictures.size(); ++i) {
    const int w = cairo_image_surface_get_width(pictures[i].get());
    const int h = cairo_image_surface_get_height(pictures[i].get());
    if (w != tileW || h != tileH) {
      throw std::runtime_error(request.tiles[i].picture.string() + ": " + std::to_string(w) +
                               " x " + std::to_string(h) + " pixels, unlike the first picture's " +
                               std::to_string(tileW) + " x " + std::to_string(tileH));
    }
  }
  const int count = static_cast<int>(pictures.size());
  // A sheet with fewer pictures than columns shrinks to fit them instead of leaving empty columns.
  const int columns = std::min(request.columns, count);
  // Rounds up: 10 pictures in 9 columns give (10 + 8) / 9 = 2 rows.
  const int rows = (count + columns - 1) / columns;
  const int top = kGap + (request.title.empty() ? 0 : kTitleHeight);
  // Each tile brings the gap on its right, and the first term is the one at the left edge: two
  // tiles 100 pixels wide give 16 + 2 * 116 = 248.
  const int width = kGap + columns * (tileW + kGap);
  const int height = top + rows * (tileH + kCaptionHeight + kGap);

  Surface sheet(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height),
                &cairo_surface_destroy);
  cairo_t* cr = cairo_create(sheet.get());
  {
    // The block ends the canvas's life before the context it draws on is destroyed.
    CairoCanvas canvas(cr, nullptr);
    canvas.fillRect(Rect{0, 0, static_cast<double>(width), static_cast<double>(height)},
                    Color{236, 240, 245, 255});
    if (!request.title.empty()) {
      canvas.fillText(request.title, kGap, kGap + 28, captionStyle(26, true));
    }
    for (int i = 0; i < count; ++i) {
      // The remainder gives the column and the whole quotient the row: with 9 columns, picture 10
      // goes to column 1 of row 1, counting from 0.
      const double x = kGap + (i % columns) * (tileW + kGap);
      const double y = top + (i / columns) * (tileH + kCaptionHeight + kGap);
      // The picture's corner is placed at x, y. Painting covers the whole sheet, but a source is
      // transparent outside its own pixels, so only this tile changes.
      cairo_set_source_surface(cr, pictures[i].get(), x, y);
      cairo_paint(cr);
      canvas.fillText(request.tiles[i].caption, x + 2, y + tileH + 22, captionStyle(18, false));
    }
  }
  cairo_destroy(cr);
  // This is the one place where the sheet's own state is checked: cairo keeps an earlier error,
  // such as a failed creation, in the surface and returns it here.
  const cairo_status_t status = cairo_surface_write_to_png(sheet.get(), request.output.c_str());
  if (status != CAIRO_STATUS_SUCCESS) {
    throw std::runtime_error("cannot write " + request.output.string() + ": " +
                             cairo_status_to_string(status));
  }
}

}  // namespace kuis::shot
