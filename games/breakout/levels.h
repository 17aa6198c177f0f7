// Brick layouts and the geometry of the brick grid.
//
// A layout is kBrickRows lines of kBrickColumns characters: '.' no brick,
// r o y g c b p the seven colours, s the two-hit silver brick. Lines may be
// missing (no bricks there); anything else counts as no brick.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/geometry/rect.h"
#include "games/breakout/play_state.h"

namespace brindle::breakout {

// The game's own layouts, played in turn; after the last the first comes
// again, faster.
const std::vector<std::string>& builtinLevels();

// Fills the bricks from `layout` and counts them.
void loadLayout(PlayState& play, const std::string& layout);

// The layout for level `level` (1 up) from `levels`, in turn.
const std::string& layoutForLevel(const std::vector<std::string>& levels, int32_t level);

// The brick picture's place on the screen for a cell.
Rect brickRect(int32_t row, int32_t column);

// Points a brick gives when it breaks (silver: when it cracks, and again
// when it breaks).
int32_t brickPoints(int32_t kind, int32_t level);

}  // namespace brindle::breakout
