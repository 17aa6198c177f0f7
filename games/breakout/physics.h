// The rules of play on the fixed step: the paddle follows the controls, the
// ball flies, bounces off the walls, the paddle and the bricks, breaks bricks
// and is lost below the paddle. Deterministic: the same steps and controls
// give the same game, whatever the frame rate the steps were run at.
#pragma once

#include <string>

#include "games/breakout/play_state.h"

namespace brindle::breakout {

// A new game on `layout`: score 0, three lives, level 1, ball on the paddle.
void startGame(PlayState& play, const std::string& layout);

// Level `level` on `layout`, keeping score and lives; the ball waits on the
// paddle at the level's speed.
void startLevel(PlayState& play, const std::string& layout, int32_t level);

// The ball's speed at the start of a level.
double levelSpeed(int32_t level);

// One step of `dt` seconds. Consumes the one-shot controls (launch, mouse
// move) and reports what happened in `events` (added to, not cleared).
void stepPlay(PlayState& play, Controls& controls, double dt, StepEvents& events);

}  // namespace brindle::breakout
