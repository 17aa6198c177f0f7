// Huge pages for a large output block, which glibc maps afresh for every
// decode: without them it faults 4 KiB at a time as the decode writes it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace brindle {

// Asks for huge pages under a large block from malloc that is still to be
// written (the whole 2 MiB pages inside it); nothing for one that malloc
// may have handed out again from its heap.
void adviseLargeBlock(uint8_t* block, size_t size);

}  // namespace brindle
