// The 8-bit palette and grey row loop built for AVX-512 VBMI; the caller
// picks it after asking the processor.
#pragma once

#include "engine/png/png_convert.h"

namespace brindle {

// The loop that writes the lookup's pixel (self.lookup, laid out as
// self.planes) for each of `count` 8-bit samples; null where it is not
// built. Runs only on a processor that reports AVX-512 VBMI.
RowConvert indexedRow8Vbmi();

}  // namespace brindle
