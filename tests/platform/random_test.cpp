// The seeded random source behind randomNumber.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "platform/platform.h"

namespace brindle {
namespace {

std::vector<double> draws(double seed, int count) {
  seedRandom(seed);
  std::vector<double> values;
  for (int i = 0; i < count; ++i) values.push_back(randomNumber(1));
  return values;
}

TEST(Random, LastValueIsZeroBeforeAnyDraw) {
  // A fresh process, so no other test has drawn yet.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(std::exit(randomNumber(0) == 0.0 && randomNumber(0) == 0.0 ? 0 : 1),
              testing::ExitedWithCode(0), "");
}

TEST(Random, ZeroRepeatsTheLastValueWithoutDrawing) {
  const std::vector<double> plain = draws(42.0, 2);
  seedRandom(42.0);
  const double first = randomNumber(1);
  EXPECT_EQ(randomNumber(0), first);
  EXPECT_EQ(randomNumber(0), first);
  EXPECT_EQ(first, plain[0]);
  EXPECT_EQ(randomNumber(1), plain[1]);  // The repeats took nothing from the sequence.
  EXPECT_EQ(randomNumber(0), plain[1]);
}

TEST(Random, SameSeedSameSequenceOtherSeedOtherSequence) {
  EXPECT_EQ(draws(12345.678, 100), draws(12345.678, 100));
  EXPECT_NE(draws(12345.678, 100), draws(12345.679, 100));
}

TEST(Random, ValuesLieInTheHalfOpenUnitIntervalAndSpreadOverIt) {
  constexpr int kCount = 100000;
  constexpr int kBins = 10;
  int bins[kBins] = {};
  seedRandom(7.0);
  for (int i = 0; i < kCount; ++i) {
    const double value = randomNumber(1);
    ASSERT_GE(value, 0.0);
    ASSERT_LT(value, 1.0);
    bins[static_cast<int>(value * kBins)] += 1;
  }
  // Each tenth gets close to its share (a bad generator misses by far more).
  for (int count : bins) {
    EXPECT_GT(count, kCount / kBins * 9 / 10);
    EXPECT_LT(count, kCount / kBins * 11 / 10);
  }
}

}  // namespace
}  // namespace brindle
