// The Paeth row loops of pixels of 1 to 8 bytes, one build per instruction
// set; the caller picks one after asking the processor.
#pragma once

#include <cstdint>

#include "engine/png/png_unfilter.h"

namespace brindle {

// The SSE2 loop for a pixel of `stride` bytes (1, 2, 3, 4, 6 or 8); null for
// another stride or where SSE2 is not built.
UnfilterRow paethRowSse2(int32_t stride);

// The same with AVX2 (blends in one step, twice the lanes to prepare); null
// where AVX2 is not built. Runs only on a processor that reports AVX2.
UnfilterRow paethRowAvx2(int32_t stride);

}  // namespace brindle
