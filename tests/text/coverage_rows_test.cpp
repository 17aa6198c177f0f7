// The vectorised coverage rows against their plain rules: every alpha with
// every coverage, every tail length, and the inked-span search.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "engine/text/coverage_rows.h"
#include "platform/blit_reference.h"
#include "platform/cpu_features.h"

namespace brindle {
namespace {

TEST(CoverageRowsTest, ColourRowEqualsTheRoundedRuleForEveryAlphaAndCoverage) {
  std::vector<uint8_t> coverage(256 + 17);
  for (size_t i = 0; i < coverage.size(); ++i) coverage[i] = static_cast<uint8_t>(i);
  std::vector<uint32_t> out(coverage.size());
  // The row as drawing takes it, and through each build this processor runs.
  struct Build {
    const char* name;
    ColourBlocks blocks;
  };
  std::vector<Build> builds = {{"plain", nullptr}};
  if (colourBlocksSse2) builds.push_back({"SSE2", colourBlocksSse2});
  if (colourBlocksAvx2 && processorHasAvx2()) builds.push_back({"AVX2", colourBlocksAvx2});
  for (uint32_t alpha = 0; alpha < 256; ++alpha) {
    const uint32_t colour = (alpha << 24) | 0x00A1B2C3;
    for (const int32_t count : {256 + 17, 256, 31, 16, 15, 9, 8, 7, 1}) {
      auto check = [&](const char* name) {
        for (int32_t i = 0; i < count; ++i) {
          const uint32_t expected = static_cast<uint32_t>(alpha * coverage[i] / 255.0 + 0.5);
          ASSERT_EQ(out[i], (expected << 24) | 0x00A1B2C3)
              << name << ": " << alpha << " x " << int(coverage[i]);
        }
        if (static_cast<size_t>(count) < out.size())
          ASSERT_EQ(out[count], 0u) << name << ": written past " << count;
      };
      std::fill(out.begin(), out.end(), 0u);
      colourCoverageRow(out.data(), coverage.data(), count, colour);
      check("chosen");
      for (const Build& build : builds) {
        std::fill(out.begin(), out.end(), 0u);
        colourCoverageRowWith(build.blocks, out.data(), coverage.data(), count, colour);
        check(build.name);
      }
    }
  }
}

TEST(CoverageRowsTest, AlphaFromCoverageEqualsColouringThenTheAlphaModeForEveryAlpha) {
  // Every colour alpha with every coverage over destinations whose channels
  // take their extremes and values between, against the colour rule followed
  // by the block transfer's plain alpha rule; rows of every tail length,
  // with blocks of clear coverage, which must leave the destination as it is.
  std::vector<uint8_t> coverage(256 + 19);
  std::mt19937 random(5);
  for (size_t i = 0; i < coverage.size(); ++i) coverage[i] = static_cast<uint8_t>(i * 97 + 3);
  std::fill(coverage.begin() + 40, coverage.begin() + 56, 0);  // two clear blocks of eight
  struct Build {
    const char* name;
    AlphaBlocks blocks;
  };
  std::vector<Build> builds = {{"plain", nullptr}};
  if (alphaBlocksAvx2 && processorHasAvx2()) builds.push_back({"AVX2", alphaBlocksAvx2});
  std::vector<uint32_t> before(coverage.size()), out(coverage.size());
  for (uint32_t alpha = 0; alpha < 256; ++alpha) {
    const uint32_t colour = (alpha << 24) | (random() & 0x00FFFFFFu);
    for (uint32_t pattern = 0; pattern < 4; ++pattern) {
      for (size_t i = 0; i < before.size(); ++i)
        before[i] = pattern == 0   ? 0u
                    : pattern == 1 ? 0xFFFFFFFFu
                                   : static_cast<uint32_t>(random());
      for (const int32_t count : {256 + 19, 256, 63, 17, 16, 15, 9, 8, 7, 1, 0})
        for (const Build& build : builds) {
          // Exactly `count` bytes, so that a read past them shows under
          // AddressSanitizer.
          const std::vector<uint8_t> row(coverage.begin(), coverage.begin() + count);
          out = before;
          alphaCoverageRowWith(build.blocks, out.data(), row.data(), count, colour);
          for (size_t i = 0; i < out.size(); ++i) {
            const uint32_t expected =
                static_cast<int32_t>(i) < count
                    ? referenceBlitPixel(BlitMode::Alpha,
                                         colourCoveragePixel(coverage[i], colour), before[i], 0)
                    : before[i];
            ASSERT_EQ(out[i], expected) << build.name << ": alpha " << alpha << " coverage "
                                        << int(coverage[i]) << " pixel " << i << " of " << count;
          }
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

TEST(CoverageRowsTest, MaxBlocksEqualThePlainLoopAtEveryWidth) {
  // A glyph of width x 3 rows into a wider picture, at a column that leaves
  // picture bytes on both sides of it and after its last row.
  std::mt19937 random(4);
  constexpr int32_t kHeight = 3, kColumn = 5;
  for (int32_t width = 0; width <= 40; ++width) {
    const int32_t pitch = width + 2 * kColumn;
    std::vector<uint8_t> picture(static_cast<size_t>(pitch) * kHeight + kCoverageSlackBytes);
    std::vector<uint8_t> glyph(static_cast<size_t>(width) * kHeight + kCoverageSlackBytes);
    for (auto& v : picture) v = static_cast<uint8_t>(random() % 3 ? random() : 0);
    for (auto& v : glyph) v = static_cast<uint8_t>(random());
    std::vector<uint8_t> expected = picture;
    for (int32_t y = 0; y < kHeight; ++y)
      for (int32_t x = 0; x < width; ++x) {
        uint8_t& pixel = expected[static_cast<size_t>(y) * pitch + kColumn + x];
        pixel = std::max(pixel, glyph[static_cast<size_t>(y) * width + x]);
      }
    maxCoverageBlock(picture.data() + kColumn, static_cast<size_t>(pitch), glyph.data(), width,
                     kHeight);
    EXPECT_EQ(picture, expected) << width;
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
      if (row[i]) {
        ASSERT_TRUE(covered[i]) << "byte " << i << " of trial " << trial;
      }
  }
}

}  // namespace
}  // namespace brindle
