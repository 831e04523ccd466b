// The painter: draws the movie's pictures and text fields onto a Canvas where
// the compositor (frame_composition.h) places each object. Every back end
// draws through these, so that the desktop window, the screenshot tool and
// the browser draw the same picture.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/render/canvas.h"
#include "platform/stage/movie.h"
#include "platform/stage/stage_player.h"

namespace kuis {

// Where a picture's bleeding rectangles (Shape::bleed) carry on to: the
// stage and the whole screen, both in stage units, and the picture's units
// to stage units, which must be upright (no turn or mirror).
struct BleedArea {
  Rect stage;
  Rect screen;
  Transform toStage;
};

// Draws a picture's shapes in order in the canvas's user space (picture
// units). Image files are resolved in imageDir. With a bleed area, each
// bleeding rectangle that reaches an edge of the stage carries on past it to
// the screen's edge, and the other shapes stay clipped to the stage; without
// one, a bleeding rectangle is drawn as it is.
void paintPicture(Canvas& canvas, const Picture& picture, const std::string& imageDir,
                  const BleedArea* bleed = nullptr);

// Whether any of the picture's shapes bleeds.
bool pictureBleeds(const Picture& picture);

// One line of a text field's text as paintTextField draws it: x is where
// style.align puts it, baseline its baseline. Points into the text.
struct TextFieldLine {
  std::string_view text;
  double x = 0, baseline = 0;
};
// The lines of a text field's text in box, as paintTextField lays them out;
// empty lines are left out.
std::vector<TextFieldLine> textFieldLines(const std::string& text, const TextStyle& style,
                                          const Rect& box);

// Draws a text field's text inside box: lines split at '\n', each aligned
// horizontally in the box as style.align says, the block centred vertically.
void paintTextField(Canvas& canvas, const std::string& text, const TextStyle& style,
                    const Rect& box);

// An object's own coordinates to stage coordinates: scaled, then rotated
// about its origin, then moved to its position.
Transform objectTransform(const StageObject& object);

// The picture an object shows now, or nullptr (a text field without one).
const Picture* currentPicture(const Movie& movie, const StageObject& object);

}  // namespace kuis
