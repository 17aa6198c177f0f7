// The cosine curve of the interpolation blender, tabulated once so no
// trigonometry runs per pixel, and the pair table the SSE2 row kernels read.
#include <cmath>
#include <cstdint>

#include "engine/blend/blend.h"
#include "engine/blend/interpolation_pairs.h"
#include "engine/geometry/numeric.h"

namespace brindle {

namespace {
constexpr int32_t kCurveEntries = 256;
constexpr double kCurveHeight = 64.0;
constexpr double kPi = 3.14159265358979323846;
}  // namespace

uint8_t interpolationCurve[256] = {};
Truth interpolationCurveReady = kFalse;
uint8_t interpolationPairs[kInterpolationPairCount] = {};

void buildInterpolationCurve() {
  for (int32_t i = 0; i < kCurveEntries; ++i) {
    const double value = kCurveHeight - std::cos(i * kPi / 255.0) * kCurveHeight;
    interpolationCurve[i] = static_cast<uint8_t>(roundToInt(value));
  }
  for (int32_t pair = 0; pair < kInterpolationPairCount; ++pair) {
    const int32_t sum = interpolationCurve[pair >> 8] + interpolationCurve[pair & 0xFF];
    interpolationPairs[pair] = static_cast<uint8_t>(sum > 255 ? 255 : sum);
  }
  interpolationCurveReady = kTrue;
}

}  // namespace brindle
