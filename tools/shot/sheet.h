// kuis-sheet's work: PNG pictures of one size tiled in rows, each with a
// caption under it, into one PNG, so that many screens can be reviewed at a
// glance.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace kuis::shot {

struct SheetTile {
  std::filesystem::path picture;
  std::string caption;
};

struct SheetRequest {
  std::filesystem::path output;
  int columns = 9;
  std::string title;  // drawn across the top; none if empty
  std::vector<SheetTile> tiles;
};

std::string sheetUsageText();
// Reads the command line (without the program name). Throws UsageError.
SheetRequest parseSheetCommandLine(const std::vector<std::string>& args);
// Reads the tiles, which must all have the first one's size, and writes the
// sheet. Throws std::runtime_error naming the file and what is wrong.
void makeSheet(const SheetRequest& request);

}  // namespace kuis::shot
