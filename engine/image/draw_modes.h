// The 39 drawing modes by name: 0-7 the plain block-transfer modes, 8-37 the
// engine's blenders (engine/blend/blend.h, in the same order), 38 the
// caller's blender. Any other number draws nothing.
#pragma once

#include <cstdint>

namespace brindle {

enum DrawMode : int32_t {
  kDrawCopy = 0,
  kDrawInvert = 1,
  kDrawTransparent = 2,  // copies all but the mask colour 0xFF00FF
  kDrawAnd = 3,
  kDrawOr = 4,
  kDrawXor = 5,
  kDrawAlpha = 6,  // by each source pixel's own alpha
  kDrawAdd = 7,
  kDrawKeepDestination = 8,  // leaves the target as it is
  kDrawNormal = 9,
  kDrawMultiply = 10,
  kDrawScreen = 11,
  kDrawDarken = 12,
  kDrawLighten = 13,
  kDrawDifference = 14,
  kDrawExclusion = 15,
  kDrawNegation = 16,
  kDrawInterpolation = 17,
  kDrawLinearLight = 18,
  kDrawAverage = 19,
  kDrawOverlay = 20,
  kDrawHardLight = 21,
  kDrawSoftLight = 22,
  kDrawColorDodge = 23,
  kDrawInverseColorDodge = 24,
  kDrawSoftDodge = 25,
  kDrawColorBurn = 26,
  kDrawInverseColorBurn = 27,
  kDrawSoftBurn = 28,
  kDrawReflect = 29,
  kDrawGlow = 30,
  kDrawFreeze = 31,
  kDrawHeat = 32,
  kDrawAdditive = 33,
  kDrawSubtractive = 34,
  kDrawRedChannel = 35,
  kDrawGreenChannel = 36,
  kDrawBlueChannel = 37,
  kDrawCustom = 38,  // the caller's blender and parameter

  kDrawFirstBlender = kDrawKeepDestination,
  kDrawLastBlender = kDrawBlueChannel,
};
constexpr int32_t kDrawModeCount = 39;

// The mode's name as its constant has it without the prefix ("Multiply"),
// or null for a number outside 0 to 38.
const char* drawModeName(int32_t mode);

}  // namespace brindle
