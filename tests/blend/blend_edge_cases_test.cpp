// The listed values of each blender's channel formula and the coverage rule's
// behaviour on whole pixels.
#include <gtest/gtest.h>

#include <cstdint>

#include "engine/blend/blend.h"
#include "tests/blend/blend_test_support.h"

namespace brindle {
namespace {

using testing_support::greyPixel;
using testing_support::kFourBytes;
using testing_support::kTwoBytes;

// Checks the blenders against fixed numbers. One table of channel cases runs twice through grey
// pixels: with a 2-byte source, then with a 4-byte source at alpha 255, two settings at which
// coverage returns the blended value unmixed. The remaining tests fix where alpha changes the
// outcome, what a mixed pixel looks like, and which function each mode number selects. Every
// expected value is written out, so no reference blender is involved.
struct ChannelCase {
  int32_t mode;
  uint32_t s;
  uint32_t d;
  // The blended channel before any mixing by alpha. For mode 17 with 85 and 170 it is 128, because
  // the interpolation curve holds 32 and 96 at those entries and the two are added.
  uint32_t expected;
};

// Channel values with a 2-byte source, so the coverage rule returns B.
// clang-format off
const ChannelCase kChannelCases[] = {
    {10, 255, 255, 254},
    {11, 0, 0, 1},
    {15, 255, 255, 2},
    {16, 255, 255, 0}, {16, 0, 255, 255}, {16, 128, 127, 255},
    {17, 255, 255, 255}, {17, 0, 0, 0}, {17, 85, 170, 128},
    {18, 0, 0, 0}, {18, 128, 0, 0}, {18, 200, 100, 244},
    {20, 255, 127, 253}, {20, 0, 128, 2}, {20, 128, 128, 129}, {20, 127, 128, 128}, {20, 0, 0, 0},
    {20, 255, 255, 255},
    {21, 128, 0, 2}, {21, 127, 255, 253}, {21, 128, 128, 129},
    {22, 0, 255, 255}, {22, 255, 0, 0}, {22, 128, 128, 128},
    {23, 255, 0, 0}, {23, 255, 1, 255}, {23, 0, 255, 255}, {23, 128, 100, 200}, {23, 100, 100, 164},
    {23, 86, 1, 2}, {23, 200, 50, 229}, {23, 254, 1, 128},
    {24, 0, 255, 0}, {24, 1, 255, 255}, {24, 100, 128, 200},
    {25, 255, 0, 0}, {25, 255, 1, 255}, {25, 128, 127, 127}, {25, 128, 128, 129}, {25, 0, 255, 127},
    {26, 0, 254, 0}, {26, 0, 255, 255}, {26, 255, 0, 0}, {26, 127, 200, 145},
    {27, 254, 0, 0}, {27, 255, 0, 255}, {27, 200, 127, 145},
    {28, 0, 255, 0}, {28, 1, 255, 255}, {28, 255, 0, 127},
    {29, 255, 16, 255}, {29, 255, 15, 225}, {29, 0, 255, 254}, {29, 128, 100, 78},
    {30, 16, 255, 255}, {30, 255, 0, 254}, {30, 100, 128, 78},
    {31, 255, 0, 1}, {31, 0, 254, 254}, {31, 0, 0, 0}, {31, 100, 100, 18},
    {32, 0, 255, 1}, {32, 254, 0, 254}, {32, 100, 100, 18},
    {33, 200, 100, 255},
    {34, 100, 100, 0}, {34, 200, 100, 44}, {34, 255, 255, 254},
};
// clang-format on

TEST(BlendEdgeCases, ListedChannelValues) {
  int32_t bytesPerPixel = kTwoBytes;
  for (const ChannelCase& c : kChannelCases) {
    const uint32_t result =
        blenderForMode(c.mode)(greyPixel(0x80, c.s), greyPixel(0x40, c.d), &bytesPerPixel);
    // The alpha must be the source's 0x80. The destination carries 0x40, so a result that took its
    // alpha from the wrong pixel would fail.
    EXPECT_EQ(result, greyPixel(0x80, c.expected))
        << "mode " << c.mode << " s " << c.s << " d " << c.d;
  }
}

TEST(BlendEdgeCases, ListedValuesHoldAtFullAlphaToo) {
  int32_t bytesPerPixel = kFourBytes;
  for (const ChannelCase& c : kChannelCases) {
    // At alpha 255 the blend comes back unmixed, so the same expected values apply. At 0x80 a
    // 4-byte source would pull them towards the destination.
    const uint32_t result =
        blenderForMode(c.mode)(greyPixel(255, c.s), greyPixel(0x40, c.d), &bytesPerPixel);
    EXPECT_EQ(result, greyPixel(255, c.expected)) << "mode " << c.mode;
  }
}

TEST(BlendEdgeCases, AlphaTwentyFiveLeavesTheDestinationInEveryBlendMode) {
  int32_t bytesPerPixel = kFourBytes;
  // The alphas differ (0x00, 0xFF, 0x7F, 0x12) because the whole word has to come back, its top
  // byte included.
  const uint32_t destinations[] = {0x00000000u, 0xFF102030u, 0x7FFFFFFFu, 0x12FF00FFu};
  // Starts at 9 because mode 8 keeps the destination whatever the alpha. The source alpha 0x19 is
  // 25, the highest that still leaves the destination alone.
  for (int32_t mode = 9; mode <= 37; ++mode) {
    for (uint32_t destination : destinations) {
      EXPECT_EQ(blenderForMode(mode)(0x19C08040u, destination, &bytesPerPixel), destination)
          << "mode " << mode;
    }
  }
}

TEST(BlendEdgeCases, AlphaTwentySixMixesAndFullAlphaReturnsTheBlend) {
  int32_t bytesPerPixel = kFourBytes;
  // Normal of white over black: 255·26/255 = 26 per channel, alpha 26.
  EXPECT_EQ(blendNormal(0x1AFFFFFFu, 0xFF000000u, &bytesPerPixel), 0x1A1A1A1Au);
  // The source word returns whole, alpha included, so nothing of the destination's 0x40 remains.
  EXPECT_EQ(blendNormal(0xFFC08040u, 0x40204080u, &bytesPerPixel), 0xFFC08040u);
}

TEST(BlendEdgeCases, TwoByteSourceIgnoresAlpha) {
  int32_t bytesPerPixel = kTwoBytes;
  // With a 4-byte source, alphas 0 and 25 would give the destination. With 2 bytes even alpha 0
  // gives the source.
  for (uint32_t alpha : {0u, 25u, 128u, 255u}) {
    const uint32_t source = alpha << 24 | 0x123456u;
    EXPECT_EQ(blendNormal(source, 0xFFABCDEFu, &bytesPerPixel), source);
  }
}

TEST(BlendEdgeCases, ListedWholePixels) {
  int32_t bytesPerPixel = kFourBytes;
  // Alpha 0x80 is 128. Red is (192·128 + 32·127) / 255 = 112.3, so 0x70; green is 96.1 and blue
  // 95.9, so both round to 0x60.
  EXPECT_EQ(blendNormal(0x80C08040u, 0x40204080u, &bytesPerPixel), 0x80706060u);
  // The blend takes red from the source and keeps green and blue from the destination. Mixing then
  // gives red 255·128/255 = 128, while green stays 255 and blue 0.
  EXPECT_EQ(blendRedChannel(0x80FF0000u, 0xFF00FF00u, &bytesPerPixel), 0x8080FF00u);
}

TEST(BlendEdgeCases, KeepDestinationIgnoresEverything) {
  // The null size pointer is deliberate: this blender has to work without reading it.
  EXPECT_EQ(blendKeepDestination(0xFFFFFFFFu, 0x01234567u, nullptr), 0x01234567u);
}

TEST(BlendEdgeCases, ModeTable) {
  // Entry i belongs to mode i + 8, so the order here is the mode numbering itself.
  const Blender expected[] = {blendKeepDestination,
                              blendNormal,
                              blendMultiply,
                              blendScreen,
                              blendDarken,
                              blendLighten,
                              blendDifference,
                              blendExclusion,
                              blendNegation,
                              blendInterpolation,
                              blendLinearLight,
                              blendAverage,
                              blendOverlay,
                              blendHardLight,
                              blendSoftLight,
                              blendColorDodge,
                              blendInverseColorDodge,
                              blendSoftDodge,
                              blendColorBurn,
                              blendInverseColorBurn,
                              blendSoftBurn,
                              blendReflect,
                              blendGlow,
                              blendFreeze,
                              blendHeat,
                              blendAdditive,
                              blendSubtractive,
                              blendRedChannel,
                              blendGreenChannel,
                              blendBlueChannel};
  for (int32_t mode = 8; mode <= 37; ++mode) EXPECT_EQ(blenderForMode(mode), expected[mode - 8]);
  // 7 and 38 are the direct neighbours of the valid range. Both lookups answer null outside it, so
  // a caller with an unchecked mode number must test the pointer before calling through it.
  for (int32_t mode : {-1, 0, 7, 38, 39, 1000}) {
    EXPECT_EQ(blenderForMode(mode), nullptr);
    EXPECT_EQ(blendRowKernel(mode), nullptr);
  }
}

}  // namespace
}  // namespace brindle
