// Inflating one deflate block: a stored block, or a Huffman block with the
// fixed code or with codes sent in its header.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/png/inflate/inflate_tables.h"
#include "engine/png/inflate/zlib_inflate.h"

namespace brindle {

enum class BlockOutcome { kDone, kNoRoom, kBroken };

// Inflates the block at the reader into window[pos, capacity), after the
// `pos` bytes already made there (all of them, or 32 KiB at least); `tables`
// is scratch room for a block's own codes. kDone: `pos` has moved past the
// block and `last` tells whether it was the stream's final one. kNoRoom: the
// block makes more than the room left; the reader and the window past `pos`
// are then spoiled. kBroken: the stream is refused, with the reason in
// lastError(). Nothing at or past window + capacity is written.
BlockOutcome inflateBlock(BitReader& reader, BlockTables& tables, uint8_t* window, size_t& pos,
                          size_t capacity, bool& last);

}  // namespace brindle
