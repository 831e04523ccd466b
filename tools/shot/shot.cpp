/*
 * Reads the command line into a ShotRequest and draws the requested movie frame into a PNG.
 * Parsing never opens the movie, so it catches only malformed arguments; whether the frame exists
 * is found out after loading, in frameNamed. takeShot loads the movie, puts the stage on the
 * frame, applies the requested changes to its objects, lets the compositor paint onto a cairo
 * image surface and writes that out. Bad usage is thrown as UsageError at either stage, and other
 * failures as other exceptions, which lets the caller choose its exit status.
 */
#include "shot.h"

#include <cairo.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "platform/render/cairo/cairo_canvas.h"
#include "platform/render/compositor.h"
#include "platform/render/standin_ad_layer.h"
#include "platform/stage/movie_loader.h"
#include "platform/stage/real_chars.h"
#include "platform/stage/stage_player.h"

namespace kuis::shot {

namespace {

// The whole text must be the number: "1080px" stops at the p and is refused, and so are empty text
// and a value too large for int. Negative numbers pass, so the range is left to the caller.
int parseInt(const std::string& text, const std::string& what) {
  int value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc() || ptr != end) throw UsageError(what + ": not a whole number: " + text);
  return value;
}

// A number from lo to hi.
double parseNumber(const std::string& text, const std::string& what, double lo, double hi) {
  double value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = realFromChars(text.data(), end, value, std::chars_format::fixed);
  // Written as a negated "inside" so that nan, which fails both comparisons, is refused too.
  if (ec != std::errc() || ptr != end || text.empty() || !(value >= lo && value <= hi)) {
    char range[64];
    std::snprintf(range, sizeof range, " wants a number from %g to %g, not ", lo, hi);
    throw UsageError(what + range + text);
  }
  return value;
}

// A stage point written "X,Y".
Point parsePoint(const std::string& text, const std::string& what) {
  const std::size_t comma = text.find(',');
  double xy[2] = {0, 0};
  // Without a comma ok starts false, the loop never runs and the error below is thrown. With two
  // commas, as in "3,4,5", the second part is "4,5", which does not read as one number to its end.
  bool ok = comma != std::string::npos;
  const std::string parts[2] = {ok ? text.substr(0, comma) : text,
                                ok ? text.substr(comma + 1) : std::string()};
  for (int i = 0; ok && i < 2; ++i) {
    const char* end = parts[i].data() + parts[i].size();
    auto [ptr, ec] = realFromChars(parts[i].data(), end, xy[i], std::chars_format::fixed);
    ok = ec == std::errc() && ptr == end && !parts[i].empty() && std::isfinite(xy[i]) &&
         std::abs(xy[i]) <= 100000;
  }
  if (!ok) throw UsageError(what + " wants X,Y (stage units, each within 100000), not " + text);
  return Point{xy[0], xy[1]};
}

// Splits at commas and drops empty items: "a,,b," gives a and b, and empty text gives an empty
// list. A caller that needs a fixed count, as --safe-area does, therefore sees a skipped value as
// too few items.
std::vector<std::string> splitList(const std::string& text) {
  std::vector<std::string> items;
  std::size_t start = 0;
  // start may equal the size after a trailing comma; that pass finds neither an item nor a comma
  // and ends the loop.
  while (start <= text.size()) {
    const std::size_t comma = text.find(',', start);
    const std::size_t end = comma == std::string::npos ? text.size() : comma;
    if (end > start) items.push_back(text.substr(start, end - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return items;
}

std::pair<std::string, std::string> splitAssignment(const std::string& text,
                                                    const std::string& option) {
  // The first equals sign splits, so the value may hold more of them: "a=b=c" gives a and "b=c".
  // An empty value is allowed, which lets --text clear a field, but an empty name is not.
  const std::size_t eq = text.find('=');
  if (eq == std::string::npos || eq == 0)
    throw UsageError(option + " wants NAME=VALUE, not " + text);
  return {text.substr(0, eq), text.substr(eq + 1)};
}

// Writes the surface as a PNG file; throws naming the file and the system's
// reason (a missing folder, no permission, a full disk).
void writePng(cairo_surface_t* surface, const std::filesystem::path& path) {
  // Takes the error number as an argument because the calls inside may change errno. It throws on
  // each path, so the code after a call to it can rely on the failure not having happened. A
  // missing folder and a missing file share ENOENT, hence the extra look at the folder.
  const auto fail = [&path](int error) {
    std::string why = std::strerror(error);
    const std::filesystem::path folder = path.parent_path();
    std::error_code ignored;
    if (error == ENOENT && !folder.empty() && !std::filesystem::is_directory(folder, ignored)) {
      why += " (there is no folder " + folder.string() + ")";
    }
    throw std::runtime_error("cannot write " + path.string() + ": " + why);
  };
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) fail(errno);
  // Carries the open file into cairo's callback and the system's error number back out, since the
  // callback itself can return only a cairo status.
  struct Sink {
    FILE* file;
    int error = 0;
  } sink{file};
  const auto write = [](void* closure, const unsigned char* data, unsigned int length) {
    auto* to = static_cast<Sink*>(closure);
    if (std::fwrite(data, 1, length, to->file) == length) return CAIRO_STATUS_SUCCESS;
    to->error = errno;
    return CAIRO_STATUS_WRITE_ERROR;
  };
  const cairo_status_t status = cairo_surface_write_to_png_stream(surface, write, &sink);
  // Closing flushes what stdio still holds, so a full disk may show up only here. An error from an
  // earlier write is kept, as it is nearer the cause.
  if (std::fclose(file) != 0 && sink.error == 0) sink.error = errno;
  // The system's reason is looked at before cairo's status, which would say only that writing
  // failed.
  if (sink.error != 0) fail(sink.error);
  if (status != CAIRO_STATUS_SUCCESS) {
    throw std::runtime_error("cannot write " + path.string() + ": " +
                             cairo_status_to_string(status));
  }
}

}  // namespace

// Tries the text as a number first and as a label second. "115" is a number, while "1a" leaves the
// a unread and goes on to the labels. A label made of digits alone would thus be taken as a
// number. Digits too many for an int also go on to the label search and, unless a label matches,
// end as neither.
int frameNamed(const Movie& movie, const std::string& frame) {
  int number = 0;
  const char* end = frame.data() + frame.size();
  const auto [ptr, ec] = std::from_chars(frame.data(), end, number);
  if (!frame.empty() && ec == std::errc() && ptr == end) {
    if (number < 1 || number > movie.frameCount) {
      throw UsageError("FRAME must lie in 1 to " + std::to_string(movie.frameCount) + ", not " +
                       frame);
    }
    return number;
  }
  const std::vector<const Label*> found = movie.labelsNamed(frame);
  if (found.empty()) {
    throw UsageError("FRAME " + frame + ": neither a frame number nor a label of the movie");
  }
  if (found.size() > 1) {
    // Labels are unique within a section only: the number says which.
    std::string frames;
    for (const Label* label : found) {
      frames += (frames.empty() ? "" : ", ") + std::to_string(label->frame);
    }
    throw UsageError("FRAME " + frame + ": the label names frames " + frames +
                     " in different sections; give the number");
  }
  // Exactly one label is left at this point, so front is its only candidate.
  return found.front()->frame;
}

std::string usageText() {
  return "usage: kuis-shot FRAME OUT.png [--size WxH] [--movie FILE]\n"
         "                 [--hide NAMES] [--show NAMES] [--text NAME=TEXT]\n"
         "                 [--picture NAME=PICTURE] [--position NAME=X,Y]\n"
         "                 [--banner] [--interstitial] [--pixel-ratio R]\n"
         "                 [--safe-area TOP,RIGHT,BOTTOM,LEFT]\n"
         "Draws frame FRAME of the movie with the game's renderer into OUT.png.\n"
         "FRAME           a frame number, or a label of the movie (depan, 1a, j1a)\n"
         "--size WxH        output size in pixels; the stage is letterboxed into it\n"
         "                  (default: the stage's own size)\n"
         "--pixel-ratio R   pixels per logical unit, as a phone's screen has (default 1)\n"
         "--safe-area T,R,B,L  the screen's edges the stage and the ad layer's controls\n"
         "                  keep clear of, in logical units (a phone's notch)\n"
         "--movie FILE      the movie to draw (default: the game's own)\n"
         "--hide, --show    comma-separated names of objects on the frame to hide or show\n"
         "--text NAME=TEXT  set a text field's text (repeatable)\n"
         "--picture NAME=P  hold a clip on its named picture P (repeatable)\n"
         "--position NAME=X,Y  move an object to a stage point (repeatable)\n"
         "--banner          draw the stand-in ad banner\n"
         "--interstitial    draw the stand-in interstitial over everything\n"
         "Exit status: 0 written, 1 the movie or the frame cannot be drawn, 2 bad usage.\n"
         "Examples: the menu, and the game-over overlay at question 3:\n"
         "  kuis-shot depan menu.png --size 1080x2220\n"
         "  kuis-shot 115 over.png --text mc_skorakhir=7 --text mc_best=12\n";
}

// Fills a request from the arguments without opening the movie, so names of objects, pictures and
// frames are stored unchecked. Repeated --hide and --show add to their lists, while a repeated
// --text, --picture or --position for the same name keeps the last value.
ShotRequest parseCommandLine(const std::vector<std::string>& args,
                             const std::string& defaultMovie) {
  ShotRequest request;
  std::vector<std::string> positional;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Returns the argument after the option and steps i past it, so that the loop does not read
    // the value as an argument of its own. Each option must call it exactly once.
    const auto value = [&]() -> const std::string& {
      if (i + 1 >= args.size()) throw UsageError(arg + " needs a value");
      return args[++i];
    };
    if (arg == "--size") {
      const std::string& size = value();
      const std::size_t x = size.find('x');
      if (x == std::string::npos) throw UsageError("--size wants WxH, not " + size);
      request.width = parseInt(size.substr(0, x), "--size width");
      request.height = parseInt(size.substr(x + 1), "--size height");
      // Zero has to be refused here because a width or height of 0 in the request means the
      // stage's own size.
      if (request.width < 1 || request.height < 1 || request.width > 16384 ||
          request.height > 16384) {
        throw UsageError("--size: each side must be 1 to 16384 pixels, not " + size);
      }
    } else if (arg == "--movie") {
      request.movie = value();
    } else if (arg == "--hide") {
      for (auto& name : splitList(value())) request.hide.push_back(name);
    } else if (arg == "--show") {
      for (auto& name : splitList(value())) request.show.push_back(name);
    } else if (arg == "--text") {
      auto [name, text] = splitAssignment(value(), "--text");
      request.texts[name] = text;
    } else if (arg == "--picture") {
      auto [name, picture] = splitAssignment(value(), "--picture");
      request.pictures[name] = picture;
    } else if (arg == "--position") {
      auto [name, point] = splitAssignment(value(), "--position");
      request.positions[name] = parsePoint(point, "--position " + name);
    } else if (arg == "--pixel-ratio") {
      request.pixelRatio = parseNumber(value(), "--pixel-ratio", 0.25, 8);
    } else if (arg == "--safe-area") {
      const std::vector<std::string> sides = splitList(value());
      // An empty side is dropped by splitList, so "10,,0,0" has three items and fails here; a side
      // without an inset must be written as 0.
      if (sides.size() != 4) throw UsageError("--safe-area wants TOP,RIGHT,BOTTOM,LEFT");
      double inset[4];
      for (int k = 0; k < 4; ++k) inset[k] = parseNumber(sides[k], "--safe-area", 0, 10000);
      request.safeArea = SafeInsets{inset[0], inset[1], inset[2], inset[3]};
    } else if (arg == "--banner") {
      request.banner = true;
    } else if (arg == "--interstitial") {
      request.interstitial = true;
    } else if (arg.starts_with("--")) {
      throw UsageError("unknown option " + arg);
    } else {
      positional.push_back(arg);
    }
  }
  if (positional.size() != 2) throw UsageError("want FRAME and OUT.png");
  request.frame = positional[0];
  request.output = positional[1];
  // After this the movie is set in each request returned, and takeShot and svgShot dereference it
  // without asking.
  if (!request.movie) request.movie = defaultMovie;
  return request;
}

// Draws one frame from start to end. The output file is opened only after the drawing is done, so
// an unknown frame leaves an existing picture as it was.
void takeShot(const ShotRequest& request) {
  const std::shared_ptr<const Movie> movie = loadMovie(*request.movie);
  StagePlayer stage(movie);
  // The frame comes before the changes below, which look up objects by name on the stage as it
  // then stands.
  stage.gotoFrame(frameNamed(*movie, request.frame), false);
  for (const auto& name : request.hide) stage.object(name).setVisible(false);
  // Showing comes after hiding, so a name given to both options ends up visible.
  for (const auto& name : request.show) stage.object(name).setVisible(true);
  for (const auto& [name, text] : request.texts) stage.object(name).setText(text);
  for (const auto& [name, picture] : request.pictures) stage.object(name).showPicture(picture);
  for (const auto& [name, at] : request.positions) stage.object(name).setPosition(at.x, at.y);

  // A stage with a fractional size is rounded up so that its last partial pixel is kept: 320.5
  // gives 321.
  const int width = request.width > 0 ? request.width : static_cast<int>(std::ceil(movie->width));
  const int height =
      request.height > 0 ? request.height : static_cast<int>(std::ceil(movie->height));
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  cairo_t* cr = cairo_create(surface);
  std::string imageTrouble;
  {
    // A problem with an image is only noted here, the last one replacing any before it, so that
    // the drawing can finish. It is thrown at the very end.
    CairoImages images([&](const std::string& line) { imageTrouble = line; });
    CairoCanvas canvas(cr, &images);
    AdLayerState ads;
    ads.banner = request.banner;
    ads.bannerUnit = "kuis-shot";
    ads.interstitial = request.interstitial;
    ads.interstitialUnit = "kuis-shot";
    const double ratio = request.pixelRatio;
    // Pixels are divided by the ratio to get logical units: 1080 pixels at a ratio of 3 are a
    // screen 360 units wide. Both sizes are passed on.
    const ScreenGeometry screen =
        fitScreen(*movie, width / ratio, height / ratio, width, height, ratio, request.safeArea);
    drawWholeFrame(canvas, stage, ads, screen);
  }
  cairo_destroy(cr);
  // The surface is a plain pointer, so it must be released by hand on both ways out of the write.
  try {
    writePng(surface, request.output);
  } catch (...) {
    cairo_surface_destroy(surface);
    throw;
  }
  cairo_surface_destroy(surface);
  // Thrown after the PNG has been written and the surface released: the picture is there to look
  // at, but the caller still learns that it is not complete.
  if (!imageTrouble.empty()) throw std::runtime_error(imageTrouble);
}

}  // namespace kuis::shot
