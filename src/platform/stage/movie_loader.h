// Reads a movie from its JSON file (format: artwork/README.md).
//
// Loading is all or nothing: a malformed or inconsistent movie throws
// MovieError and no Movie exists. The message names the file, the JSON path
// and what is wrong, e.g. "kuis.json: /placements/12/kind: unknown kind "bar"".
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/stage/movie.h"

namespace kuis {

class MovieError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Loads and checks the movie at path. Sound and image files named by the movie
// are resolved beside it and must exist. totalBytes is the file's size.
// (movie_file.cpp)
std::shared_ptr<const Movie> loadMovie(const std::filesystem::path& path);

// Parses a movie from JSON text. sourceName is used in messages; files named
// by the movie are resolved in baseDir and must exist there. (movie_file.cpp)
std::shared_ptr<const Movie> parseMovie(std::string_view json, const std::string& sourceName,
                                        const std::filesystem::path& baseDir);

// Says whether a file that the movie names, by its path relative to the
// movie, is there to be played or drawn.
using MovieFileCheck = std::function<bool(const std::string& relativePath)>;

// Parses a movie from JSON text without touching a file system: directory
// becomes Movie::directory, and fileExists answers for the files it names.
std::shared_ptr<const Movie> parseMovie(std::string_view json, const std::string& sourceName,
                                        const std::string& directory,
                                        const MovieFileCheck& fileExists);

}  // namespace kuis
