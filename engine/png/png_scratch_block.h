// The large blocks of a decode: the one the image data is inflated into when
// it cannot go into the output, which lives only while one decode runs and
// takes huge pages of its own, and the advice that gives a large output
// block huge pages too.
#pragma once

#include <cstddef>
#include <cstdint>

namespace brindle {

// A block of `size` bytes, or null.
uint8_t* allocateScratchBlock(size_t size);
// Gives back a block of allocateScratchBlock with the same `size`; null is
// ignored.
void freeScratchBlock(uint8_t* block, size_t size);
// Asks for huge pages under a large block from malloc that is still to be
// written (the whole 2 MiB pages inside it); nothing for one that malloc
// may have handed out again from its heap.
void adviseLargeBlock(uint8_t* block, size_t size);

}  // namespace brindle
