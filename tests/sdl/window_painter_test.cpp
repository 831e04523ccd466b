// The desktop draws as the compositor does: a window painted frame after
// frame by SdlWindowPainter (cairo straight into the window's surface, only
// what changed drawn again, large pictures kept as pixels) holds, after every
// step of a sequence of changes, the pixels of the same frame drawn whole
// from the pictures' shapes, but for cairo's noise on antialiased edges; and
// it draws again no more than changed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/cairo/cairo_canvas.h"
#include "platform/render/compositor.h"
#include "platform/sdl/console_log.h"
#include "platform/sdl/sdl_window_painter.h"
#include "platform/stage/movie_loader.h"
#include "sdl_fixture.h"
#include "support/contract_movie.h"
#include "support/temp_dir.h"
#include "window_surface.h"

namespace kuis::testing {
namespace {

// A 480 x 800 stage, frames 1 to 10, objects in drawing order:
//   a sky covering the stage (flat colours, a hill, a text);
//   card (90, 120), a white rounded 300 x 200 panel with a soft shadow;
//   veil, centred on (160, 330), 200 x 200 red, alpha 1 to 0.3 over frames 1-5;
//   spinner, centred on (330, 480), a 160 x 60 green bar with a text, turned
//     0 to 25 degrees and scaled 1 to 1.3 over frames 1-5;
//   slab (300, 700), 240 x 120 brown, reaching past the stage's right and
//     bottom edges;
//   score, a text field at (340, 60) showing "12";
//   pulse, centred on (110, 560), 320 x 120 of thin stripes (where resampling
//     shows), scaled 0.3 to 0.5234375 over frames 1-5, upright: kept as
//     pixels at a scale that puts its edges off whole pixels, which must
//     match its shapes wherever a redraw cuts across it;
//   ball, centred on (240, 600), 60 across;
//   frames 9 and 10 only: a blue and a green square, 80 across, overlapping
//     at (400, 300) and (420, 320), blue above on frame 9, green on frame 10.
nlohmann::json rendererMovie() {
  using nlohmann::json;
  json stripes = json::array();
  for (int i = 0; i < 40; ++i) {
    stripes.push_back(
        {{"fill", i % 2 ? "#f0e040" : "#4030a0"}, {"rect", {-80 + 4 * i, -30, 4, 60}}});
  }
  for (int i = 0; i < 15; ++i) {
    stripes.push_back({{"fill", "#e0406080"}, {"rect", {-80, -30 + 4 * i, 160, 2}}});
  }
  const json pictures = {
      {"sky", json::array({
                  {{"fill", "#bfe6fb"}, {"rect", {0, 0, 480, 800}}},
                  {{"fill", "#8fd0f3"}, {"rect", {0, 0, 480, 56}}},
                  {{"fill", "#a8d98f"},
                   {"path", "M 0 640 Q 120 600 240 630 Q 360 660 480 620 L 480 800 L 0 800 Z"}},
                  {{"text", "Skor"},
                   {"at", {32, 95}},
                   {"style", {{"size", 22}, {"color", "#5b6b82"}, {"align", "left"}}}},
              })},
      {"card", json::array({
                   {{"fill", "#24324a22"}, {"r", 22}, {"rect", {4, 6, 300, 200}}},
                   {{"fill", "#ffffff"}, {"r", 22}, {"rect", {0, 0, 300, 200}}},
                   {{"line", {20, 100, 280, 100}}, {"stroke", "#e4e9f0"}, {"width", 2}},
               })},
      {"veil", json::array({{{"fill", "#d04040"}, {"rect", {-100, -100, 200, 200}}}})},
      {"bar", json::array({
                  {{"fill", "#30a050"}, {"r", 12}, {"rect", {-80, -30, 160, 60}}},
                  {{"text", "YA"},
                   {"at", {0, 10}},
                   {"style", {{"size", 28}, {"bold", true}, {"color", "#ffffff"}}}},
              })},
      {"slab", json::array({
                   {{"fill", "#805020"}, {"rect", {0, 0, 240, 120}}},
                   {{"fill", "#a07040"}, {"rect", {10, 10, 220, 20}}},
               })},
      {"stripes", stripes},
      {"blue", json::array({{{"fill", "#2040c0"}, {"rect", {-40, -40, 80, 80}}}})},
      {"green", json::array({{{"fill", "#20c040"}, {"rect", {-40, -40, 80, 80}}}})},
      {"ball", json::array({
                   {{"fill", "#ff8800"}, {"circle", {0, 0, 30}}},
                   {{"line", {-30, 0, 30, 0}}, {"stroke", "#ffffff"}, {"width", 3}},
               })},
  };
  const auto clip = [](const char* name, const char* picture, int depth, double x, double y,
                       json bounds) {
    json p = {{"kind", "clip"}, {"frames", {1, 10}}, {"depth", depth},       {"x", x},
              {"y", y},         {"bounds", bounds},  {"pictures", {picture}}};
    if (name != nullptr) p["name"] = name;
    return p;
  };
  json placements = json::array();
  placements.push_back(clip(nullptr, "sky", 0, 0, 0, {0, 0, 480, 800}));
  placements.push_back(clip("card", "card", 5, 90, 120, {0, 0, 300, 200}));
  json veil = clip("veil", "veil", 8, 160, 330, {-100, -100, 200, 200});
  veil["tweens"] = {{{"frames", {1, 5}}, {"from", {{"alpha", 1}}}, {"to", {{"alpha", 0.3}}}}};
  placements.push_back(veil);
  json spinner = clip("spinner", "bar", 9, 330, 480, {-80, -30, 160, 60});
  spinner["tweens"] = {{{"frames", {1, 5}},
                        {"from", {{"rotation", 0}, {"scale", 1}}},
                        {"to", {{"rotation", 25}, {"scale", 1.3}}}}};
  placements.push_back(spinner);
  placements.push_back(clip("slab", "slab", 10, 300, 700, {0, 0, 240, 120}));
  placements.push_back({{"name", "score"},
                        {"kind", "text"},
                        {"frames", {1, 10}},
                        {"depth", 12},
                        {"x", 340},
                        {"y", 60},
                        {"bounds", {0, 0, 120, 50}},
                        {"text", "12"},
                        {"style", {{"size", 30}, {"bold", true}, {"color", "#203040"}}}});
  json pulse = clip("pulse", "stripes", 15, 110, 560, {-160, -60, 320, 120});
  pulse["tweens"] = {
      {{"frames", {1, 5}}, {"from", {{"scale", 0.3}}}, {"to", {{"scale", 0.5234375}}}}};
  placements.push_back(pulse);
  placements.push_back(clip("ball", "ball", 20, 240, 600, {-30, -30, 60, 60}));
  // The same two squares in the same places, their order swapped.
  for (const int frame : {9, 10}) {
    json blue = clip(nullptr, "blue", frame == 9 ? 31 : 30, 400, 300, {-40, -40, 80, 80});
    json green = clip(nullptr, "green", frame == 9 ? 30 : 31, 420, 320, {-40, -40, 80, 80});
    blue["frames"] = green["frames"] = {frame, frame};
    placements.push_back(blue);
    placements.push_back(green);
  }
  return {{"format", "kuis-movie"},
          {"version", 1},
          {"stage",
           {{"width", 480},
            {"height", 800},
            {"frameRate", 24},
            {"frameCount", 10},
            {"background", "#bfe6fb"}}},
          {"pictures", pictures},
          {"placements", placements}};
}

std::shared_ptr<const Movie> testMovie() {
  static TempDir dir;
  static std::shared_ptr<const Movie> movie = loadMovie(writeMovie(dir.path(), rendererMovie()));
  return movie;
}

// A window on SDL's offscreen driver that the painter draws into, and the
// frame drawn whole beside it to compare with.
class PaintedWindow {
 public:
  PaintedWindow(int w, int h, std::shared_ptr<const Movie> movie,
                std::size_t pictureBudget = std::size_t{24} << 20)
      : width_(w), height_(h), stage_(std::move(movie)) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    started_ = SDL_Init(SDL_INIT_VIDEO) == 0;
    window_ = SDL_CreateWindow("test", 0, 0, w, h, SDL_WINDOW_HIDDEN);
    if (window_ != nullptr) {
      painter_ = std::make_unique<SdlWindowPainter>(window_, log_, pictureBudget);
    }
  }
  ~PaintedWindow() {
    painter_.reset();
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    if (started_) SDL_Quit();
  }
  bool ready() const { return painter_ != nullptr; }
  StagePlayer& stage() { return stage_; }
  SdlWindowPainter& painter() { return *painter_; }
  SDL_Surface* surface() { return SDL_GetWindowSurface(window_); }

  // Presents the stage; the share of the window the painter drew again.
  double draw(const AdLayerState& ads = {}) {
    ads_ = ads;
    painter_->present(stage_, ads);
    double drawn = 0;
    for (const Rect& r : painter_->lastRepaint()) drawn += r.w * r.h;
    return drawn / (static_cast<double>(width_) * height_);
  }

  // Where the window differs from the frame drawn whole, if it does.
  ::testing::AssertionResult same() {
    cairo_surface_t* whole = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width_, height_);
    cairo_t* cr = cairo_create(whole);
    {
      CairoCanvas canvas(cr, nullptr);
      drawWholeFrame(canvas, stage_, ads_,
                     fitScreen(stage_.movie(), width_, height_, width_, height_, 1.0));
    }
    cairo_destroy(cr);
    cairo_surface_flush(whole);
    SDL_Surface* shown = surface();
    long differing = 0;
    int firstX = -1, firstY = -1, worst = 0;
    for (int y = 0; y < height_; ++y) {
      const auto* a = reinterpret_cast<const std::uint32_t*>(
          static_cast<const unsigned char*>(shown->pixels) + y * shown->pitch);
      const auto* b = reinterpret_cast<const std::uint32_t*>(
          cairo_image_surface_get_data(whole) + y * cairo_image_surface_get_stride(whole));
      for (int x = 0; x < width_; ++x) {
        int d = 0;
        for (int shift : {0, 8, 16}) {
          d = std::max(d, std::abs(static_cast<int>((a[x] >> shift) & 255) -
                                   static_cast<int>((b[x] >> shift) & 255)));
        }
        // Cairo's antialiasing of an edge comes out a few levels apart with
        // and without a clip; a missed redraw differs by far more.
        if (d <= 6) continue;
        if (differing++ == 0) firstX = x, firstY = y;
        worst = std::max(worst, d);
      }
    }
    cairo_surface_destroy(whole);
    if (differing == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << differing << " pixels differ, the first at (" << firstX
                                         << ", " << firstY << "), by up to " << worst;
  }

 private:
  int width_, height_;
  bool started_ = false;
  ConsoleLog log_{false};
  StagePlayer stage_;
  AdLayerState ads_;
  SDL_Window* window_ = nullptr;
  std::unique_ptr<SdlWindowPainter> painter_;
};

struct Step {
  std::string what;
  std::function<void(StagePlayer&, AdLayerState&)> change;
  double mostRedrawn = 1;  // the largest share of the output the renderer may draw again
};

struct Sequence {
  std::string name;
  int width, height;
  std::vector<Step> steps;
  std::size_t pictureBudget = std::size_t{24} << 20;
};

void gotoFrame(StagePlayer& stage, int frame) {
  stage.gotoFrame(frame, false);
}

Step frame(int n, double mostRedrawn = 1) {
  return Step{"frame " + std::to_string(n),
              [n](StagePlayer& stage, AdLayerState&) { gotoFrame(stage, n); }, mostRedrawn};
}

Step move(const char* name, double x, double y, double mostRedrawn = 1) {
  return Step{std::string(name) + " to " + std::to_string(x) + ", " + std::to_string(y),
              [=](StagePlayer& stage, AdLayerState&) { stage.object(name).setPosition(x, y); },
              mostRedrawn};
}

// A move of the ball alone: only around its old and new places is drawn.
Step ball(double x, double y) {
  return move("ball", x, y, 0.05);
}

const Step kNothing{"nothing changed", [](StagePlayer&, AdLayerState&) {}, 0};

const Sequence kSequences[] = {
    {"StillFrameThenTweens", 480, 800, {frame(1), kNothing, frame(6), kNothing}},
    {"TranslucentObjectOverTheBackground",
     480,
     800,
     {frame(2), frame(3), frame(4), move("veil", 240, 220), move("veil", 250, 230), frame(7),
      move("veil", 20, 780)}},
    {"TurnedAndScaledObjectMoving",
     480,
     800,
     {frame(3), move("spinner", 300, 200), move("spinner", 470, 520), move("spinner", 240, 790),
      ball(250, 780), ball(250, 600), frame(5),
      // Over the scaled pulse, which is then drawn again whole.
      move("ball", 150, 590, 0.1), move("ball", 100, 590, 0.1), move("ball", 95.5, 575.25, 0.1)}},
    {"OrderSwappedAlone", 480, 800, {frame(9), frame(10), frame(9)}},
    {"ObjectsMovedPartlyOffStage",
     480,
     800,
     {frame(6), ball(-10, 300), ball(475, 795), ball(478, 2), move("slab", -100, 750),
      move("slab", 440, -50), move("card", 300, 700)}},
    {"LetterboxedOddWindow",
     437,
     911,
     {frame(6), ball(200, 150), ball(203, 152), ball(100, 500),
      Step{"text changed",
           [](StagePlayer& stage, AdLayerState&) { stage.object("score").setText("7"); }, 0.05},
      Step{"veil hidden",
           [](StagePlayer& stage, AdLayerState&) { stage.object("veil").setVisible(false); }},
      Step{"card hidden",
           [](StagePlayer& stage, AdLayerState&) { stage.object("card").setVisible(false); }},
      Step{"both shown again",
           [](StagePlayer& stage, AdLayerState&) {
             stage.object("veil").setVisible(true);
             stage.object("card").setVisible(true);
           }}}},
    {"WideLetterbox", 1001, 601, {frame(6), ball(100, 100), ball(101.5, 99.25), ball(470, 300)}},
    {"AdLayerOverStageAndBars",
     437,
     911,
     {frame(6),
      Step{"banner placed",
           [](StagePlayer&, AdLayerState& ads) {
             ads.banner = true;
             ads.bannerUnit = "unit-a";
           }},
      ball(100, 30), ball(330, 40), ball(240, 600),
      Step{"interstitial shown",
           [](StagePlayer&, AdLayerState& ads) {
             ads.interstitial = true;
             ads.interstitialUnit = "unit-b";
           }},
      move("ball", 120, 300),
      Step{"interstitial closed",
           [](StagePlayer&, AdLayerState& ads) { ads.interstitial = false; }},
      Step{"banner gone", [](StagePlayer&, AdLayerState& ads) { ads.banner = false; }}}},
    // Room for one large picture at a time: each frame lets go of some.
    {"PicturesLetGoEveryFrame",
     480,
     800,
     {frame(6), move("ball", 200, 300), move("ball", 210, 310), frame(7)},
     700000},
};

void PrintTo(const Sequence& sequence, std::ostream* out) {
  *out << sequence.name;
}

class PainterSequences : public ::testing::TestWithParam<Sequence> {};

TEST_P(PainterSequences, GiveTheWholeFramesPixelsAfterEveryStep) {
  const Sequence& sequence = GetParam();
  PaintedWindow window(sequence.width, sequence.height, testMovie(), sequence.pictureBudget);
  ASSERT_TRUE(window.ready()) << SDL_GetError();
  AdLayerState ads;
  for (const Step& step : sequence.steps) {
    SCOPED_TRACE(step.what);
    step.change(window.stage(), ads);
    const double redrawn = window.draw(ads);
    ASSERT_TRUE(window.same());
    EXPECT_LE(redrawn, step.mostRedrawn) << "drew more again than changed";
    EXPECT_LE(window.painter().pictureBytes(), sequence.pictureBudget) << "kept beyond the budget";
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, PainterSequences, ::testing::ValuesIn(kSequences),
                         [](const auto& info) { return info.param.name; });

// The game's own question frame at the phone's size: a background covering
// the stage, panels, buttons, texts; play moves the ball and counts down.
TEST(PainterOnTheGamesArtwork, GivesTheWholeFramesPixelsThroughAQuestion) {
  PaintedWindow window(1080, 1920, loadMovie(KUIS_DEFAULT_MOVIE));
  ASSERT_TRUE(window.ready()) << SDL_GetError();
  StagePlayer& stage = window.stage();
  stage.gotoFrame(81, false);
  for (const char* name : {"mc_gameover", "mc_skorakhir", "mc_best", "btn_menuakhir", "mc_salah",
                           "mc_waktuhabis", "mc_rekorbaru"}) {
    stage.object(name).setVisible(false);
  }
  window.draw();
  ASSERT_TRUE(window.same());
  StageObject& ball = stage.object("bola");
  const double x = ball.x(), y = ball.y();
  for (const auto& [dx, dy] : {std::pair{5.0, -3.0}, {-140.0, -150.0}, {-140.5, -170.25}}) {
    ball.setPosition(x + dx, y + dy);
    EXPECT_LT(window.draw(), 0.05);
    ASSERT_TRUE(window.same()) << "ball moved by " << dx << ", " << dy;
  }
  stage.object("text_waktutimer1a").setText("4");
  EXPECT_LT(window.draw(), 0.05);
  ASSERT_TRUE(window.same()) << "the countdown changed";
  stage.gotoFrame(96, false);
  window.draw();
  ASSERT_TRUE(window.same()) << "the next question";
  for (const char* name : {"mc_gameover", "mc_skorakhir", "mc_best", "btn_menuakhir", "mc_salah",
                           "mc_waktuhabis", "mc_rekorbaru"}) {
    stage.object(name).setVisible(true);
  }
  window.draw();
  ASSERT_TRUE(window.same()) << "the game over";
}

// Pixels changed behind the painter's back are drawn again after
// invalidate(), and only then.
TEST(PainterRepaint, InvalidateDrawsTheWholeWindowAgain) {
  PaintedWindow window(437, 911, testMovie());
  ASSERT_TRUE(window.ready()) << SDL_GetError();
  gotoFrame(window.stage(), 6);
  window.draw();
  SDL_Surface* surface = window.surface();
  SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 255, 0, 255));
  EXPECT_EQ(window.draw(), 0) << "nothing changed on the stage";
  EXPECT_FALSE(window.same());
  window.painter().invalidate();
  EXPECT_EQ(window.draw(), 1);
  EXPECT_TRUE(window.same());
}

// The window's pixels after an expose are the frame's again, though nothing
// on the stage changed: the back end has the painter draw it whole.
TEST(PainterRepaint, AnExposedWindowIsDrawnWholeAgain) {
  SdlRun run;
  run.backend().launch();
  run.stage().gotoFrame(81, false);
  run.backend().present();
  SDL_Window* window = run.backend().window();
  const std::vector<std::uint32_t> frame = windowSurfacePixels(window);
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 255, 0, 255));
  SDL_Event expose{};
  expose.type = SDL_WINDOWEVENT;
  expose.window.event = SDL_WINDOWEVENT_EXPOSED;
  expose.window.windowID = SDL_GetWindowID(window);
  run.push(expose);
  // Drawn again, its pictures come from kept pixels: cairo's noise apart,
  // the same frame.
  const std::vector<std::uint32_t> again = windowSurfacePixels(window);
  ASSERT_EQ(again.size(), frame.size());
  long differing = 0;
  for (std::size_t i = 0; i < frame.size(); ++i) {
    for (int shift : {0, 8, 16}) {
      if (std::abs(static_cast<int>((again[i] >> shift) & 255) -
                   static_cast<int>((frame[i] >> shift) & 255)) > 6) {
        ++differing;
        break;
      }
    }
  }
  EXPECT_EQ(differing, 0) << "the exposed window does not show the frame";
}

}  // namespace
}  // namespace kuis::testing
