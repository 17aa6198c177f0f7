// The 8-bit RGB row loop (no colour key) built for AVX2; the caller picks it
// after asking the processor.
#pragma once

#include "engine/png/png_convert.h"

namespace brindle {

// The loop for red first (target 3) or blue first (targets 1 and 2); null
// where it is not built. Runs only on a processor that reports AVX2.
RowConvert rgb8RowAvx2(bool redFirst);

}  // namespace brindle
