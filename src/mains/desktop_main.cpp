// kuis: the game's desktop executable. It takes no command line: the movie
// is the one built into the program, or artwork/kuis.json beside it.
// Exit status: 0 when the game ends (Exit, the window closed), 3 when no
// window can open (scripts/play.sh then plays the headless game instead),
// 1 for anything else that stops it, such as a movie that does not load.
#include <csignal>
#include <cstdio>
#include <exception>
#include <filesystem>

#include "app/quiz_stage.h"
#include "platform/sdl/sdl_backend.h"

namespace {

constexpr int kNoWindowStatus = 3;

std::filesystem::path moviePath() {
  if (char* base = SDL_GetBasePath()) {
    const std::filesystem::path beside = std::filesystem::path(base) / "artwork" / "kuis.json";
    SDL_free(base);
    if (std::filesystem::exists(beside)) return beside;
  }
  return KUIS_DEFAULT_MOVIE;
}

}  // namespace

int main(int, char**) {
  // Past a file-size limit (ulimit -f) a write then fails with EFBIG and is
  // reported like any failed write, instead of the signal ending the game.
  std::signal(SIGXFSZ, SIG_IGN);
  try {
    kuis::SdlBackendOptions options;
    options.moviePath = moviePath();
    kuis::SdlBackend backend(std::move(options));
    kuis::QuizStage game(backend.platform());
    return backend.run();
  } catch (const kuis::SdlError& error) {
    std::fprintf(stderr, "kuis: %s\n", error.what());
    return kNoWindowStatus;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "kuis: %s\n", error.what());
    return 1;
  }
}
