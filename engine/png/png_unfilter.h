// Reversing the five PNG row filters: the byte-by-byte rule and the row loops
// specialised per filter type and pixel stride that decoding uses.
#pragma once

#include <cstddef>
#include <cstdint>

namespace brindle {

constexpr int32_t kPngFilterTypeCount = 5;

// Reverses the filter of the byte at `p` in place. `column` is the byte's index
// after the filter byte, `row` the row's index within its pass; the row above
// lies `rowBytes` earlier. Non-zero for an unknown filter type (byte unchanged).
int32_t unfilterByte(uint8_t* p, int32_t filterType, uint32_t column, uint32_t row,
                     uint32_t rowBytes, int32_t stride);

// Reverses one filter over a row of `length` bytes in place; `above` is the
// unfiltered row before it (all zeros for the first row of a pass).
using UnfilterRow = void (*)(uint8_t* row, const uint8_t* above, size_t length);

// The row loops of filter types 0..4 for a pixel stride of 1, 2, 3, 4, 6 or 8.
const UnfilterRow* unfilterRowsForStride(int32_t stride);

// Reverses Average over two consecutive rows of `length` bytes in place:
// `first` against `above`, then `second` against `first` as unfiltered; the
// same bytes as the Average row loop run on each in turn, faster.
using UnfilterTwoRows = void (*)(uint8_t* first, uint8_t* second, const uint8_t* above,
                                 size_t length);

// That loop for a pixel stride of 1, 2, 3, 4, 6 or 8; null for another.
UnfilterTwoRows averageTwoRowsForStride(int32_t stride);

}  // namespace brindle
