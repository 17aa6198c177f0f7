// Fast inflation of the image data with libdeflate, into a per-thread scratch
// block that is kept between loads of small images so that repeated small
// decodes reuse the same, already touched pages.
#pragma once

#include <cstddef>
#include <cstdint>

namespace brindle {

// Scratch blocks up to this size stay with the thread after a load (one at a
// time); larger ones are returned to the heap at once.
constexpr size_t kPngKeptScratchBytes = 1u << 20;

// A block of at least `size` bytes for the length of one load, or null. Only
// one is handed out per thread at a time.
uint8_t* takePngScratch(size_t size);
// Ends the use of a block from takePngScratch (null is ignored).
void returnPngScratch(uint8_t* block);

// Inflates the zlib stream at `in` (`length` bytes; what follows the stream's
// end is ignored) into `out`; 0 only when the stream is whole, its Adler-32
// right, and it yields exactly `expected` bytes.
int32_t inflateWhole(const uint8_t* in, size_t length, uint8_t* out, size_t expected);

}  // namespace brindle
