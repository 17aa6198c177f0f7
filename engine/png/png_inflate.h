// Fast inflation of the image data: the whole zlib stream in one call.
#pragma once

#include <cstddef>
#include <cstdint>

namespace brindle {

// Inflates the zlib stream at `in` (`length` bytes; what follows the stream's
// end is ignored) into `out`; 0 only when the stream is whole, its Adler-32
// right, and it yields exactly `expected` bytes.
int32_t inflateWhole(const uint8_t* in, size_t length, uint8_t* out, size_t expected);

}  // namespace brindle
