// The transform example's picture at a given time: a ship turning and
// pulsing about its centre, nearest on the left and bilinear on the right;
// a pixel-art sprite at 1x to 4x and a flipped copy below.
#pragma once

#include "engine/image/image.h"

namespace transform_example {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr unsigned kBackground = 0xFF1C2430;

// Makes the sprites and the font; false when an image cannot be made.
bool prepareScene();
// Draws the whole scene at `seconds` onto `target` (an empty image: the screen).
void drawScene(brindle::Image& target, double seconds);

}  // namespace transform_example
