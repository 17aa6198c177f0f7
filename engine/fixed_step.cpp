// The fixed-step clock: whole steps out of the accumulated time, a cap per
// frame, and the leftover as a fraction of a step.
#include "engine/fixed_step.h"

#include <cmath>

namespace brindle {

int32_t advanceFixedStep(FixedStep& fixedStep, double frameTime) {
  FixedStep& f = fixedStep;
  const bool stepUsable = f.step > 0.0 && std::isfinite(f.step);
  if (!stepUsable) {
    f.fraction = 0.0;
    return 0;
  }
  if (!(frameTime > 0.0)) frameTime = 0.0;           // negative or NaN
  if (!(f.accumulator >= 0.0)) f.accumulator = 0.0;  // a game's stray write
  // The accumulator stays below one step between frames, so its precision
  // is that of a step, however long the game has run.
  f.accumulator += frameTime;
  const double whole = std::floor(f.accumulator / f.step);
  const int32_t cap = f.maxSteps > 0 ? f.maxSteps : 0;
  int32_t steps;
  if (!(whole <= static_cast<double>(cap))) {  // also an infinite accumulator
    steps = cap;
    f.accumulator = 0.0;
  } else {
    steps = static_cast<int32_t>(whole);
    f.accumulator -= whole * f.step;
    // Rounding in the division can leave a hair outside 0..step.
    if (f.accumulator < 0.0) f.accumulator = 0.0;
    if (f.accumulator >= f.step) {
      if (steps < cap) {
        steps += 1;
        f.accumulator -= f.step;
      }
      if (f.accumulator < 0.0 || f.accumulator >= f.step) f.accumulator = 0.0;
    }
  }
  f.fraction = f.accumulator / f.step;
  if (f.fraction > 1.0) f.fraction = 1.0;
  return steps;
}

}  // namespace brindle
