// The interpolation blender's channel result for every (source, destination)
// pair, derived from the curve whenever the curve is built, so row kernels
// without a fast byte shuffle need one lookup per channel instead of two and
// a clamp.
#pragma once

#include <cstdint>

namespace brindle {

constexpr int32_t kInterpolationPairCount = 256 * 256;

// Entry (s << 8 | d) is min(interpolationCurve[s] + interpolationCurve[d], 255).
extern uint8_t interpolationPairs[kInterpolationPairCount];

}  // namespace brindle
