// Decoding rows: one filtered row into output pixels, and the walk over the
// rows of all seven passes of interlaced data inflated whole.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/png/png_convert.h"
#include "engine/png/png_decoder.h"
#include "engine/png/png_unfilter.h"

namespace brindle {

// Pixels in one row of a pass.
uint32_t passPixels(const PngDecoder& decoder, const PngPass& pass);

// What turning one unfiltered row into output pixels needs.
struct RowSink {
  const PngDecoder& decoder;
  int32_t target;
  uint8_t* output;
  const RowConverter& converter;
  const UnfilterRow* unfilter;
  UnfilterTwoRows averageTwoRows;
  uint8_t* scratch;  // one converted row of an interlaced pass
};

// Unfilters the row at `filtered` (its filter byte first) in place against
// `above`, converts it and writes its pixels to output row y; false for an
// unknown filter type.
bool decodeRow(const RowSink& sink, const PngPass& pass, uint32_t pixels, uint8_t* filtered,
               const uint8_t* above, size_t rowBytes, uint32_t y);

// The same, and when `nextFollows` (the pass's next row lies just after this
// one) and both rows are Average-filtered, the next row with it, at output
// row y + the pass's row step. The number of rows decoded, 0 for an unknown
// filter type.
uint32_t decodeRowOrPair(const RowSink& sink, const PngPass& pass, uint32_t pixels,
                         uint8_t* filtered, const uint8_t* above, size_t rowBytes, uint32_t y,
                         bool nextFollows);

// Decodes every row of the seven passes from the whole inflated data at
// `data`; `zeros` is a row of zeros as long as the longest. False at the
// first unknown filter type met.
bool decodeInterlacedBands(const RowSink& sink, uint8_t* data, const uint8_t* zeros);

}  // namespace brindle
