// The panel the shapes example shows: every shape anti-aliased on the left
// and aliased on the right, and overlapping discs in a few drawing modes
// over a picture along the bottom.
#pragma once

#include "engine/image/image.h"

// Draws the whole 640 x 480 panel onto `screen` (an image, or the screen).
void drawShapesPanel(brindle::Image& screen);

constexpr int kPanelWidth = 640;
constexpr int kPanelHeight = 480;
