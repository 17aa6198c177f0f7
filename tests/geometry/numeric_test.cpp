// Rounding, clamping, wrap-around steps and the random helpers.
#include "engine/geometry/numeric.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>

#include "platform/platform.h"

namespace brindle {
namespace {

// The literal 0.49999999999999994 is the largest double below 0.5: adding 0.5 to it gives exactly
// 1.0 in double arithmetic, so rounding by "add a half and take the floor" would answer 1 here
// instead of 0. Results beyond 32 bits saturate: 1e300 gives INT32_MAX.
TEST(RoundToInt, HalvesGoAwayFromZero) {
  const struct {
    double x;
    int32_t expected;
  } cases[] = {{2.5, 3},
               {2.49, 2},
               {0.5, 1},
               {-0.5, -1},
               {-2.4, -2},
               {-2.5, -3},
               {-2.6, -3},
               {-3.0, -3},
               {0.0, 0},
               {-0.0, 0},
               {0.49999999999999994, 0},
               {1e300, INT32_MAX},
               {-1e300, INT32_MIN},
               {2147483646.5, INT32_MAX}};
  for (const auto& c : cases) EXPECT_EQ(roundToInt(c.x), c.expected) << c.x;
}

TEST(RoundEvenToInt, TiesGoToEven) {
  const struct {
    double x;
    int32_t expected;
  } cases[] = {{0.5, 0},     {1.5, 2},  {2.5, 2},          {-0.5, 0},         {-1.5, -2},
               {127.5, 128}, {0.51, 1}, {1e12, INT32_MAX}, {-1e12, INT32_MIN}};
  for (const auto& c : cases) EXPECT_EQ(roundEvenToInt(c.x), c.expected) << c.x;
  // NaN fails both range comparisons, so saturation alone would not catch it; the expected answer
  // is 0.
  EXPECT_EQ(roundEvenToInt(std::nan("")), 0);
}

TEST(Clamp, LowerBoundFirstUpperBoundLast) {
  // With the bounds reversed the order of the two steps shows: raising 5 to 10 and then lowering
  // it to 0 gives 0, while the opposite order would end at 10.
  EXPECT_EQ(clampInt(5, 10, 0), 0);
  EXPECT_EQ(clampInt(-3, 0, 10), 0);
  EXPECT_EQ(clampInt(7, 0, 10), 7);
  EXPECT_EQ(clampInt(11, 0, 10), 10);
  EXPECT_EQ(clampFloat(5.0f, 10.0f, 0.0f), 0.0f);
  EXPECT_EQ(clampFloat(-0.5f, 0.0f, 1.0f), 0.0f);
  EXPECT_EQ(clampFloat(0.25f, 0.0f, 1.0f), 0.25f);
}

// A value outside the range does not step back towards it: going up it lands on lo (-5 and 10 both
// give 0), going down on hi (both -5 and 10 give 3).
TEST(Wrap, IntegerSteps) {
  const struct {
    bool up;
    int32_t v, lo, hi, expected;
  } cases[] = {
      {true, 3, 0, 3, 0},
      {true, -5, 0, 3, 0},
      {true, 1, 0, 3, 2},
      {true, 10, 0, 3, 0},
      {false, 0, 0, 3, 3},
      {false, 10, 0, 3, 3},
      {false, 2, 0, 3, 1},
      {false, -5, 0, 3, 3},
      // The ends of the 32-bit range wrap within [lo, hi] instead of overflowing.
      {true, INT32_MAX, 0, INT32_MAX, 0},
      {false, INT32_MIN, INT32_MIN, 5, 5},
  };
  for (const auto& c : cases) {
    // The step functions change their argument in place, so they work on a copy and the message
    // can still name the starting value.
    int32_t v = c.v;
    if (c.up) {
      wrapIncrement(v, c.lo, c.hi);
    } else {
      wrapDecrement(v, c.lo, c.hi);
    }
    EXPECT_EQ(v, c.expected) << (c.up ? "up from " : "down from ") << c.v;
  }
}

// The fraction lasts only until the wrap: 2.5 goes to 3.5, and the next step would pass 4.0, so it
// lands on 0.0 exactly and not on 0.5. These values are exact in binary, which is why plain
// equality works.
TEST(Wrap, FloatStepsKeepTheirFraction) {
  float v = 2.5f;
  wrapIncrementF(v, 0.0f, 4.0f);
  EXPECT_EQ(v, 3.5f);
  wrapIncrementF(v, 0.0f, 4.0f);
  EXPECT_EQ(v, 0.0f);

  v = 0.5f;
  wrapDecrementF(v, 0.0f, 4.0f);
  EXPECT_EQ(v, 4.0f);
  v = 9.0f;
  wrapDecrementF(v, 0.0f, 4.0f);
  EXPECT_EQ(v, 4.0f);
  v = -7.0f;
  wrapIncrementF(v, 0.0f, 4.0f);
  EXPECT_EQ(v, 0.0f);
}

TEST(RandomRange, SingleValueRangeAndFullCoverage) {
  seedRandom(12345.0);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(randomRange(5, 5), 5);

  std::set<int32_t> seen;
  for (int i = 0; i < 2000; ++i) {
    const int32_t v = randomRange(1, 6);
    ASSERT_GE(v, 1);
    ASSERT_LE(v, 6);
    seen.insert(v);
  }
  EXPECT_EQ(seen.size(), 6u);

  // The span of the whole 32-bit range does not overflow.
  for (int i = 0; i < 100; ++i) {
    const int64_t v = randomRange(INT32_MIN, INT32_MAX);
    EXPECT_GE(v, INT32_MIN);
    EXPECT_LE(v, INT32_MAX);
  }
}

TEST(LastRandomRounded, RoundsTheLastDrawWithoutDrawing) {
  seedRandom(7.0);
  EXPECT_EQ(lastRandomRounded(), 0);  // nothing drawn since seeding
  for (int i = 0; i < 50; ++i) {
    const double u = randomNumber(1);
    const int32_t first = lastRandomRounded();
    EXPECT_EQ(first, u > 0.5 ? 1 : 0);
    EXPECT_EQ(lastRandomRounded(), first);
    EXPECT_EQ(randomNumber(0), u);
  }
}

}  // namespace
}  // namespace brindle
