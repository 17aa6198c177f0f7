// Where the screen stands inside the window and which screen pixel lies
// under a window position. Plain integer arithmetic without SDL, so that the
// picture a backend scales and the pointer it reports follow one rule, the
// same in a desktop window (SDL) and in a page (web, where the points are CSS
// pixels and the drawable pixels the display's).
//
// The window is measured twice: in points (pointer positions, window size)
// and in drawable pixels (what is drawn; more than the points on a high-DPI
// display). The screen is scaled into a rectangle of drawable pixels with
// bars around it; a window position belongs to the screen pixel whose scaled
// area holds the position's centre.
#pragma once

#include <cstdint>

namespace brindle {

// The scaled screen's rectangle, in drawable pixels.
struct ScreenPlacement {
  int32_t x = 0, y = 0, width = 0, height = 0;
};

// One direction of the mapping: a window of windowSize points over
// drawableSize pixels, the screen's screenSize pixels scaled onto placedSize
// drawable pixels from placedStart on.
struct PlacementAxis {
  int32_t windowSize, drawableSize, placedStart, placedSize, screenSize;
};

// The largest rectangle of the screen's proportions that fits the drawable,
// centred. With `wholeMultiples` the largest whole multiple of the screen
// that fits, centred; a drawable smaller than the screen gets the
// proportional fit. All zero when any size is not positive.
ScreenPlacement placeScreen(int32_t drawableWidth, int32_t drawableHeight, int32_t screenWidth,
                            int32_t screenHeight, bool wholeMultiples);

// The axes of a placement, for windows measured in points.
PlacementAxis horizontalAxis(const ScreenPlacement& placement, int32_t windowWidth,
                             int32_t drawableWidth, int32_t screenWidth);
PlacementAxis verticalAxis(const ScreenPlacement& placement, int32_t windowHeight,
                           int32_t drawableHeight, int32_t screenHeight);

// The screen coordinate whose scaled area holds the centre of window
// position `windowPosition`. Over the bars the coordinates go on past the
// screen's edges (below 0 before it, screenSize and more after it). With a
// degenerate axis (a size not positive) the position comes back unchanged.
int32_t screenCoordinate(const PlacementAxis& axis, int32_t windowPosition);

// The window position under the centre of screen coordinate
// `screenPosition`'s scaled area, for moving the pointer onto that pixel.
int32_t windowCoordinate(const PlacementAxis& axis, int32_t screenPosition);

}  // namespace brindle
