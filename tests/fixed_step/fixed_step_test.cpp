// The fixed-step clock: whole steps out of the time that passed, at most the
// cap per frame, the leftover as a fraction, bad frame times as none, and
// runs of days that neither lose nor gain steps.
#include "engine/fixed_step.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>

namespace brindle {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

TEST(FixedStep, StartsWithItsDocumentedDefaults) {
  const FixedStep clock;
  EXPECT_EQ(clock.step, 1.0 / 120.0);
  EXPECT_EQ(clock.maxSteps, 8);
  EXPECT_EQ(clock.accumulator, 0.0);
  EXPECT_EQ(clock.fraction, 0.0);
}

// Frames in a row on one clock of 10 ms steps, cap 4: the steps each
// yields and the fraction it leaves.
TEST(FixedStep, YieldsTheWholeStepsAndLeavesTheRestAsAFraction) {
  struct Frame {
    double frameTime;
    int32_t steps;
    double fraction;
  };
  const Frame frames[] = {
      {0.0, 0, 0.0},      {0.004, 0, 0.4},    {0.004, 0, 0.8},   {0.004, 1, 0.2},
      {0.010, 1, 0.2},    {0.025, 2, 0.7},    {0.0035, 1, 0.05}, {0.040, 4, 0.05},
      // Past the cap: 4 steps, and the rest (here 1.05 steps) is dropped.
      {0.050, 4, 0.0},    {0.0075, 0, 0.75},
      // A stall of a minute runs the cap once; the next frame is normal again.
      {60.0, 4, 0.0},     {0.010, 1, 0.0},    {0.012, 1, 0.2},
      // Negative and NaN frame times count as 0 and keep the leftover.
      {-5.0, 0, 0.2},     {kNaN, 0, 0.2},     {-kInfinity, 0, 0.2},
      // An infinite one runs the cap and drops the rest.
      {kInfinity, 4, 0.0}, {0.005, 0, 0.5},
  };
  FixedStep clock;
  clock.step = 0.010;
  clock.maxSteps = 4;
  int frameNumber = 0;
  for (const Frame& frame : frames) {
    ++frameNumber;
    EXPECT_EQ(advanceFixedStep(clock, frame.frameTime), frame.steps) << "frame " << frameNumber;
    EXPECT_NEAR(clock.fraction, frame.fraction, 1e-9) << "frame " << frameNumber;
    EXPECT_NEAR(clock.accumulator, frame.fraction * clock.step, 1e-12) << "frame " << frameNumber;
    EXPECT_GE(clock.fraction, 0.0);
    EXPECT_LE(clock.fraction, 1.0);
  }
}

TEST(FixedStep, AStepOrCapThatMakesNoSenseRunsNothing) {
  for (double step : {0.0, -0.01, kNaN, kInfinity, -kInfinity}) {
    FixedStep clock;
    clock.step = step;
    EXPECT_EQ(advanceFixedStep(clock, 1.0), 0) << step;
    EXPECT_EQ(clock.fraction, 0.0) << step;
  }
  for (int32_t cap : {0, -3}) {
    FixedStep clock;
    clock.step = 0.01;
    clock.maxSteps = cap;
    EXPECT_EQ(advanceFixedStep(clock, 0.005), 0);
    EXPECT_NEAR(clock.fraction, 0.5, 1e-12);
    // A whole step with no room for it is time beyond the cap.
    EXPECT_EQ(advanceFixedStep(clock, 0.5), 0);
    EXPECT_EQ(clock.accumulator, 0.0);
  }
  // A stray accumulator (negative, NaN) starts again from nothing.
  for (double stray : {-1.0, kNaN}) {
    FixedStep clock;
    clock.step = 0.01;
    clock.accumulator = stray;
    EXPECT_EQ(advanceFixedStep(clock, 0.025), 2);
    EXPECT_NEAR(clock.fraction, 0.5, 1e-9);
  }
}

// Exactly representable steps and frame times: exact counts however the
// frame times fall, and no step lost at exact multiples.
TEST(FixedStep, ExactMultiplesRunExactlyThatManySteps) {
  for (int32_t perFrame = 1; perFrame <= 8; ++perFrame) {
    FixedStep clock;
    clock.step = 1.0 / 128.0;
    for (int frame = 0; frame < 1000; ++frame) {
      ASSERT_EQ(advanceFixedStep(clock, perFrame / 128.0), perFrame);
      ASSERT_EQ(clock.fraction, 0.0);
    }
  }
}

// The loop measures each frame as the difference of two readings of a
// clock that has been running for days, so frame times carry that clock's
// rounding. Three days at 144 frames per second with 1/120 s steps: the
// steps run match the time that passed, to the step.
TEST(FixedStep, ThreeDaysAtAFrameRateThatDoesNotDivideTheStepDoNotDrift) {
  constexpr double kStart = 1.0e6;  // seconds a machine has been up
  constexpr double kRate = 144.0;
  constexpr int64_t kFrames = static_cast<int64_t>(3 * 24 * 3600 * kRate);
  FixedStep clock;
  int64_t steps = 0;
  double previous = kStart;
  for (int64_t frame = 1; frame <= kFrames; ++frame) {
    const double now = kStart + static_cast<double>(frame) / kRate;
    steps += advanceFixedStep(clock, now - previous);
    previous = now;
  }
  const double elapsed = previous - kStart;
  const double expected = elapsed / clock.step;
  EXPECT_NEAR(static_cast<double>(steps) + clock.fraction, expected, 1e-3);
}

// Jittery frames (0.1 to 30 ms) for a simulated day: never more than the
// cap in one frame, and the steps add up to the time that passed.
TEST(FixedStep, JitteryFramesAddUpToTheTimeThatPassed) {
  std::mt19937_64 random(13);
  std::uniform_real_distribution<double> frameTime(0.0001, 0.030);
  FixedStep clock;
  int64_t steps = 0;
  double total = 0.0;
  while (total < 24 * 3600.0) {
    const double dt = frameTime(random);
    total += dt;
    const int32_t n = advanceFixedStep(clock, dt);
    ASSERT_GE(n, 0);
    ASSERT_LE(n, clock.maxSteps);
    steps += n;
  }
  EXPECT_NEAR(static_cast<double>(steps) + clock.fraction, total / clock.step, 1e-3);
}

}  // namespace
}  // namespace brindle
