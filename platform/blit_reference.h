// The per-pixel rules of the block transfer, written plainly, one pixel at a
// time. The vector kernels must match these bit for bit; tests and
// benchmarks use them as the oracle.
#pragma once

#include <cstdint>

#include "platform/blit.h"

namespace brindle {

// The new destination pixel for 4-byte source s over destination d in
// `mode` (copy to add; `alpha` is the add mode's factor, 0 to 255). Custom
// mode and unknown modes give d.
uint32_t referenceBlitPixel(BlitMode mode, uint32_t s, uint32_t d, int32_t alpha);

// d with its alpha byte replaced by the 1-byte source value s.
uint32_t referenceAlphaBytePixel(uint8_t s, uint32_t d);

// One row of `count` 4-byte pixels in `mode`, left to right; custom mode calls
// `blender` once per pixel.
void referenceBlitRow(BlitMode mode, uint32_t* destination, const uint32_t* source,
                      int32_t count, int32_t alpha, Blender blender, void* parameter);

}  // namespace brindle
