// The coverage rule in integers, shared by the per-pixel blenders and the
// portable row kernel.
//
// Alpha 0 to 25 is exactly the range where a / 255 stored in single precision
// is below 0.1; the mix (1 - c)·dst + c·blend never lands on a half, so
// rounding it equals (dst·(255 - a) + blend·a + 127) div 255.
//
// The functions have internal linkage for the same reason as the channel
// formulas: this header reaches translation units built for other processors.
#pragma once

#include <cstdint>

namespace brindle {

// Highest source alpha that leaves the destination untouched.
constexpr uint32_t kCoverageKeepMaxAlpha = 25;
constexpr uint32_t kFullAlpha = 255;
constexpr int32_t kCoverageBytesPerPixel = 4;

namespace {

// One colour channel of the mix of `blended` over `destination` at alpha a
// (26 to 254).
inline uint32_t mixChannel(uint32_t destination, uint32_t blended, uint32_t a) {
  return (destination * (255 - a) + blended * a + 127) / 255;
}

// The coverage rule for a 4-byte source; `blended` carries alpha a.
inline uint32_t coverFourByte(uint32_t blended, uint32_t destination, uint32_t a) {
  if (a <= kCoverageKeepMaxAlpha) return destination;
  if (a >= kFullAlpha) return blended;
  uint32_t out = a << 24;
  for (int shift = 0; shift < 24; shift += 8) {
    out |= mixChannel((destination >> shift) & 0xFF, (blended >> shift) & 0xFF, a) << shift;
  }
  return out;
}

}  // namespace
}  // namespace brindle
