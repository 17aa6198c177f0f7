// The interpolation curve: its listed entries, its shape and when it is built.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine/blend/blend.h"

namespace brindle {
namespace {

// Checks the interpolation curve's values and the moment it is built. The table and its ready flag
// are globals, so the build tests first clear both; otherwise a curve left by an earlier test
// would hide a build that never happened. They then blend through the per-pixel blender or the row
// kernel and look at the flag and the result.
TEST(InterpolationCurve, ListedEntriesAndShape) {
  buildInterpolationCurve();
  ASSERT_EQ(interpolationCurveReady, kTrue);
  for (int i = 0; i <= 10; ++i) EXPECT_EQ(interpolationCurve[i], 0) << i;
  for (int i = 245; i <= 255; ++i) EXPECT_EQ(interpolationCurve[i], 128) << i;
  EXPECT_EQ(interpolationCurve[85], 32);
  EXPECT_EQ(interpolationCurve[127], 64);
  EXPECT_EQ(interpolationCurve[128], 64);
  EXPECT_EQ(interpolationCurve[170], 96);
  for (int i = 0; i < 256; ++i) {
    EXPECT_EQ(interpolationCurve[i] + interpolationCurve[255 - i], 128) << i;
    if (i > 0) {
      EXPECT_GE(interpolationCurve[i], interpolationCurve[i - 1]) << i;
    }
    const double exact = 64.0 - 64.0 * std::cos(M_PI * i / 255.0);
    EXPECT_EQ(interpolationCurve[i], static_cast<int>(std::lround(exact))) << i;
    // Keeps every exact value at least 0.001 away from a half, so tiny differences in cos cannot
    // change a rounded entry. Entry 10, for instance, is about 0.485 and rounds to 0.
    EXPECT_GT(std::fabs(exact - std::floor(exact) - 0.5), 1e-3) << "entry near a half: " << i;
  }
}

TEST(InterpolationCurve, FirstBlendBuildsItAndLaterOnesDoNotRebuild) {
  std::memset(interpolationCurve, 0, sizeof interpolationCurve);
  interpolationCurveReady = kFalse;
  int32_t bytesPerPixel = 2;
  // 0x55 is 85 and 0xAA is 170, so each channel is 32 + 96 = 128, or 0x80.
  EXPECT_EQ(blendInterpolation(0xFF555555u, 0xFFAAAAAAu, &bytesPerPixel), 0xFF808080u);
  EXPECT_EQ(interpolationCurveReady, kTrue);
  EXPECT_EQ(interpolationCurve[170], 96);

  // A ready curve is used as it stands.
  interpolationCurve[0] = 7;
  // The altered entry is read for both source and destination: 7 + 7 = 14, or 0x0E. A rebuild
  // would have given 0.
  EXPECT_EQ(blendInterpolation(0xFF000000u, 0xFF000000u, &bytesPerPixel), 0xFF0E0E0Eu);
  buildInterpolationCurve();
}

TEST(InterpolationCurve, FirstBestPathRowKernelBuildsIt) {
  std::memset(interpolationCurve, 0, sizeof interpolationCurve);
  interpolationCurveReady = kFalse;
  uint32_t destination = 0xFFAAAAAAu;
  const uint32_t source = 0xFF555555u;
  blendRowKernel(17)(&destination, &source, 1, nullptr);
  EXPECT_EQ(interpolationCurveReady, kTrue);
  EXPECT_EQ(destination, 0xFF808080u);
}

}  // namespace
}  // namespace brindle
