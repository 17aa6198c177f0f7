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

bool decodeRow(const RowSink& sink, const PngPass& p, uint32_t pixels, uint8_t* filtered,
               const uint8_t* above, size_t rowBytes, uint32_t y) {
  if (filtered[0] >= kPngFilterTypeCount) {
    setLastError("PNG: unknown filter type %d in row %u", filtered[0], y);
    return false;
  }
  uint8_t* row = filtered + 1;
  sink.unfilter[filtered[0]](row, above, rowBytes - 1);
  clearRowPadding(sink.output, sink.target, sink.decoder, y);
  uint8_t* out = outputRow(sink.output, sink.target, sink.decoder, y) +
                 static_cast<size_t>(p.startColumn) * 4;
  // A pass that takes every column (the last one, half the image) converts
  // straight into the output row.
  if (p.columnStep == 1) {
    sink.converter.convert(sink.converter, row, out, pixels);
    return true;
  }
  sink.converter.convert(sink.converter, row, sink.scratch, pixels);
  const size_t step = static_cast<size_t>(p.columnStep) * 4;
  for (uint32_t i = 0; i < pixels; ++i, out += step) std::memcpy(out, sink.scratch + 4 * i, 4);
  return true;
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
      for (; c.row < c.rows; ++c.row, c.next += c.rowBytes) {
        const uint64_t y =
            static_cast<uint64_t>(p.startRow) + c.row * static_cast<uint64_t>(p.rowStep);
        if (y >= bandEnd) break;
        // The previous row of the same pass lies just before this one.
        const uint8_t* above = c.row ? c.next + 1 - c.rowBytes : zeros + 1;
        if (!decodeRow(sink, p, c.pixels, c.next, above, c.rowBytes, static_cast<uint32_t>(y)))
          return false;
      }
    }
    if (bandEnd >= height) return true;
  }
}

}  // namespace brindle
