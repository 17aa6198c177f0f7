// The vectorised coverage rows against their plain rules: every alpha with
// every coverage, every tail length, and the inked-span search.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "engine/text/coverage_rows.h"

namespace brindle {
namespace {

TEST(CoverageRowsTest, ColourRowEqualsTheRoundedRuleForEveryAlphaAndCoverage) {
  std::vector<uint8_t> coverage(256 + 17);
  for (size_t i = 0; i < coverage.size(); ++i) coverage[i] = static_cast<uint8_t>(i);
  std::vector<uint32_t> out(coverage.size());
  for (uint32_t alpha = 0; alpha < 256; ++alpha) {
    const uint32_t colour = (alpha << 24) | 0x00A1B2C3;
    for (const int32_t count : {256 + 17, 256, 15, 1}) {
      colourCoverageRow(out.data(), coverage.data(), count, colour);
      for (int32_t i = 0; i < count; ++i) {
        const uint32_t expected = static_cast<uint32_t>(alpha * coverage[i] / 255.0 + 0.5);
        ASSERT_EQ(out[i], (expected << 24) | 0x00A1B2C3) << alpha << " x " << int(coverage[i]);
      }
    }
  }
}

TEST(CoverageRowsTest, MaxRowsEqualThePlainLoopAtEveryLength) {
  std::mt19937 random(3);
  for (int32_t count = 0; count <= 40; ++count) {
    std::vector<uint8_t> a(count + kCoverageSlackBytes), b(count + kCoverageSlackBytes);
    for (auto& v : a) v = static_cast<uint8_t>(random() % 3 ? random() : 0);
    for (auto& v : b) v = static_cast<uint8_t>(random());
    std::vector<uint8_t> expected = a;
    for (int32_t i = 0; i < count; ++i) expected[i] = std::max(a[i], b[i]);
    std::vector<uint8_t> plain = a, padded = a;
    maxCoverageRow(plain.data(), b.data(), count);
    maxCoverageRowPadded(padded.data(), b.data(), count);
    EXPECT_EQ(plain, expected) << count;
    EXPECT_EQ(padded, expected) << count;  // the slack after the row unchanged too
  }
}

TEST(CoverageRowsTest, InkedSpansHoldEveryInkedByteAndStartAndEndOnInk) {
  std::mt19937 random(5);
  for (int32_t trial = 0; trial < 300; ++trial) {
    const int32_t count = static_cast<int32_t>(random() % 90);
    std::vector<uint8_t> row(count);
    for (auto& v : row) v = random() % 7 == 0 ? static_cast<uint8_t>(1 + random() % 255) : 0;
    std::vector<bool> covered(count, false);
    int32_t start = 0, end = 0, previousEnd = 0;
    while (nextInkedSpan(row.data(), count, start, end)) {
      ASSERT_GE(start, previousEnd);
      ASSERT_LT(start, end);
      ASSERT_NE(row[start], 0);
      ASSERT_NE(row[end - 1], 0);
      for (int32_t i = start; i < end; ++i) covered[i] = true;
      start = previousEnd = end;
    }
    for (int32_t i = 0; i < count; ++i)
      if (row[i]) ASSERT_TRUE(covered[i]) << "byte " << i << " of trial " << trial;
  }
}

}  // namespace
}  // namespace brindle
