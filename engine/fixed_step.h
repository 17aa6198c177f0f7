// A fixed-step clock for games whose speed must not depend on the machine:
// the main loop's frames come as fast as the machine allows, and the game
// runs its motion in steps of one fixed length instead, as many as the time
// that passed holds.
//
//   FixedStep clock;                                   // 1/120 s steps
//   void update(float frameTime, int32_t, InputEvent&) {
//     for (int32_t n = advanceFixedStep(clock, frameTime); n > 0; --n) step();
//     // draw at previous + (current - previous) * clock.fraction
//   }
#pragma once

#include <cstdint>

namespace brindle {

struct FixedStep {
  double step = 1.0 / 120.0;  // seconds per fixed update
  int32_t maxSteps = 8;       // most fixed updates in one frame
  double accumulator = 0.0;   // seconds not yet run, below one step between frames
  double fraction = 0.0;      // accumulator / step after the last advance, in 0..1
};

// Adds `frameTime` seconds (negative or NaN counts as 0) and yields how many
// fixed updates to run now: the whole steps held, at most maxSteps. Time
// beyond the cap is dropped, so a stall never makes later frames run ever
// more steps; a step that is not a positive finite number runs none.
int32_t advanceFixedStep(FixedStep& fixedStep, double frameTime);

}  // namespace brindle
