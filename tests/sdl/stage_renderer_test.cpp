// The desktop renderer's shortcuts give the plain repaint's pixels: a frame
// composed with occlusion, opaque insides copied or filled, and only what
// changed drawn again, read back from SDL's software renderer, equals the
// same frame drawn whole the plain way (the stage filled, every texture
// blended over it in order) in a second window, pixel for pixel, after every
// step of a sequence of changes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/sdl/console_log.h"
#include "platform/sdl/sdl_stage_renderer.h"
#include "platform/stage/movie_loader.h"
#include "sdl_fixture.h"
#include "software_window.h"
#include "support/contract_movie.h"
#include "support/temp_dir.h"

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
//     shows), scaled 0.3 to 0.5234375 over frames 1-5, upright (its texture,
//     made at a scale of 34/64, is then resampled to 167 pixels from 170);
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

using Window = SoftwareWindow;

// The same stage drawn into two windows of one size: by the renderer as the
// game runs it, and by a plain repaint.
class TwoWindows {
 public:
  TwoWindows(int w, int h, std::shared_ptr<const Movie> movie, SdlRenderSettings settings = {})
      : width_(w), height_(h), stage_(std::move(movie)) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    started_ = SDL_Init(SDL_INIT_VIDEO) == 0;
    fast_ = std::make_unique<Window>(w, h);
    plain_ = std::make_unique<Window>(w, h);
    if (fast_->renderer != nullptr && plain_->renderer != nullptr) {
      fastRenderer_ = std::make_unique<SdlStageRenderer>(fast_->renderer, log_, settings);
      SdlRenderSettings plain = settings;
      plain.plainRepaint = true;
      plainRenderer_ = std::make_unique<SdlStageRenderer>(plain_->renderer, log_, plain);
    }
  }
  ~TwoWindows() {
    fastRenderer_.reset();
    plainRenderer_.reset();
    fast_.reset();
    plain_.reset();
    if (started_) SDL_Quit();
  }
  bool ready() const { return fastRenderer_ != nullptr; }
  StagePlayer& stage() { return stage_; }
  SdlStageRenderer& renderer() { return *fastRenderer_; }
  Window& window() { return *fast_; }

  // Draws the stage into both windows; the share of the output that the
  // renderer drew again.
  double draw(const AdLayerState& ads = {}) {
    fastRenderer_->draw(stage_, ads, width_, height_, 1.0);
    plainRenderer_->draw(stage_, ads, width_, height_, 1.0);
    long drawn = 0;
    for (const SDL_Rect& r : fastRenderer_->lastRepaint()) drawn += static_cast<long>(r.w) * r.h;
    return static_cast<double>(drawn) / (static_cast<double>(width_) * height_);
  }

  // Where the windows differ, if they do.
  ::testing::AssertionResult same() const {
    const auto a = fast_->pixels(), b = plain_->pixels();
    long differing = 0;
    std::size_t first = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
      if (a[i] == b[i]) continue;
      if (differing++ == 0) first = i;
    }
    if (differing == 0) return ::testing::AssertionSuccess();
    char at[160];
    std::snprintf(at, sizeof at, "%ld pixels differ, the first at (%zu, %zu): %08x, plain %08x",
                  differing, first % static_cast<std::size_t>(width_),
                  first / static_cast<std::size_t>(width_), a[first], b[first]);
    return ::testing::AssertionFailure() << at;
  }

 private:
  int width_, height_;
  bool started_ = false;
  ConsoleLog log_{false};
  StagePlayer stage_;
  std::unique_ptr<Window> fast_, plain_;
  std::unique_ptr<SdlStageRenderer> fastRenderer_, plainRenderer_;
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
  std::size_t textureBudget = SdlRenderSettings{}.textureBudget;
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
    {"TexturesEvictedEveryFrame",
     480,
     800,
     {frame(6), move("ball", 200, 300), move("ball", 210, 310), frame(7)},
     1},
};

void PrintTo(const Sequence& sequence, std::ostream* out) {
  *out << sequence.name;
}

class RendererSequences : public ::testing::TestWithParam<Sequence> {};

TEST_P(RendererSequences, GiveThePlainRepaintsPixelsAfterEveryStep) {
  const Sequence& sequence = GetParam();
  SdlRenderSettings settings;
  settings.textureBudget = sequence.textureBudget;
  TwoWindows windows(sequence.width, sequence.height, testMovie(), settings);
  ASSERT_TRUE(windows.ready()) << SDL_GetError();
  AdLayerState ads;
  for (const Step& step : sequence.steps) {
    SCOPED_TRACE(step.what);
    step.change(windows.stage(), ads);
    const double redrawn = windows.draw(ads);
    ASSERT_TRUE(windows.same());
    EXPECT_LE(redrawn, step.mostRedrawn) << "drew more again than changed";
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, RendererSequences, ::testing::ValuesIn(kSequences),
                         [](const auto& info) { return info.param.name; });

// The game's own question frame at the phone's size: a background covering
// the stage, panels, buttons, texts; play moves the ball and counts down.
TEST(RendererOnTheGamesArtwork, GivesThePlainRepaintsPixelsThroughAQuestion) {
  TwoWindows windows(1080, 1920, loadMovie(KUIS_DEFAULT_MOVIE));
  ASSERT_TRUE(windows.ready()) << SDL_GetError();
  StagePlayer& stage = windows.stage();
  stage.gotoFrame(81, false);
  for (const char* name : {"mc_gameover", "mc_skorakhir", "mc_best", "btn_menuakhir"}) {
    stage.object(name).setVisible(false);
  }
  windows.draw();
  ASSERT_TRUE(windows.same());
  StageObject& ball = stage.object("bola");
  const double x = ball.x(), y = ball.y();
  for (const auto& [dx, dy] : {std::pair{5.0, -3.0}, {-140.0, -150.0}, {-140.5, -170.25}}) {
    ball.setPosition(x + dx, y + dy);
    EXPECT_LT(windows.draw(), 0.05);
    ASSERT_TRUE(windows.same()) << "ball moved by " << dx << ", " << dy;
  }
  stage.object("text_waktutimer1a").setText("4");
  EXPECT_LT(windows.draw(), 0.05);
  ASSERT_TRUE(windows.same()) << "the countdown changed";
  stage.gotoFrame(96, false);
  windows.draw();
  ASSERT_TRUE(windows.same()) << "the next question";
}

// Pixels changed behind the renderer's back are drawn again after
// invalidate(), and only then.
TEST(RendererRepaint, InvalidateDrawsTheWholeOutputAgain) {
  TwoWindows windows(437, 911, testMovie());
  ASSERT_TRUE(windows.ready()) << SDL_GetError();
  gotoFrame(windows.stage(), 6);
  windows.draw();
  SDL_Renderer* renderer = windows.window().renderer;
  SDL_SetRenderDrawColor(renderer, 255, 0, 255, 255);
  SDL_RenderFillRect(renderer, nullptr);
  EXPECT_EQ(windows.draw(), 0) << "nothing changed on the stage";
  EXPECT_FALSE(windows.same());
  windows.renderer().invalidate();
  EXPECT_EQ(windows.draw(), 1);
  EXPECT_TRUE(windows.same());
}

// The window's pixels after an expose are the frame's again, though nothing
// on the stage changed: the back end has the renderer draw it whole.
TEST(RendererRepaint, AnExposedWindowIsDrawnWholeAgain) {
  SdlRun run;
  run.backend().launch();
  run.stage().gotoFrame(81, false);
  run.backend().present();
  run.backend().present();  // the renderer's own frame after the launch's first
  SDL_Renderer* renderer = SDL_GetRenderer(run.backend().window());
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer, &w, &h);
  const auto read = [&] {
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(w) * h);
    SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), w * 4);
    return pixels;
  };
  const std::vector<std::uint32_t> frame = read();
  SDL_SetRenderDrawColor(renderer, 255, 0, 255, 255);
  SDL_RenderFillRect(renderer, nullptr);
  SDL_Event expose{};
  expose.type = SDL_WINDOWEVENT;
  expose.window.event = SDL_WINDOWEVENT_EXPOSED;
  expose.window.windowID = SDL_GetWindowID(run.backend().window());
  run.push(expose);
  EXPECT_TRUE(read() == frame) << "the exposed window does not show the frame";
}

}  // namespace
}  // namespace kuis::testing
