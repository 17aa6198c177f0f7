// Encoding pixels as PNG: choose the layout, pack and filter the rows a strip
// at a time, deflate each strip straight into IDAT chunks of the output
// block, frame the chunks.
#include "engine/png/png_write.h"

#include <zlib.h>

#include <cstdlib>
#include <cstring>

#include "engine/png/png_write_filter.h"
#include "engine/png/png_write_layout.h"
#include "platform/last_error.h"

namespace brindle {

namespace {

constexpr uint8_t kSignature[8] = {137, 80, 78, 71, 13, 10, 26, 10};
// Data bytes per IDAT chunk; the last one holds the rest.
constexpr size_t kIdatChunkBytes = size_t{1} << 20;
// Filtered rows are handed to zlib in strips of about this many bytes, small
// enough to stay in cache while zlib reads them.
constexpr size_t kStripBytes = size_t{128} << 10;
constexpr size_t kChunkOverhead = 12;  // length, type, CRC

void putBigEndian32(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v >> 24);
  p[1] = static_cast<uint8_t>(v >> 16);
  p[2] = static_cast<uint8_t>(v >> 8);
  p[3] = static_cast<uint8_t>(v);
}

// The output block, filled front to back within a capacity fixed up front.
struct Output {
  uint8_t* bytes = nullptr;
  size_t used = 0;
  size_t capacity = 0;
};

// Writes a whole chunk of `length` data bytes.
void putChunk(Output& out, const char* type, const uint8_t* data, size_t length) {
  uint8_t* p = out.bytes + out.used;
  putBigEndian32(p, static_cast<uint32_t>(length));
  std::memcpy(p + 4, type, 4);
  if (length) std::memcpy(p + 8, data, length);
  const uLong crc = crc32(0, p + 4, static_cast<uInt>(length + 4));
  putBigEndian32(p + 8 + length, static_cast<uint32_t>(crc));
  out.used += length + kChunkOverhead;
}

void putHeader(Output& out, const PngLayout& layout, int32_t width, int32_t height) {
  uint8_t data[13];
  putBigEndian32(data, static_cast<uint32_t>(width));
  putBigEndian32(data + 4, static_cast<uint32_t>(height));
  data[8] = layout.bitDepth;
  data[9] = layout.colourType;
  data[10] = data[11] = data[12] = 0;  // deflate, adaptive filters, no interlace
  putChunk(out, "IHDR", data, sizeof data);
}

void putPalette(Output& out, const PngLayout& layout) {
  uint8_t colours[3 * kPngMaxPaletteEntries];
  uint8_t alphas[kPngMaxPaletteEntries];
  for (int32_t i = 0; i < layout.paletteCount; ++i) {
    const uint32_t v = layout.palette[i];
    colours[3 * i] = static_cast<uint8_t>(v >> 16);
    colours[3 * i + 1] = static_cast<uint8_t>(v >> 8);
    colours[3 * i + 2] = static_cast<uint8_t>(v);
    alphas[i] = static_cast<uint8_t>(v >> 24);
  }
  putChunk(out, "PLTE", colours, 3 * static_cast<size_t>(layout.paletteCount));
  if (layout.translucentCount)
    putChunk(out, "tRNS", alphas, static_cast<size_t>(layout.translucentCount));
}

// Deflates into IDAT chunks of kIdatChunkBytes: zlib writes straight into the
// open chunk's data, which is closed (length and CRC) when full and at the end.
struct IdatWriter {
  z_stream stream{};
  Output* out = nullptr;
  size_t chunkStart = 0;  // offset of the open chunk's length field

  size_t chunkRoom = 0;   // data bytes the open chunk may take

  // False when the block has no room left for another chunk and IEND.
  bool openChunk() {
    chunkStart = out->used;
    const size_t reserve = 2 * kChunkOverhead;
    const size_t room = out->capacity - out->used > reserve ? out->capacity - out->used - reserve : 0;
    chunkRoom = room < kIdatChunkBytes ? room : kIdatChunkBytes;
    stream.next_out = out->bytes + chunkStart + 8;
    stream.avail_out = static_cast<uInt>(chunkRoom);
    return chunkRoom > 0;
  }
  void closeChunk() {
    const size_t length = chunkRoom - stream.avail_out;
    uint8_t* p = out->bytes + chunkStart;
    putBigEndian32(p, static_cast<uint32_t>(length));
    std::memcpy(p + 4, "IDAT", 4);
    putBigEndian32(p + 8 + length, static_cast<uint32_t>(crc32(0, p + 4, static_cast<uInt>(length + 4))));
    out->used = chunkStart + length + kChunkOverhead;
  }
  // Hands `length` bytes to zlib (all of them, or the end with `flush`
  // Z_FINISH); false when zlib fails.
  bool deflateBytes(uint8_t* data, size_t length, int flush) {
    stream.next_in = data;
    stream.avail_in = static_cast<uInt>(length);
    for (;;) {
      const int result = deflate(&stream, flush);
      if (result == Z_STREAM_END) return true;
      if (result != Z_OK && result != Z_BUF_ERROR) return false;
      if (stream.avail_out == 0) {
        closeChunk();
        if (!openChunk()) return false;
        continue;
      }
      if (flush != Z_FINISH && stream.avail_in == 0) return true;
      if (result == Z_BUF_ERROR) return false;  // no progress with room left
    }
  }
};

// The smallest window that holds `size` bytes, as libpng picks it: less
// memory to set up for small pictures, the same output.
int windowBitsFor(uint64_t size) {
  int bits = 15;
  while (bits > 9 && (uint64_t{1} << (bits - 1)) >= size + 262) --bits;
  return bits;
}

struct Scratch {
  uint8_t* block = nullptr;
  ~Scratch() { std::free(block); }
};

}  // namespace

Truth encodePng(const uint8_t* rows, int32_t width, int32_t height, int32_t pitch, int32_t level,
                uint8_t*& bytes, size_t& size) {
  bytes = nullptr;
  size = 0;
  if (!rows || width < 1 || height < 1) {
    setLastError("PNG: no pixels to save (%dx%d)", width, height);
    return kFalse;
  }
  if (level < kPngLevelDefault || level > kPngLevelMax) {
    setLastError("PNG: zlib level %d is not -1 or 0 to 9", level);
    return kFalse;
  }
  if (static_cast<int64_t>(pitch) < static_cast<int64_t>(width) * 4) {
    setLastError("PNG: row pitch %d is below %d pixels", pitch, width);
    return kFalse;
  }

  PngLayout* layout = static_cast<PngLayout*>(std::malloc(sizeof(PngLayout)));
  if (!layout) {
    setLastError("PNG: out of memory saving %dx%d", width, height);
    return kFalse;
  }
  // Pixel indices, should the picture fit a palette: one byte per pixel,
  // pages touched only as far as the palette holds.
  Scratch indices;
  indices.block = static_cast<uint8_t*>(
      std::malloc(static_cast<size_t>(width) * static_cast<size_t>(height)));
  choosePngLayout(*layout, rows, width, height, pitch, indices.block);
  const size_t rowBytes = layoutRowBytes(*layout, width);
  const size_t stride = static_cast<size_t>(layoutStride(*layout));
  const bool filtered = layout->colourType != kPngColourPalette && level != 0;
  const uint64_t rawBytes = static_cast<uint64_t>(height) * (rowBytes + 1);

  IdatWriter idat;
  const int strategy = filtered ? Z_FILTERED : Z_DEFAULT_STRATEGY;
  if (deflateInit2(&idat.stream, level, Z_DEFLATED, windowBitsFor(rawBytes), 8, strategy) != Z_OK) {
    setLastError("PNG: zlib cannot start (out of memory?)");
    std::free(layout);
    return kFalse;
  }
  const uint64_t zlibBound = deflateBound(&idat.stream, static_cast<uLong>(rawBytes));
  const uint64_t capacity = sizeof kSignature + 25 + (12 + 3 * 256) + (12 + 256) + 12 +
                            zlibBound + (zlibBound / kIdatChunkBytes + 2) * kChunkOverhead;
  // One scratch block: a strip of filtered rows, then two padded raw rows.
  const size_t paddedRow = kFilterRowPadding + ((rowBytes + 31) & ~size_t{31});
  const size_t stripRows = rowBytes + 1 >= kStripBytes ? 1 : kStripBytes / (rowBytes + 1);
  const size_t stripBytes = stripRows * (rowBytes + 1);
  Scratch scratch;
  Output out;
  if (capacity <= SIZE_MAX) {
    out.capacity = static_cast<size_t>(capacity);
    out.bytes = static_cast<uint8_t*>(std::malloc(out.capacity));
  }
  scratch.block = static_cast<uint8_t*>(std::malloc(stripBytes + (filtered ? 2 * paddedRow : 0)));
  bool ok = out.bytes && scratch.block;
  if (ok) {
    std::memcpy(out.bytes, kSignature, sizeof kSignature);
    out.used = sizeof kSignature;
    putHeader(out, *layout, width, height);
    if (layout->colourType == kPngColourPalette) putPalette(out, *layout);
    idat.out = &out;
    ok = idat.openChunk();

    uint8_t* strip = scratch.block;
    uint8_t* current = strip + stripBytes + kFilterRowPadding;
    uint8_t* above = current + paddedRow;
    if (filtered) std::memset(strip + stripBytes, 0, 2 * paddedRow);
    const FilterChooser choose = bestFilterChooser();
    size_t inStrip = 0;
    for (int32_t y = 0; y < height && ok; ++y) {
      const uint8_t* pixels = rows + static_cast<ptrdiff_t>(y) * pitch;
      uint8_t* line = strip + inStrip * (rowBytes + 1);
      if (filtered) {
        packRow(*layout, pixels, width, current);
        line[0] = static_cast<uint8_t>(
            choose(current, above, rowBytes, static_cast<int32_t>(stride), line + 1));
        uint8_t* swap = current;
        current = above;
        above = swap;
      } else {
        line[0] = 0;
        if (layout->colourType == kPngColourPalette && indices.block)
          packIndexRow(*layout, indices.block + static_cast<size_t>(y) * width, width, line + 1);
        else
          packRow(*layout, pixels, width, line + 1);
      }
      if (++inStrip == stripRows) {
        ok = idat.deflateBytes(strip, stripBytes, Z_NO_FLUSH);
        inStrip = 0;
      }
    }
    ok = ok && idat.deflateBytes(strip, inStrip * (rowBytes + 1), Z_FINISH);
    if (ok) {
      idat.closeChunk();
      putChunk(out, "IEND", nullptr, 0);
    }
  }
  deflateEnd(&idat.stream);
  std::free(layout);
  if (!ok) {
    // Only memory can run short here: the block holds zlib's bound.
    setLastError("PNG: out of memory saving %dx%d", width, height);
    std::free(out.bytes);
    return kFalse;
  }
  // Give back the unused tail of the bound; keep the block if that fails.
  uint8_t* trimmed = static_cast<uint8_t*>(std::realloc(out.bytes, out.used));
  bytes = trimmed ? trimmed : out.bytes;
  size = out.used;
  return kTrue;
}

}  // namespace brindle
