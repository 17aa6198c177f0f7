// The block the image data of an interlaced image is inflated into: it lives
// only while one decode runs, and a large one takes huge pages of its own.
#pragma once

#include <cstddef>
#include <cstdint>

namespace brindle {

// A block of `size` bytes, or null.
uint8_t* allocateScratchBlock(size_t size);
// Gives back a block of allocateScratchBlock with the same `size`; null is
// ignored.
void freeScratchBlock(uint8_t* block, size_t size);

}  // namespace brindle
