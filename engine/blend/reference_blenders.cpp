// The literal blenders: each formula as stated, in wide signed integers or
// doubles, clamped where stated.
#include "engine/blend/reference_blenders.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "engine/blend/blend.h"

namespace brindle {

namespace {

// Computes every blend mode by direct arithmetic selected by mode number, separately from the
// formula templates. A lookup by mode yields a referenceBlend instantiation, which splits the
// pixels, sends three channels through channelOf and hands the result to the coverage rule. The
// interpolation curve is the one piece of state shared with the fast blenders.
constexpr double kAlphaScale = 255.0;
constexpr double kCoverageThreshold = 0.1;
constexpr double kFullCoverage = 1.0;

int64_t clampByte(int64_t v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }

// For channel values the power is at most 65025, exact in a double; returning an integer keeps the
// callers' divisions truncating.
int64_t square(int64_t v) { return static_cast<int64_t>(std::pow(static_cast<double>(v), 2.0)); }

// The nearest integer to q, or 255 when q is above 255.
int64_t dodge(double q) { return q > 255.0 ? 255 : static_cast<int64_t>(std::nearbyint(q)); }

int64_t overlayFormula(bool lowHalf, int64_t s, int64_t d) {
  return lowHalf ? (d * s + 1) / 128 : 255 - ((255 - d) * (255 - s) + 1) / 128;
}

// Expects s and d from 0 to 255, which keeps every divisor at least 1 and the curve indices in
// range. Signed 64-bit values let a difference go below zero before it is clamped.
int64_t channelOf(int32_t mode, int32_t channel, int64_t s, int64_t d) {
  switch (mode) {
    case 9:
      return s;
    case 10:
      return (s * d + 1) / 256;
    case 11:
      return 255 - ((255 - s) * (255 - d) + 1) / 256;
    case 12:
      return s < d ? s : d;
    case 13:
      return s > d ? s : d;
    case 14:
      return std::llabs(d - s);
    case 15:
      return s + d - (s * d + 1) / 128;
    case 16:
      // For s = 200 and d = 100 the inner value is -45, so the result is 210.
      return 255 - std::llabs(255 - d - s);
    case 17:
      if (!interpolationCurveReady) buildInterpolationCurve();
      return clampByte(int64_t{interpolationCurve[s]} + interpolationCurve[d]);
    case 18:
      return clampByte(d + 2 * s - 256);
    case 19:
      return (s + d + 1) / 2;
    case 20:
      return overlayFormula(d < 128, s, d);
    case 21:
      return overlayFormula(s < 128, s, d);
    case 22: {
      const int64_t m = (s * d + 1) / 256;
      const int64_t k = 256 - ((255 - d) * (255 - s) + 1) / 256;
      // For s = 255 and d = 128, m is 127 and k is 256, so the result is 127 + 16512 / 256 = 191.
      return m + (d * (k - m)) / 256;
    }
    case 23:
      // The quotient is never exactly halfway between integers: that needs 512·d to be an odd
      // multiple of 256 - s, which is at most 256. The tie rule of nearbyint therefore has no
      // effect.
      return dodge(static_cast<double>(d) * 256.0 / static_cast<double>(256 - s));
    case 24:
      return dodge(static_cast<double>(s) * 256.0 / static_cast<double>(256 - d));
    case 25:
      // No clamp is needed: the low half stays at or below 127 and the high half at or above 128.
      // With s = 200, d = 55 gives 7040 / 56 = 125, while d = 56 gives 255 - 7040 / 57 = 132.
      return d + s < 256 ? (d * 128) / (256 - s) : 255 - ((255 - s) * 128) / (d + 1);
    case 26:
      return clampByte(255 - ((255 - d) * 256) / (s + 1));
    case 27:
      return clampByte(255 - ((255 - s) * 256) / (d + 1));
    case 28:
      return d + s < 256 ? (s * 128) / (256 - d) : 255 - ((255 - d) * 128) / (s + 1);
    case 29:
      return clampByte(square(d) / (256 - s));
    case 30:
      return clampByte(square(s) / (256 - d));
    case 31:
      return clampByte(255 - square(255 - d) / (s + 1));
    case 32:
      return clampByte(255 - square(255 - s) / (d + 1));
    case 33:
      return clampByte(s + d);
    case 34:
      return clampByte(s + d - 256);
    case 35:
      return channel == 2 ? s : d;
    case 36:
      return channel == 1 ? s : d;
    case 37:
      return channel == 0 ? s : d;
  }
  return d;
}

template <int32_t kMode>
uint32_t referenceBlend(uint32_t source, uint32_t destination, void* parameter) {
  // Mode 8 returns before the parameter is read, so it works with a null one.
  if constexpr (kMode == 8) {
    (void)parameter;
    return destination;
  } else {
    uint32_t blended = source & 0xFF000000u;
    for (int32_t channel = 0; channel < 3; ++channel) {
      const int32_t shift = channel * 8;
      const int32_t s = static_cast<int32_t>((source >> shift) & 0xFF);
      const int32_t d = static_cast<int32_t>((destination >> shift) & 0xFF);
      blended |= static_cast<uint32_t>(referenceChannel(kMode, channel, s, d)) << shift;
    }
    return referenceApplyCoverage(blended, destination, source >> 24,
                                  *static_cast<const int32_t*>(parameter));
  }
}

template <int32_t... kModes>
struct ReferenceTable {
  // The mode list must stay ascending without gaps from 8, because the lookup indexes by mode - 8.
  static constexpr Blender kBlenders[] = {&referenceBlend<kModes>...};
};

using ReferenceBlenders =
    ReferenceTable<8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28,
                   29, 30, 31, 32, 33, 34, 35, 36, 37>;

}  // namespace

int32_t referenceChannel(int32_t mode, int32_t channel, int32_t s, int32_t d) {
  return static_cast<int32_t>(channelOf(mode, channel, s, d));
}

uint32_t referenceApplyCoverage(uint32_t blended, uint32_t destination, uint32_t sourceAlpha,
                                int32_t bytesPerPixel) {
  if (bytesPerPixel != 4) return blended;
  const float c = static_cast<float>(sourceAlpha / kAlphaScale);
  // Alpha 25 gives about 0.098 and keeps the destination; 26 gives about 0.102 and is mixed.
  if (c < kCoverageThreshold) return destination;
  if (c >= kFullCoverage) return blended;
  uint32_t out = sourceAlpha << 24;
  for (int32_t shift = 0; shift < 24; shift += 8) {
    const double dst = static_cast<double>((destination >> shift) & 0xFF);
    const double blend = static_cast<double>((blended >> shift) & 0xFF);
    // At alpha 51, c is about 0.2, so destination 100 and blend 200 mix to 120.
    const double mixed = (1.0 - c) * dst + c * blend;
    out |= static_cast<uint32_t>(std::nearbyint(mixed)) << shift;
  }
  return out;
}

Blender referenceBlenderForMode(int32_t mode) {
  if (mode < 8 || mode > 37) return nullptr;
  return ReferenceBlenders::kBlenders[mode - 8];
}

}  // namespace brindle
