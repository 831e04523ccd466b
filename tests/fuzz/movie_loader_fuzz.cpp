// Fuzz target: the movie loader, then a short play of any movie it accepts.
//
// A movie the loader takes must be safe to play: every frame can be reached,
// every label jumped to, every object painted and touched, every class made.
// Files the movie names are resolved in movie_files/, which holds the test
// fixture's sound and the artwork's sounds (as links); a movie the loader
// takes names no file outside that folder, such as ../README.md, which is
// there to be found.
#include <algorithm>
#include <filesystem>
#include <string>
#include <string_view>

#include "fuzz_target.h"
#include "platform/render/canvas.h"
#include "platform/render/compositor.h"
#include "platform/render/screen_geometry.h"
#include "platform/stage/movie_loader.h"
#include "platform/stage/stage_player.h"

namespace {

using namespace kuis;

// Draws nothing; measures text as the width of its bytes.
class NullCanvas final : public Canvas {
 public:
  void save() override {}
  void restore() override {}
  void transform(const Transform&) override {}
  void multiplyAlpha(double) override {}
  void clipRect(const Rect&) override {}
  void fillPath(const std::vector<PathSegment>&, Color) override {}
  void strokePath(const std::vector<PathSegment>&, Color, double) override {}
  void fillRect(const Rect&, Color) override {}
  void fillText(std::string_view, double, double, const TextStyle&) override {}
  double measureText(std::string_view text, const TextStyle& style) override {
    return static_cast<double>(text.size()) * style.size * 0.5;
  }
  void drawImage(const std::string&, const Rect&) override {}
};

// Bounds that keep one input quick whatever the movie holds.
constexpr int kFramesPlayed = 24;
constexpr std::size_t kLabelsVisited = 48;
constexpr std::size_t kClassesMade = 8;

// Draws as the back ends do: the whole frame, and through a compositor that
// keeps its last frame, on a phone-shaped screen the stage is letterboxed
// into.
void paintAndTouch(StagePlayer& player, NullCanvas& canvas, Compositor& compositor) {
  const Movie& movie = player.movie();
  const ScreenGeometry screen = fitScreen(movie, 360, 780, 1080, 2340, 3);
  drawWholeFrame(canvas, player, AdLayerState{}, screen);
  compositor.draw(canvas, player, AdLayerState{}, screen);
  for (double fx : {0.1, 0.5, 0.9}) {
    player.touch(TouchPhase::Begin, movie.width * fx, movie.height * fx);
    player.touch(TouchPhase::Move, movie.width * (1 - fx), movie.height * fx);
    player.touch(TouchPhase::End, movie.width * (1 - fx), movie.height * (1 - fx));
  }
}

void playBriefly(const std::shared_ptr<const Movie>& movie) {
  StagePlayer player(movie);
  NullCanvas canvas;
  Compositor compositor;
  player.start();
  for (int f = 0; f < kFramesPlayed; ++f) player.advanceFrame();
  paintAndTouch(player, canvas, compositor);
  for (std::size_t i = 0; i < movie->labels.size() && i < kLabelsVisited; ++i) {
    const Label& label = movie->labels[i];
    player.gotoAndStop(label.name, label.section);
    kuis::fuzz::check(player.currentFrame() == label.frame, "a jump lands on its label's frame");
    player.advanceFrame();
    player.play();
    player.advanceFrame();
    paintAndTouch(player, canvas, compositor);
  }
  for (std::size_t i = 0; i < movie->classes.size() && i < kClassesMade; ++i) {
    player.addObject(movie->classes[i].name, 10, 10);
  }
  player.gotoFrame(movie->frameCount, false);
  paintAndTouch(player, canvas, compositor);
}

// Whether the file, as a path from the folder, never leaves it: not
// absolute, no ".." (the folder's own links may lead anywhere, so a climb is
// no sure way back), also where a browser reads "\\" as "/" or "%2e" as ".".
bool namedInside(const std::string& file) {
  std::string read;  // as a browser would take it
  for (std::size_t i = 0; i < file.size(); ++i) {
    if (file[i] == '\\') {
      read += '/';
    } else if (file.compare(i, 3, "%2e") == 0 || file.compare(i, 3, "%2E") == 0) {
      read += '.';
      i += 2;
    } else {
      read += file[i];
    }
  }
  const std::filesystem::path path(read);
  if (path.is_absolute()) return false;
  return std::none_of(path.begin(), path.end(), [](const auto& part) { return part == ".."; });
}

void checkFilesStayInside(const Movie& movie) {
  for (const SoundAsset& sound : movie.sounds) {
    kuis::fuzz::check(namedInside(sound.file), "a sound file lies inside the movie's folder");
  }
  for (const auto& [id, picture] : movie.pictures) {
    for (const Shape& shape : picture.shapes) {
      if (shape.kind != Shape::Kind::Image) continue;
      kuis::fuzz::check(namedInside(shape.imageFile),
                        "an image file lies inside the movie's folder");
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::shared_ptr<const Movie> movie;
  try {
    movie = parseMovie(text, "fuzz.json", KUIS_FUZZ_MOVIE_FILES);
  } catch (const MovieError&) {
    return 0;  // rejected with a message, as a bad movie must be
  }
  checkFilesStayInside(*movie);
  playBriefly(movie);
  return 0;
}
