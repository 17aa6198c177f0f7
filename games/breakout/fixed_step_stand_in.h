// A stand-in for the engine's fixed step (engine/fixed_step.h), with the same
// record and function, used until that lands.
#pragma once

#include <cstdint>

namespace brindle {

struct FixedStep {
  double step = 1.0 / 120.0;
  int32_t maxSteps = 8;
  double accumulator = 0.0;
  double fraction = 0.0;
};

// Adds the frame time and yields how many fixed updates to run (at most
// maxSteps; time beyond that is dropped); fraction = leftover / step.
inline int32_t advanceFixedStep(FixedStep& fixedStep, double frameTime) {
  if (!(frameTime > 0.0)) frameTime = 0.0;
  if (!(fixedStep.step > 0.0)) return 0;
  fixedStep.accumulator += frameTime;
  int32_t steps = 0;
  while (fixedStep.accumulator >= fixedStep.step && steps < fixedStep.maxSteps) {
    fixedStep.accumulator -= fixedStep.step;
    steps += 1;
  }
  if (fixedStep.accumulator >= fixedStep.step) fixedStep.accumulator = 0.0;
  fixedStep.fraction = fixedStep.accumulator / fixedStep.step;
  return steps;
}

}  // namespace brindle
