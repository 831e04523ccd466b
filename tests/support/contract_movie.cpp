/*
 * Builds a complete quiz movie as JSON and writes it to disk with silent sound files. Small
 * helpers make one picture or placement each; pictures(), placements() and labels() collect them,
 * and contractMovieJson() joins them with the stage, sections, sounds and classes. The parts refer
 * to each other by plain strings and frame numbers that nothing here checks, so a renamed picture
 * or a moved frame must be changed wherever it is used. The frames of the question blocks come
 * from three small functions shared by placements, labels and sections.
 */
#include "support/contract_movie.h"

#include <cstdint>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace kuis::testing {
namespace {

using nlohmann::json;

constexpr int kQuestions = 81;
// Must equal blockLast(kQuestions), 80 + 15 * 81 = 1295. It is written out by hand, so change it
// together with kQuestions.
constexpr int kFrameCount = 1295;

// Questions count from 1 and take 15 frames each without gaps: question 1 has frames 81 to 95,
// question 2 starts at 96.
int blockFirst(int n) {
  return 66 + 15 * n;
}
int blockLast(int n) {
  return 80 + 15 * n;
}
// The fifth frame of the block, 85 for question 1.
int transitionFrame(int n) {
  return 70 + 15 * n;
}

json style(double size, const char* color = "#202020", bool bold = false) {
  return {{"size", size}, {"color", color}, {"bold", bold}, {"align", "center"}};
}

// A filled box with a centred caption; the box is relative to the origin.
json captionedBox(double x, double y, double w, double h, const char* fill,
                  const std::string& caption = "", double size = 22) {
  json shapes = json::array();
  shapes.push_back({{"rect", {x, y, w, h}}, {"fill", fill}, {"stroke", "#303030"}, {"width", 2}});
  if (!caption.empty()) {
    // The caption's point is centred across the box and set 0.35 of the text size below its
    // middle: "Main" in a box from y -35, 70 high, at size 22 lands at 0, 7.7. An empty caption
    // leaves the box alone, as for the obstacle.
    shapes.push_back({{"text", caption},
                      {"at", {x + w / 2, y + h / 2 + size * 0.35}},
                      {"style", style(size, "#202020", true)}});
  }
  return shapes;
}

json pictures() {
  json p;
  p["intro"] = captionedBox(-150, -60, 300, 120, "#d8e8ff", "Kuis", 48);
  p["menu_title"] = captionedBox(-150, -40, 300, 80, "#d8e8ff", "Kuis", 40);
  p["play"] = captionedBox(-100, -35, 200, 70, "#a8e0a8", "Main");
  p["keluar"] = captionedBox(-100, -35, 200, 70, "#f0b0b0", "Keluar");
  p["banner"] = captionedBox(0, 0, 320, 50, "#e0e0e0", "iklan", 16);
  // Fully transparent, so it shows nothing. Class iklan3 names it and repeats its 1 x 1 size as
  // bounds.
  p["blank"] = json::array({{{"rect", {0, 0, 1, 1}}, {"fill", "#00000000"}}});
  p["ball"] = json::array({{{"circle", {0, 0, 30}}, {"fill", "#ff8800"}}});
  p["ball_drag"] = json::array({{{"circle", {0, 0, 30}}, {"fill", "#ff4400"}}});
  p["ball_rest"] = json::array({{{"circle", {0, 0, 30}}, {"fill", "#ffbb00"}}});
  p["yes_idle"] = captionedBox(-70, -50, 140, 100, "#c8f0c8", "YA", 32);
  p["yes_hit"] = captionedBox(-70, -50, 140, 100, "#40c040", "YA", 32);
  p["no_idle"] = captionedBox(-70, -50, 140, 100, "#f0c8c8", "TIDAK", 28);
  p["no_hit"] = captionedBox(-70, -50, 140, 100, "#d04040", "TIDAK", 28);
  p["obstacle"] = captionedBox(-75, -20, 150, 40, "#808080");
  p["menu_button"] = captionedBox(-50, -20, 100, 40, "#ffe080", "Menu", 18);
  p["panel"] = captionedBox(-200, -160, 400, 320, "#fff4d0");
  // Appended after the box that captionedBox made, so panel is a list of two shapes.
  p["panel"].push_back(
      {{"text", "Game Over"}, {"at", {0, -115}}, {"style", style(32, "#802020", true)}});
  p["menu_akhir"] = captionedBox(-80, -25, 160, 50, "#ffe080", "Menu", 22);
  p["salah"] = captionedBox(-100, -15, 200, 30, "#fff4d0", "Salah!", 20);
  p["waktu_habis"] = captionedBox(-100, -15, 200, 30, "#fff4d0", "Waktu habis!", 20);
  p["rekor_baru"] = captionedBox(-40, -10, 80, 20, "#ffe080", "Rekor!", 14);
  p["sound_on"] = captionedBox(-20, -20, 40, 40, "#d8e8ff", "On", 12);
  p["sound_off"] = captionedBox(-20, -20, 40, 40, "#f0c8c8", "Off", 12);
  return p;
}

// x and y place the origin on the stage and bounds are relative to it: bola at 240, 700 with
// bounds from -30, -30 covers the stage from 210, 670. Both frames are included. An empty name or
// an empty named leaves its key out of the JSON.
json clip(const std::string& name, int first, int last, int depth, double x, double y,
          std::vector<double> bounds, std::vector<std::string> pics, json named = json::object()) {
  json j = {{"kind", "clip"}, {"frames", {first, last}}, {"depth", depth},  {"x", x},
            {"y", y},         {"bounds", bounds},        {"pictures", pics}};
  if (!name.empty()) j["name"] = name;
  if (!named.empty()) j["named"] = std::move(named);
  return j;
}

json button(const std::string& name, int first, int last, int depth, double x, double y,
            std::vector<double> bounds, const char* picture) {
  // Same fields as a clip with a single picture; only the kind is replaced afterwards.
  json j = clip(name, first, last, depth, x, y, std::move(bounds), {picture});
  j["kind"] = "button";
  return j;
}

json textField(const std::string& name, int first, int last, int depth, double x, double y,
               std::vector<double> bounds, const std::string& text, double size) {
  json j = {{"kind", "text"}, {"frames", {first, last}}, {"depth", depth}, {"x", x},
            {"y", y},         {"bounds", bounds},        {"text", text},   {"style", style(size)}};
  if (!name.empty()) j["name"] = name;
  return j;
}

json placements() {
  json p = json::array();
  p.push_back(textField("loader_txt", 1, 1, 10, 240, 400, {-100, -30, 200, 60}, "0%", 32));
  p.push_back(clip("", 2, 75, 10, 240, 400, {-150, -60, 300, 120}, {"intro"}));

  // The menu exists on frame 76 alone. Frames 77 to 80 hold just the sound button, as the first
  // question starts at 81.
  p.push_back(clip("", 76, 76, 5, 240, 200, {-150, -40, 300, 80}, {"menu_title"}));
  p.push_back(button("btn_play", 76, 76, 10, 240, 400, {-100, -35, 200, 70}, "play"));
  p.push_back(button("btn_keluar", 76, 76, 10, 240, 500, {-100, -35, 200, 70}, "keluar"));
  json sound =
      button("btn_suara", 76, blockLast(kQuestions), 45, 450, 775, {-20, -20, 40, 40}, "sound_on");
  // Set by hand because button() takes no named pictures.
  sound["named"] = {{"on", "sound_on"}, {"off", "sound_off"}};
  p.push_back(sound);
  json banner = clip("iklan2", 76, 76, 30, 0, 0, {0, 0, 320, 50}, {"banner"});
  // Matches the iklan2 entry in the movie's classes, which has the same picture and bounds.
  banner["class"] = "iklan2";
  p.push_back(banner);

  const int quizFirst = blockFirst(1), quizLast = blockLast(kQuestions);
  p.push_back(clip("bola", quizFirst, quizLast, 50, 240, 700, {-30, -30, 60, 60}, {"ball"},
                   {{"satu", "ball_drag"}, {"dua", "ball_rest"}}));
  p.push_back(
      textField("text_skor", quizFirst, quizLast, 40, 240, 40, {-80, -20, 160, 40}, "0", 28));
  p.push_back(
      clip("mc_gameover", quizFirst, quizLast, 70, 240, 400, {-200, -160, 400, 320}, {"panel"}));
  p.push_back(
      textField("mc_skorakhir", quizFirst, quizLast, 71, 240, 360, {-100, -25, 200, 50}, "", 30));
  p.push_back(
      textField("mc_best", quizFirst, quizLast, 71, 240, 420, {-100, -25, 200, 50}, "", 30));
  p.push_back(button("btn_menuakhir", quizFirst, quizLast, 72, 240, 500, {-80, -25, 160, 50},
                     "menu_akhir"));
  // Shares place, size and depth with mc_waktuhabis, so the two cover each other when both show.
  // The overlay's boxes are stacked without overlap: this one spans y 300 to 330, the score 335 to
  // 385, the best 395 to 445, mc_rekorbaru 452 to 472 and the button 475 to 525.
  p.push_back(clip("mc_salah", quizFirst, quizLast, 71, 240, 315, {-100, -15, 200, 30}, {"salah"}));
  p.push_back(clip("mc_waktuhabis", quizFirst, quizLast, 71, 240, 315, {-100, -15, 200, 30},
                   {"waktu_habis"}));
  p.push_back(
      clip("mc_rekorbaru", quizFirst, quizLast, 72, 240, 462, {-40, -10, 80, 20}, {"rekor_baru"}));

  for (int n = 1; n <= kQuestions; ++n) {
    const int first = blockFirst(n), last = blockLast(n);
    const std::string label = std::to_string(n) + "a";
    p.push_back(textField("", first, last, 5, 240, 300, {-120, -25, 240, 50}, "Soal " + label, 28));
    // The name repeats in each block and is told apart by its frames, whereas btn_menu and
    // text_waktutimer carry the label, as in btn_menu1a. The double braces around the named
    // picture make an object; a single pair would make an array of two strings.
    p.push_back(clip("mc_yes", first, last, 10, 110, 150, {-70, -50, 140, 100}, {"yes_idle"},
                     {{"yes", "yes_hit"}}));
    p.push_back(clip("mc_no", first, last, 10, 370, 150, {-70, -50, 140, 100}, {"no_idle"},
                     {{"no", "no_hit"}}));
    // Its right edge is 95 + 75 = 170 and kotak2's left edge 385 - 75 = 310, so the 60 wide ball
    // at x 240 has 40 to spare on either side.
    p.push_back(clip("kotak1", first, last, 10, 95, 420, {-75, -20, 150, 40}, {"obstacle"}));
    p.push_back(clip("kotak2", first, last, 10, 385, 420, {-75, -20, 150, 40}, {"obstacle"}));
    p.push_back(
        button("btn_menu" + label, first, last, 20, 60, 40, {-50, -20, 100, 40}, "menu_button"));
    p.push_back(textField("text_waktutimer" + label, first, last, 20, 420, 40, {-40, -20, 80, 40},
                          "5", 28));
  }
  return p;
}

json labels() {
  json l = json::array();
  l.push_back({{"name", "depan"}, {"frame", 76}, {"section", "menu"}});
  for (int n = 1; n <= kQuestions; ++n) {
    const std::string label = std::to_string(n) + "a";
    l.push_back({{"name", label}, {"frame", blockFirst(n)}, {"section", "kuis"}});
    // Question 1 gives "1a" at frame 81 and "j1a" at 85, the last one "81a" at 1281 and "j81a" at
    // 1285.
    l.push_back({{"name", "j" + label}, {"frame", transitionFrame(n)}, {"section", "kuis"}});
  }
  return l;
}

// A silent 8 kHz mono 16-bit WAV of the given length.
std::string silentWav(int milliseconds) {
  // 8000 samples a second are 8 a millisecond, two bytes each: 100 ms makes 800 samples and 1600
  // data bytes. The length must not be negative.
  const std::uint32_t samples = 8 * static_cast<std::uint32_t>(milliseconds);
  const std::uint32_t dataBytes = samples * 2;
  std::string wav;
  // WAV numbers are little-endian; writing them byte by byte gives that order on any host.
  const auto u32 = [&wav](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) wav += static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  const auto u16 = [&wav](std::uint16_t v) {
    wav += static_cast<char>(v & 0xFF);
    wav += static_cast<char>(v >> 8);
  };
  wav += "RIFF";
  // The RIFF size leaves out its own tag and size field, 8 of the 44 header bytes, hence 36.
  u32(36 + dataBytes);
  wav += "WAVEfmt ";
  u32(16);
  u16(1);         // PCM
  u16(1);         // mono
  u32(8000);      // samples a second
  u32(8000 * 2);  // bytes a second
  u16(2);         // bytes a frame
  u16(16);        // bits a sample
  wav += "data";
  u32(dataBytes);
  wav.append(dataBytes, '\0');
  return wav;
}

void writeFile(const std::filesystem::path& path, const std::string& bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  // A failed open also ends up here, since the stream then stays in a failed state. Flushing first
  // brings out write errors that the destructor would swallow.
  if (!out.flush()) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace

json contractMovieJson() {
  json movie;
  movie["format"] = "kuis-movie";
  movie["version"] = 1;
  movie["stage"] = {{"width", 480},
                    {"height", 800},
                    {"frameRate", 24},
                    {"frameCount", kFrameCount},
                    {"background", "#ffffff"}};
  movie["sections"] = {{{"name", "menu"}, {"first", 76}, {"last", 76}},
                       {{"name", "kuis"}, {"first", blockFirst(1)}, {"last", kFrameCount}}};
  movie["labels"] = labels();
  movie["pictures"] = pictures();
  movie["placements"] = placements();
  movie["sounds"] = {
      {{"name", "natural"}, {"file", "sounds/natural.wav"}, {"durationMs", 20000}},
      {{"name", "tring"}, {"file", "sounds/tring.wav"}, {"durationMs", 600}},
      {{"name", "suarapilih"}, {"file", "sounds/suarapilih.wav"}, {"durationMs", 800}}};
  movie["classes"] = {{{"name", "iklan2"}, {"pictures", {"banner"}}, {"bounds", {0, 0, 320, 50}}},
                      {{"name", "iklan3"}, {"pictures", {"blank"}}, {"bounds", {0, 0, 1, 1}}}};
  return movie;
}

std::filesystem::path writeMovie(const std::filesystem::path& dir, const json& movie) {
  // Indexing a const json with a missing key is undefined, so the check must come first. For the
  // same reason each sound needs a "file", given relative to dir.
  if (movie.contains("sounds")) {
    for (const json& sound : movie["sounds"]) {
      // The headless back end plays a pass for the movie's durationMs; the
      // file only has to exist and be a sound a real mixer can open.
      writeFile(dir / sound["file"].get<std::string>(), silentWav(100));
    }
  }
  const std::filesystem::path path = dir / "kuis.json";
  writeFile(path, movie.dump(1));
  return path;
}

std::filesystem::path writeContractMovie(const std::filesystem::path& dir) {
  return writeMovie(dir, contractMovieJson());
}

}  // namespace kuis::testing
