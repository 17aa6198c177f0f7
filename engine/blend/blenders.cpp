// The per-pixel engine blenders and the coverage rule they share.
#include <cstdint>

#include "engine/blend/blend.h"
#include "engine/blend/pixel_blend.h"

namespace brindle {

// Gives each drawing mode a function of the common Blender shape: both pixels go through the
// mode's channel formula, and the result is then weighted by the source alpha. The weighting
// applies only when the integer behind `parameter` is 4; otherwise the formula result is returned
// with the source's top byte. The interpolation mode also makes sure its lookup table exists
// first.
uint32_t applyCoverage(uint32_t blended, uint32_t destination, uint32_t sourceAlpha,
                       int32_t bytesPerPixel) {
  if (bytesPerPixel != kCoverageBytesPerPixel) return blended;
  return coverFourByte(blended, destination, sourceAlpha);
}

namespace {

template <class F>
inline uint32_t blendThrough(uint32_t source, uint32_t destination, void* parameter) {
  // `parameter` must point to an int32_t holding the bytes per pixel; it is read on every call,
  // whatever the alpha.
  return applyCoverage(blendedPixel<F>(source, destination), destination, source >> 24,
                       *static_cast<const int32_t*>(parameter));
}

}  // namespace

// Never reads the parameter, so null is acceptable here, unlike in the blenders that go through
// blendThrough.
uint32_t blendKeepDestination(uint32_t, uint32_t destination, void*) { return destination; }

#define BRINDLE_BLENDER(name, formula)                                     \
  uint32_t name(uint32_t source, uint32_t destination, void* parameter) {  \
    return blendThrough<channel::formula>(source, destination, parameter); \
  }

BRINDLE_BLENDER(blendNormal, Normal)
BRINDLE_BLENDER(blendMultiply, Multiply)
BRINDLE_BLENDER(blendScreen, Screen)
BRINDLE_BLENDER(blendDarken, Darken)
BRINDLE_BLENDER(blendLighten, Lighten)
BRINDLE_BLENDER(blendDifference, Difference)
BRINDLE_BLENDER(blendExclusion, Exclusion)
BRINDLE_BLENDER(blendNegation, Negation)
BRINDLE_BLENDER(blendLinearLight, LinearLight)
BRINDLE_BLENDER(blendAverage, Average)
BRINDLE_BLENDER(blendOverlay, Overlay)
BRINDLE_BLENDER(blendHardLight, HardLight)
BRINDLE_BLENDER(blendSoftLight, SoftLight)
BRINDLE_BLENDER(blendColorDodge, ColorDodge)
BRINDLE_BLENDER(blendInverseColorDodge, InverseColorDodge)
BRINDLE_BLENDER(blendSoftDodge, SoftDodge)
BRINDLE_BLENDER(blendColorBurn, ColorBurn)
BRINDLE_BLENDER(blendInverseColorBurn, InverseColorBurn)
BRINDLE_BLENDER(blendSoftBurn, SoftBurn)
BRINDLE_BLENDER(blendReflect, Reflect)
BRINDLE_BLENDER(blendGlow, Glow)
BRINDLE_BLENDER(blendFreeze, Freeze)
BRINDLE_BLENDER(blendHeat, Heat)
BRINDLE_BLENDER(blendAdditive, Additive)
BRINDLE_BLENDER(blendSubtractive, Subtractive)
BRINDLE_BLENDER(blendRedChannel, RedChannel)
BRINDLE_BLENDER(blendGreenChannel, GreenChannel)
BRINDLE_BLENDER(blendBlueChannel, BlueChannel)

#undef BRINDLE_BLENDER

// The curve is built before the first channel is formed, whatever the
// parameter says.
uint32_t blendInterpolation(uint32_t source, uint32_t destination, void* parameter) {
  // An unbuilt curve is all zeros and would turn every colour channel of the blended pixel to 0.
  // Once built, it gives 128 for input 255, so two full channels sum to 256 and are capped at 255.
  if (!interpolationCurveReady) buildInterpolationCurve();
  return blendThrough<channel::Interpolation>(source, destination, parameter);
}

}  // namespace brindle
