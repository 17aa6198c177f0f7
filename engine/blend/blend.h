// The engine's thirty blenders behind drawing modes 8 to 37, the coverage
// rule they share, and the table from drawing mode to blender.
//
// Each blender forms a blended pixel channel by channel (the channel formulas
// live once, in engine/blend/channel_formulas.h, and serve both these
// per-pixel functions and the vectorised row kernels), gives it the source
// alpha and passes it through applyCoverage. The parameter of every engine
// blender but blendKeepDestination refers to one int32_t: the drawn image's
// bytes per pixel.
#pragma once

#include <cstdint>

#include "platform/blit.h"
#include "platform/truth.h"

namespace brindle {

uint32_t blendKeepDestination(uint32_t source, uint32_t destination, void* parameter);
uint32_t blendNormal(uint32_t source, uint32_t destination, void* parameter);
uint32_t blendMultiply(uint32_t source, uint32_t destination, void* parameter);
uint32_t blendScreen(uint32_t source, uint32_t destination, void* parameter);
uint32_t blendDarken(uint32_t source, uint32_t destination, void* parameter);
uint32_t blendLighten(uint32_t source, uint32_t destination, void* parameter);
uint32_t blendDifference(uint32_t source, uint32_t destination, void* parameter);
uint32_t blendExclusion(uint32_t source, uint32_t destination, void* parameter);
uint32_t blendNegation(uint32_t source, uint32_t destination, void* parameter);
uint32_t blendInterpolation(uint32_t source, uint32_t destination, void* parameter);
uint32_t blendLinearLight(uint32_t source, uint32_t destination, void* parameter);
uint32_t blendAverage(uint32_t source, uint32_t destination, void* parameter);
uint32_t blendOverlay(uint32_t source, uint32_t destination, void* parameter);
uint32_t blendHardLight(uint32_t source, uint32_t destination, void* parameter);
uint32_t blendSoftLight(uint32_t source, uint32_t destination, void* parameter);
uint32_t blendColorDodge(uint32_t source, uint32_t destination, void* parameter);
uint32_t blendInverseColorDodge(uint32_t source, uint32_t destination, void* parameter);
uint32_t blendSoftDodge(uint32_t source, uint32_t destination, void* parameter);
uint32_t blendColorBurn(uint32_t source, uint32_t destination, void* parameter);
uint32_t blendInverseColorBurn(uint32_t source, uint32_t destination, void* parameter);
uint32_t blendSoftBurn(uint32_t source, uint32_t destination, void* parameter);
uint32_t blendReflect(uint32_t source, uint32_t destination, void* parameter);
uint32_t blendGlow(uint32_t source, uint32_t destination, void* parameter);
uint32_t blendFreeze(uint32_t source, uint32_t destination, void* parameter);
uint32_t blendHeat(uint32_t source, uint32_t destination, void* parameter);
uint32_t blendAdditive(uint32_t source, uint32_t destination, void* parameter);
uint32_t blendSubtractive(uint32_t source, uint32_t destination, void* parameter);
uint32_t blendRedChannel(uint32_t source, uint32_t destination, void* parameter);
uint32_t blendGreenChannel(uint32_t source, uint32_t destination, void* parameter);
uint32_t blendBlueChannel(uint32_t source, uint32_t destination, void* parameter);

// The coverage rule: for a 4-byte source, alpha 0-25 keeps the destination,
// 255 gives `blended`, anything between mixes the colour channels and takes
// the source alpha. Other sources get `blended` unchanged.
uint32_t applyCoverage(uint32_t blended, uint32_t destination, uint32_t sourceAlpha,
                       int32_t bytesPerPixel);

// 256 entries of roundToInt(64 - 64 cos(pi i / 255)), built by the first
// blendInterpolation call (or the first mode-17 row kernel).
extern uint8_t interpolationCurve[256];
extern Truth interpolationCurveReady;
void buildInterpolationCurve();

// The engine blender of drawing mode 8 to 37; null for any other number.
Blender blenderForMode(int32_t mode);

// A row kernel for drawing mode 8 to 37 from a 4-byte source: the same
// pixels as the mode's blender with a parameter of 4, many at a time, on the
// fastest path this processor offers (engine/blend/blend_kernels.h). The
// kernel reads no context. Null for any other number.
RowKernel blendRowKernel(int32_t mode);

}  // namespace brindle
