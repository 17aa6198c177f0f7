// A whole pixel through one channel formula: the blended pixel B (three
// channels by the formula, alpha from the source) and, for a 4-byte source,
// the coverage rule. Shared by the per-pixel blenders and the portable row
// kernel so both run the same code.
#pragma once

#include <cstdint>

#include "engine/blend/channel_formulas.h"
#include "engine/blend/coverage.h"

namespace brindle {
namespace {

// The blended pixel B of `source` over `destination`.
template <class F>
inline uint32_t blendedPixel(uint32_t source, uint32_t destination) {
  uint32_t out = source & 0xFF000000u;
  for (int channel = 0; channel < 3; ++channel) {
    const int shift = channel * 8;
    const int32_t s = static_cast<int32_t>((source >> shift) & 0xFF);
    const int32_t d = static_cast<int32_t>((destination >> shift) & 0xFF);
    int32_t value;
    if constexpr (F::kCopiedChannel >= 0) {
      value = channel == F::kCopiedChannel ? s : d;
    } else {
      value = F::apply(s, d);
    }
    out |= static_cast<uint32_t>(value) << shift;
  }
  return out;
}

// What the mode's blender returns for a 4-byte source.
template <class F>
inline uint32_t blendFourByte(uint32_t source, uint32_t destination) {
  return coverFourByte(blendedPixel<F>(source, destination), destination, source >> 24);
}

}  // namespace
}  // namespace brindle
