// The movie read from files: its text from a file, and the files it names
// checked in the movie's own directory.
#include <cstdint>
#include <fstream>
#include <sstream>
#include <system_error>

#include "platform/stage/movie_loader.h"

namespace kuis {

namespace fs = std::filesystem;

std::shared_ptr<const Movie> parseMovie(std::string_view json, const std::string& sourceName,
                                        const std::filesystem::path& baseDir) {
  return parseMovie(json, sourceName, baseDir.string(), [&baseDir](const std::string& file) {
    std::error_code ec;
    return fs::is_regular_file(baseDir / file, ec);
  });
}

std::shared_ptr<const Movie> loadMovie(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw MovieError(path.string() + ": cannot open the file");
  // A directory opens as a stream of nothing, which would read as truncated JSON.
  std::error_code kindError;
  if (fs::is_directory(path, kindError)) {
    throw MovieError(path.string() + ": a directory, not a movie file");
  }
  // One read straight into the text, when the size is known.
  std::string text;
  std::error_code ec;
  const std::uintmax_t size = fs::file_size(path, ec);
  if (!ec && size > 0) {
    text.resize(static_cast<std::size_t>(size));
    in.read(text.data(), static_cast<std::streamsize>(size));
    text.resize(static_cast<std::size_t>(in.gcount()));
    if (in.bad()) throw MovieError(path.string() + ": cannot read the file");
  }
  // Whatever is left: all of a file of no known size, or what a file gained
  // since. The stream copy takes a read error for the end, as it always did.
  std::ostringstream rest;
  rest << in.rdbuf();
  if (in.bad()) throw MovieError(path.string() + ": cannot read the file");
  text += rest.str();
  return parseMovie(text, path.string(), path.parent_path());
}

}  // namespace kuis
