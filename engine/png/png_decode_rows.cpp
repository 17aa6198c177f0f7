// Row decoding. Interlaced data inflated whole is walked band by band of
// output rows rather than pass by pass; every output pixel belongs to one
// pass, so the order changes nothing but where the memory traffic goes.
#include "engine/png/png_decode_rows.h"

#include <cstring>

#include "platform/last_error.h"

namespace brindle {

namespace {

// Output rows are written in bands of one height of the pass pattern, each
// band by all seven passes before the next, so that its rows stay in cache
// while every pass fills in its pixels; pass by pass, each would sweep the
// whole output (twice its size in traffic at 4K). Taller bands measured no
// better.
constexpr uint32_t kInterlaceBandRows = 8;

}  // namespace

uint32_t passPixels(const PngDecoder& d, const PngPass& p) {
  const uint32_t width = static_cast<uint32_t>(d.width);
  if (width <= static_cast<uint32_t>(p.startColumn)) return 0;
  return (width + p.columnStep - p.startColumn - 1) / p.columnStep;
}

namespace {

// Converts the unfiltered row at `row` and writes its pixels to output row y.
void convertRow(const RowSink& sink, const PngPass& p, uint32_t pixels, const uint8_t* row,
                uint32_t y) {
  clearRowPadding(sink.output, sink.target, sink.decoder, y);
  uint8_t* out = outputRow(sink.output, sink.target, sink.decoder, y) +
                 static_cast<size_t>(p.startColumn) * 4;
  // A pass that takes every column (the last one, half the image) converts
  // straight into the output row.
  if (p.columnStep == 1) {
    sink.converter.convert(sink.converter, row, out, pixels);
    return;
  }
  sink.converter.convert(sink.converter, row, sink.scratch, pixels);
  const size_t step = static_cast<size_t>(p.columnStep) * 4;
  for (uint32_t i = 0; i < pixels; ++i, out += step) std::memcpy(out, sink.scratch + 4 * i, 4);
}

bool knownFilter(const uint8_t* filtered, uint32_t y) {
  if (filtered[0] < kPngFilterTypeCount) return true;
  setLastError("PNG: unknown filter type %d in row %u", filtered[0], y);
  return false;
}

}  // namespace

bool decodeRow(const RowSink& sink, const PngPass& p, uint32_t pixels, uint8_t* filtered,
               const uint8_t* above, size_t rowBytes, uint32_t y) {
  if (!knownFilter(filtered, y)) return false;
  sink.unfilter[filtered[0]](filtered + 1, above, rowBytes - 1);
  convertRow(sink, p, pixels, filtered + 1, y);
  return true;
}

uint32_t decodeRowOrPair(const RowSink& sink, const PngPass& p, uint32_t pixels,
                         uint8_t* filtered, const uint8_t* above, size_t rowBytes, uint32_t y,
                         bool nextFollows) {
  constexpr uint8_t kAverage = 3;
  uint8_t* next = filtered + rowBytes;
  if (!nextFollows || filtered[0] != kAverage || next[0] != kAverage) {
    return decodeRow(sink, p, pixels, filtered, above, rowBytes, y) ? 1 : 0;
  }
  sink.averageTwoRows(filtered + 1, next + 1, above, rowBytes - 1);
  convertRow(sink, p, pixels, filtered + 1, y);
  convertRow(sink, p, pixels, next + 1, y + static_cast<uint32_t>(p.rowStep));
  return 2;
}

bool decodeInterlacedBands(const RowSink& sink, uint8_t* data, const uint8_t* zeros) {
  const PngDecoder& d = sink.decoder;
  struct Cursor {
    uint8_t* next;  // the pass's next row, filter byte first
    size_t rowBytes;
    uint64_t row, rows;
    uint32_t pixels;
  };
  Cursor cursors[7];
  for (int32_t pass = 1; pass <= 7; ++pass) {
    Cursor& c = cursors[pass - 1];
    c.next = data;
    c.rowBytes = static_cast<size_t>(passRowBytes(d, pass));
    c.row = 0;
    c.rows = passRowCount(d, pass);
    c.pixels = passPixels(d, kAdam7Passes[pass - 1]);
    data += c.rowBytes * c.rows;
  }
  const uint64_t height = static_cast<uint32_t>(d.height);
  for (uint64_t bandEnd = kInterlaceBandRows;; bandEnd += kInterlaceBandRows) {
    for (int32_t pass = 1; pass <= 7; ++pass) {
      Cursor& c = cursors[pass - 1];
      const PngPass& p = kAdam7Passes[pass - 1];
      while (c.row < c.rows) {
        const uint64_t y =
            static_cast<uint64_t>(p.startRow) + c.row * static_cast<uint64_t>(p.rowStep);
        if (y >= bandEnd) break;
        // The previous row of the same pass lies just before this one; the
        // next is taken with it while it lies in the band too.
        const uint8_t* above = c.row ? c.next + 1 - c.rowBytes : zeros + 1;
        const bool nextFollows = c.row + 1 < c.rows && y + static_cast<uint64_t>(p.rowStep) < bandEnd;
        const uint32_t done = decodeRowOrPair(sink, p, c.pixels, c.next, above, c.rowBytes,
                                              static_cast<uint32_t>(y), nextFollows);
        if (done == 0) return false;
        c.row += done;
        c.next += done * c.rowBytes;
      }
    }
    if (bandEnd >= height) return true;
  }
}

}  // namespace brindle
