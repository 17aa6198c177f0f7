// Row operations on 8-bit coverage: combining glyphs by the larger coverage,
// finding the inked span of a row and turning coverage into pixels of one
// colour. Vectorised with SSE2 where the build has it, bit-exact with the
// plain loops (coverage_rows_test).
#pragma once

#include <cstddef>
#include <cstdint>

namespace brindle {

// destination[i] = max(destination[i], source[i]) for `count` bytes.
void maxCoverageRow(uint8_t* destination, const uint8_t* source, int32_t count);

// Pixels of `colour` with alpha = colour's alpha x coverage / 255 rounded
// to nearest, for `count` coverage bytes.
void colourCoverageRow(uint32_t* destination, const uint8_t* coverage, int32_t count,
                       uint32_t colour);

// The plain rule of colourCoverageRow for one pixel.
inline uint32_t colourCoveragePixel(uint8_t coverage, uint32_t colour) {
  const uint32_t alpha = ((colour >> 24) * coverage * 2 + 255) / 510;
  return (colour & 0x00FFFFFFu) | (alpha << 24);
}

}  // namespace brindle
