// Each path's row kernels against the per-pixel blenders: every channel pair,
// random rows of every length from 1 to 70 at unaligned starts, and nothing
// written outside the row.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "engine/blend/blend.h"
#include "engine/blend/blend_kernels.h"
#include "tests/blend/blend_test_support.h"

namespace brindle {
namespace {

using testing_support::randomPixel;

// Compares every row kernel with its mode's per-pixel blender on each kernel path. The fixture
// takes the path as its parameter and skips those not available, and expectedRow supplies the
// answer one pixel at a time. Kernels write into the destination row, so the expected row must be
// computed before the kernel runs. The closing test checks how the best path is chosen.
constexpr int32_t kMaxRowLength = 70;
// Spare pixels on both sides of a row. It must exceed the largest offset of 3, which moves the
// source start back to index 6, and leave room to notice stray writes.
constexpr int32_t kGuard = 9;

const char* pathName(KernelPath path) {
  switch (path) {
    case KernelPath::Portable:
      return "Portable";
    case KernelPath::Sse2:
      return "Sse2";
    case KernelPath::Avx2:
      return "Avx2";
  }
  return "?";
}

}  // namespace

// Names the path in failure messages.
void PrintTo(KernelPath path, std::ostream* out);

namespace {

class RowKernels : public ::testing::TestWithParam<KernelPath> {
 protected:
  void SetUp() override {
    // Skipping in SetUp also keeps the test body from running, so no kernel is called on an
    // unavailable path.
    if (!kernelPathAvailable(GetParam()))
      GTEST_SKIP() << pathName(GetParam()) << " not available here";
    buildInterpolationCurve();
  }
  RowKernel kernel(int32_t mode) const { return blendRowKernelOnPath(mode, GetParam()); }
};

// What the row should become: the mode's blender, pixel by pixel.
std::vector<uint32_t> expectedRow(int32_t mode, const uint32_t* source, const uint32_t* destination,
                                  int32_t count) {
  // Size 4 makes the blender apply the alpha thresholds and the mix that the kernels are compared
  // on.
  int32_t bytesPerPixel = 4;
  // Works on a copy, leaving the caller's destination intact for the kernel.
  std::vector<uint32_t> out(destination, destination + count);
  for (int32_t i = 0; i < count; ++i)
    out[i] = blenderForMode(mode)(source[i], out[i], &bytesPerPixel);
  return out;
}

TEST_P(RowKernels, EveryChannelPairAtSeveralAlphas) {
  constexpr int32_t kPairs = 256 * 256;
  std::vector<uint32_t> source(kPairs), destination(kPairs);
  // One alpha for each behaviour and its limits: 255 returns the blend, 128 mixes, 26 is the
  // lowest that mixes and 25 the highest that keeps the destination.
  for (uint32_t alpha : {255u, 128u, 26u, 25u}) {
    for (uint32_t s = 0; s < 256; ++s) {
      for (uint32_t d = 0; d < 256; ++d) {
        // Red and blue carry the pair as (s, d) and green as (d, s), so a channel handled
        // differently from the others shows up.
        source[s * 256 + d] = alpha << 24 | s << 16 | d << 8 | s;
        destination[s * 256 + d] = 0x80000000u | d << 16 | s << 8 | d;
      }
    }
    for (int32_t mode = 8; mode <= 37; ++mode) {
      // Each mode needs a fresh copy, since the kernel overwrites the row.
      std::vector<uint32_t> row = destination;
      const std::vector<uint32_t> expected = expectedRow(mode, source.data(), row.data(), kPairs);
      kernel(mode)(row.data(), source.data(), kPairs, nullptr);
      for (int32_t i = 0; i < kPairs; ++i) {
        if (row[i] != expected[i]) {
          ADD_FAILURE() << "mode " << mode << " alpha " << alpha << " pixel " << i << std::hex
                        << ": " << row[i] << " vs " << expected[i];
          break;
        }
      }
    }
  }
}

// The vector mix against the per-pixel one at every alpha for every
// (blended, destination) channel pair: normal mode blends the source itself,
// and each pixel carries three consecutive pairs.
TEST_P(RowKernels, CoverageMixAtEveryAlphaForEveryChannelPair) {
  constexpr int32_t kPairs = 256 * 256;
  // Rounds up to 21846 pixels, which have 65538 channel slots. The modulo below sends the last two
  // back to pairs 0 and 1.
  constexpr int32_t kPixels = (kPairs + 2) / 3;
  std::vector<uint32_t> source(kPixels), destination(kPixels);
  for (uint32_t alpha = 0; alpha < 256; ++alpha) {
    for (int32_t i = 0; i < kPixels; ++i) {
      uint32_t s = alpha << 24, d = 0xA5000000u;
      for (int32_t channel = 0; channel < 3; ++channel) {
        // The high byte is the blended value and the low byte the destination. Pixel 100, channel
        // 1 is pair 301, which gives 1 and 45.
        const uint32_t pair = static_cast<uint32_t>(3 * i + channel) % kPairs;
        s |= (pair >> 8) << (8 * channel);
        d |= (pair & 0xFF) << (8 * channel);
      }
      source[i] = s;
      destination[i] = d;
    }
    const std::vector<uint32_t> expected =
        expectedRow(9, source.data(), destination.data(), kPixels);
    // Overwriting the destination is fine here because the loop refills it for the next alpha.
    kernel(9)(destination.data(), source.data(), kPixels, nullptr);
    ASSERT_EQ(destination, expected) << "alpha " << alpha;
  }
}

TEST_P(RowKernels, RandomRowsOfEveryLengthAndOffset) {
  // The fixed seed produces the same rows on every run, so a failure can be repeated.
  std::mt19937 random(23);
  std::vector<uint32_t> source(kMaxRowLength + 2 * kGuard), destination(source.size());
  for (int32_t mode = 8; mode <= 37; ++mode) {
    for (int32_t count = 1; count <= kMaxRowLength; ++count) {
      for (int32_t offset = 0; offset < 4; ++offset) {
        for (uint32_t& p : source) p = randomPixel(random);
        for (uint32_t& p : destination) p = randomPixel(random);
        const std::vector<uint32_t> before = destination;
        // The two starts move apart: offset 3 puts the source at 6 and the destination at 10.
        // Kernels therefore cannot rely on both rows sharing an alignment.
        const int32_t sourceStart = kGuard - offset;
        const int32_t destinationStart = kGuard + offset / 2;
        const std::vector<uint32_t> expected =
            expectedRow(mode, &source[sourceStart], &destination[destinationStart], count);
        kernel(mode)(&destination[destinationStart], &source[sourceStart], count, nullptr);
        // Walks the whole buffer rather than just the row, so a write before or after it fails as
        // well.
        for (int32_t i = 0; i < static_cast<int32_t>(destination.size()); ++i) {
          const bool inside = i >= destinationStart && i < destinationStart + count;
          const uint32_t want = inside ? expected[i - destinationStart] : before[i];
          ASSERT_EQ(destination[i], want)
              << "mode " << mode << " count " << count << " offset " << offset << " index " << i
              << (inside ? "" : " (outside)");
        }
      }
    }
  }
}

TEST_P(RowKernels, EmptyRowWritesNothing) {
  uint32_t destination = 0x12345678u;
  const uint32_t source = 0xFFFFFFFFu;
  for (int32_t mode = 8; mode <= 37; ++mode) {
    // With a count of 0 even the first pixel must stay unchanged.
    kernel(mode)(&destination, &source, 0, nullptr);
    EXPECT_EQ(destination, 0x12345678u);
  }
}

TEST_P(RowKernels, InterpolationKernelBuildsTheCurve) {
  // SetUp has already built the curve, so it is cleared again to make the kernel build it.
  std::memset(interpolationCurve, 0, sizeof interpolationCurve);
  interpolationCurveReady = kFalse;
  uint32_t destination[3] = {0xFFAAAAAAu, 0xFFAAAAAAu, 0xFFAAAAAAu};
  const uint32_t source[3] = {0xFF555555u, 0xFF555555u, 0xFF555555u};
  kernel(17)(destination, source, 3, nullptr);
  EXPECT_EQ(interpolationCurveReady, kTrue);
  EXPECT_EQ(destination[2], 0xFF808080u);
}

}  // namespace

// Defined in brindle itself, not in the unnamed namespace, because GoogleTest finds PrintTo
// through the namespace of the argument's type.
void PrintTo(KernelPath path, std::ostream* out) { *out << pathName(path); }

namespace {

INSTANTIATE_TEST_SUITE_P(Paths, RowKernels,
                         ::testing::Values(KernelPath::Portable, KernelPath::Sse2,
                                           KernelPath::Avx2),
                         [](const ::testing::TestParamInfo<KernelPath>& info) {
                           // The name becomes part of the test's name, where GoogleTest accepts
                           // only letters, digits and underscores, and it must be unique.
                           return std::string(pathName(info.param));
                         });

TEST(RowKernelChoice, BestPathIsAvailableAndUsed) {
  EXPECT_TRUE(kernelPathAvailable(KernelPath::Portable));
  EXPECT_TRUE(kernelPathAvailable(bestKernelPath()));
  for (int32_t mode = 8; mode <= 37; ++mode) {
    EXPECT_EQ(blendRowKernel(mode), blendRowKernelOnPath(mode, bestKernelPath()));
  }
#if defined(__x86_64__)
  // SSE2 belongs to the x86-64 baseline, so this path has to be present on every such machine.
  EXPECT_TRUE(kernelPathAvailable(KernelPath::Sse2));
  // Must agree in both directions: offering AVX2 without processor support fails, and so does
  // withholding it where it is supported.
  EXPECT_EQ(kernelPathAvailable(KernelPath::Avx2), __builtin_cpu_supports("avx2") != 0);
#endif
}

}  // namespace
}  // namespace brindle
