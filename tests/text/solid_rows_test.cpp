// The solid alpha row against the block transfer's plain alpha rule: every
// alpha with every destination and source channel value, and each vector
// build over rows of every short length, long rows, every alignment, and
// nothing written outside the row.
#include "engine/text/solid_rows.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "platform/blit_reference.h"
#include "platform/cpu_features.h"

namespace brindle {
namespace {

// The three loops make 256 x 256 x 256, or 16,777,216, combinations, and the first mismatch ends
// the test.
TEST(SolidRowsTest, OnePixelRulesEqualTheAlphaModeForEveryAlphaAndChannel) {
  // Each channel is blended alone, so every alpha x destination value x
  // source value, the same in all four channels, covers every case.
  for (uint32_t alpha = 0; alpha < 256; ++alpha)
    for (uint32_t d = 0; d < 256; ++d)
      for (uint32_t s = 0; s < 256; ++s) {
        // The multiplication copies s into the three colour bytes without touching alpha: alpha
        // 0x40 with s 0x80 gives 0x40808080, and even s 255 reaches only 0xFFFFFF.
        const uint32_t source = (alpha << 24) | (s * 0x010101u);
        // Here the top byte takes d as well, so the destination's own alpha runs through every
        // value too.
        const uint32_t destination = d * 0x01010101u;
        const uint32_t expected = referenceBlitPixel(BlitMode::Alpha, source, destination, 0);
        ASSERT_EQ(solidAlphaPixel(source, destination), expected) << alpha << " " << d << " " << s;
        ASSERT_EQ(alphaBlendPixel(source, destination), expected) << alpha << " " << d << " " << s;
      }
}

TEST(SolidRowsTest, EveryBuildEqualsThePlainRuleAtEveryLengthAndAlignment) {
  struct Build {
    const char* name;
    SolidAlphaRow row;
  };
  // The chosen row is whichever one the engine picks on this machine, so it may repeat a build
  // added by name below.
  std::vector<Build> builds = {{"plain", solidAlphaRowPlain}, {"chosen", activeSolidAlphaRow()}};
  if (solidAlphaRowSse2) builds.push_back({"SSE2", solidAlphaRowSse2});
  // The pointer is tested first because a build may be absent. The processor check then keeps
  // instructions this machine lacks from being run, which would kill the test program instead of
  // failing one case.
  if (solidAlphaRowAvx2 && processorHasAvx2()) builds.push_back({"AVX2", solidAlphaRowAvx2});
  if (solidAlphaRowAvx512 && processorHasAvx512Bw())
    builds.push_back({"AVX-512", solidAlphaRowAvx512});
  // The fixed seed gives the same pixels on every run, so a failure can be repeated.
  std::mt19937 random(11);
  constexpr int32_t kGuard = 9;
  std::vector<int32_t> lengths;
  for (int32_t n = 0; n <= 40; ++n) lengths.push_back(n);
  for (const int32_t n : {63, 64, 65, 255, 256, 257, 1000}) lengths.push_back(n);
  for (const Build& build : builds)
    for (const int32_t count : lengths)
      for (int32_t shift = 0; shift < 8; ++shift) {
        // Destinations with channels at their extremes and between; sources
        // of alpha 0, 255 and between.
        const uint32_t alpha = shift == 0 ? 0 : shift == 1 ? 255 : random() & 255;
        const uint32_t source = (alpha << 24) | (random() & 0xFFFFFF);
        // At least 9 pixels lie before the row and, at the largest shift of 7, 9 + 8 - 7 = 10
        // after it, so a small overrun lands in memory the check below reads.
        std::vector<uint32_t> before(static_cast<size_t>(count + 2 * kGuard + 8));
        for (size_t i = 0; i < before.size(); ++i)
          before[i] = i % 5 == 0 ? 0u : i % 5 == 1 ? 0xFFFFFFFFu : static_cast<uint32_t>(random());
        std::vector<uint32_t> out = before;
        // Each shift moves the start by one pixel, 4 bytes, so the eight shifts step through every
        // pixel position in a 32-byte vector.
        build.row(out.data() + kGuard + shift, count, source);
        for (size_t i = 0; i < out.size(); ++i) {
          // The cast comes before the subtraction because an unsigned index would wrap for the
          // pixels in front of the row. With shift 2, index 11 is pixel 0 and index 10 is pixel
          // -1.
          const auto at = static_cast<int32_t>(i) - kGuard - shift;
          // The expected value is blended from the saved copy, since the row has already
          // overwritten its destination.
          const uint32_t expected = at >= 0 && at < count
                                        ? referenceBlitPixel(BlitMode::Alpha, source, before[i], 0)
                                        : before[i];
          ASSERT_EQ(out[i], expected) << build.name << ": pixel " << at << " of " << count
                                      << ", alpha " << alpha << ", shifted " << shift;
        }
      }
}

TEST(SolidRowsTest, RowsWithEdgePixelsEqualThePlainRuleAtEveryLengthAndAlignment) {
  struct Build {
    const char* name;
    SolidAlphaEdgesRow row;
  };
  std::vector<Build> builds = {{"plain", solidAlphaEdgesRowPlain},
                               {"chosen", activeSolidAlphaEdgesRow()}};
  if (solidAlphaEdgesRowSse2) builds.push_back({"SSE2", solidAlphaEdgesRowSse2});
  if (solidAlphaEdgesRowAvx2 && processorHasAvx2())
    builds.push_back({"AVX2", solidAlphaEdgesRowAvx2});
  if (solidAlphaEdgesRowAvx512 && processorHasAvx512Bw())
    builds.push_back({"AVX-512", solidAlphaEdgesRowAvx512});
  std::mt19937 random(13);
  // One more than the 16 pixels of a 64-byte vector, so a whole vector written just outside the
  // row still falls inside the buffer and is reported.
  constexpr int32_t kGuard = 17;
  // A pick of 0 gives alpha 0, 1 gives 255 and 2 a random alpha; the colour bits are random in
  // each case.
  const auto colour = [&](int32_t pick) {
    const uint32_t alpha = pick == 0 ? 0 : pick == 1 ? 255 : random() & 255;
    return (alpha << 24) | (random() & 0xFFFFFF);
  };
  for (const Build& build : builds)
    for (int32_t count = 1; count <= 70; ++count)
      for (int32_t shift = 0; shift < 16; ++shift) {
        // Shifts 0 to 8 go through all nine pairings of source and head kinds. At shift 7 the
        // source is opaque (7 % 3 = 1), the head has a random alpha (7 / 3 % 3 = 2) and the tail
        // has alpha 0 (7 / 2 % 3 = 0).
        const uint32_t source = colour(shift % 3), head = colour(shift / 3 % 3);
        const uint32_t tail = colour(shift / 2 % 3);
        std::vector<uint32_t> before(static_cast<size_t>(count + 2 * kGuard + 16));
        for (size_t i = 0; i < before.size(); ++i)
          before[i] = i % 5 == 0 ? 0u : i % 5 == 1 ? 0xFFFFFFFFu : static_cast<uint32_t>(random());
        std::vector<uint32_t> out = before;
        build.row(out.data() + kGuard + shift, count, source, head, tail);
        for (size_t i = 0; i < out.size(); ++i) {
          const auto at = static_cast<int32_t>(i) - kGuard - shift;
          // The head is tested first, so a row of one pixel, where both ends coincide, must take
          // the head and ignore the tail.
          const uint32_t pixel = at == 0 ? head : at == count - 1 ? tail : source;
          const uint32_t expected = at >= 0 && at < count
                                        ? referenceBlitPixel(BlitMode::Alpha, pixel, before[i], 0)
                                        : before[i];
          ASSERT_EQ(out[i], expected)
              << build.name << ": pixel " << at << " of " << count << ", shifted " << shift;
        }
      }
}

TEST(SolidRowsTest, ManyRowsWithEdgePixelsEqualTheRowOneByOne) {
  const SolidAlphaEdgesRows rows = activeSolidAlphaEdgesRows();
  if (!rows) GTEST_SKIP() << "no such build on this processor";
  // A block of rows with a pitch that is no whole number of vectors, so
  // each row starts at another alignment; the block's other pixels stay.
  constexpr int32_t kPitch = 83, kRows = 7, kLeft = 3;
  std::mt19937 random(14);
  // The widest row, 83 - 3 = 80 pixels, ends exactly at its pitch; one pixel more would fall into
  // the next row's left margin.
  for (int32_t count = 1; count <= kPitch - kLeft; ++count) {
    const uint32_t source = static_cast<uint32_t>(random()), head = static_cast<uint32_t>(random());
    const uint32_t tail = static_cast<uint32_t>(random());
    // The extra row at the end gives an overrun of the last row somewhere to land and be seen.
    std::vector<uint32_t> expected(kPitch * (kRows + 1));
    for (uint32_t& p : expected) p = static_cast<uint32_t>(random());
    std::vector<uint32_t> out = expected;
    // The pitch is passed in bytes: 83 x 4 = 332, which is 12 past a multiple of 64, so the start
    // moves 12 bytes along a 64-byte vector from row to row.
    rows(out.data() + kLeft, kPitch * 4, kRows, count, source, head, tail);
    for (int32_t y = 0; y < kRows; ++y)
      solidAlphaEdgesRowPlain(expected.data() + y * kPitch + kLeft, count, source, head, tail);
    // Comparing whole blocks also checks the margins and the spare row, which must keep their
    // random values.
    ASSERT_EQ(out, expected) << count << " pixels a row";
  }
}

TEST(SolidRowsTest, OneRowOfSourcesOverManyRowsEqualsTheRowOneByOne) {
  const AlphaPixelsRows rows = activeAlphaPixelsRows();
  if (!rows) GTEST_SKIP() << "no such build on this processor";
  constexpr int32_t kPitch = 45, kRows = 6, kLeft = 2;
  std::mt19937 random(15);
  for (int32_t count = 0; count <= kPitch - kLeft; ++count) {
    // The 16 spare pixels leave room for a full 64-byte load that begins at the last source pixel.
    std::vector<uint32_t> source(static_cast<size_t>(count) + 16);
    for (uint32_t& p : source) p = static_cast<uint32_t>(random());
    std::vector<uint32_t> expected(kPitch * (kRows + 1));
    for (uint32_t& p : expected) p = static_cast<uint32_t>(random());
    std::vector<uint32_t> out = expected;
    rows(out.data() + kLeft, kPitch * 4, kRows, source.data(), count);
    for (int32_t y = 0; y < kRows; ++y)
      for (int32_t i = 0; i < count; ++i) {
        // The reference makes this pixel both the destination read and the result stored, so it
        // must be blended exactly once. The source index leaves out y because every row takes the
        // same sources.
        uint32_t& p = expected[static_cast<size_t>(y * kPitch + kLeft + i)];
        p = referenceBlitPixel(BlitMode::Alpha, source[static_cast<size_t>(i)], p, 0);
      }
    ASSERT_EQ(out, expected) << count << " pixels a row";
  }
}

TEST(SolidRowsTest, RowsOfSourcesEqualTheAlphaModeAtEveryLength) {
  const AlphaPixelsRow row = activeAlphaPixelsRow();
  if (!row) GTEST_SKIP() << "no such build on this processor";
  std::mt19937 random(12);
  constexpr int32_t kGuard = 17;
  for (int32_t count = 0; count <= 70; ++count)
    for (int32_t round = 0; round < 40; ++round) {
      // Sources of every alpha, 0 and 255 among them.
      std::vector<uint32_t> source(static_cast<size_t>(count) + kGuard);
      // The steps of 37 and 11 spread the alphas over positions and rounds: pixel 0 of round 0
      // gets 0, and pixel 6 of round 3 gets 222 + 33 = 255.
      for (size_t i = 0; i < source.size(); ++i)
        source[i] = (static_cast<uint32_t>((i * 37 + round * 11) & 255) << 24) |
                    (static_cast<uint32_t>(random()) & 0xFFFFFF);
      // The destination always starts 17 pixels in; this test varies the length and the sources,
      // not the shift.
      std::vector<uint32_t> before(static_cast<size_t>(count) + 2 * kGuard);
      for (size_t i = 0; i < before.size(); ++i)
        before[i] = i % 5 == 0 ? 0u : i % 5 == 1 ? 0xFFFFFFFFu : static_cast<uint32_t>(random());
      std::vector<uint32_t> out = before;
      row(out.data() + kGuard, source.data(), count);
      for (size_t i = 0; i < out.size(); ++i) {
        const auto at = static_cast<int32_t>(i) - kGuard;
        const uint32_t expected =
            at >= 0 && at < count
                ? referenceBlitPixel(BlitMode::Alpha, source[static_cast<size_t>(at)], before[i], 0)
                : before[i];
        ASSERT_EQ(out[i], expected) << "pixel " << at << " of " << count;
      }
    }
}

}  // namespace
}  // namespace brindle
