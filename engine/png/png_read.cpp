// The reading sequence of a load and the header: IHDR, its rules and the
// sizes it implies (row bytes per pass, expected data size, pixel stride).
#include <cstring>

#include "engine/png/png_decoder.h"
#include "platform/last_error.h"

namespace brindle {

// Passes 1 to 7 as start column, start row, column step and row step. Callers number passes from
// 1, hence `pass - 1` when indexing.
const PngPass kAdam7Passes[7] = {
    {0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
    {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2},
};
const PngPass kSinglePass = {0, 0, 1, 1};

namespace {

uint32_t readBigEndian32(const uint8_t* p) {
  return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
         (static_cast<uint32_t>(p[2]) << 8) | static_cast<uint32_t>(p[3]);
}

// Samples per pixel of a colour type.
uint32_t channelCount(uint8_t colourType) {
  // Types 0 and 3 take the default, a palette pixel being a single index. An unknown type would
  // too, but validateHeader rejects it first.
  switch (colourType) {
    case 2: return 3;
    case 4: return 2;
    case 6: return 4;
    default: return 1;
  }
}

// a * b, or the largest value when the product does not fit: no size the
// reader accepts comes near it.
uint64_t multiplySaturated(uint64_t a, uint64_t b) {
  // Dividing finds the overflow without causing it; a zero `a` must skip the division.
  if (a != 0 && b > UINT64_MAX / a) return UINT64_MAX;
  return a * b;
}

}  // namespace

// Success shows only in `ready`, set here as the last step, so the caller passes a decoder with it
// cleared, as loadPngMemory does. The first failing step ends the sequence. Order matters: the
// header comes from the chunks walked before it, and the stride, palette and transparency steps
// need the colour type it stores.
void readPng(PngDecoder& decoder) {
  decoder.position = 0;
  if (checkSignature(decoder.input) != 0) {
    setLastError("PNG: no PNG signature (not a PNG)");
    return;
  }
  decoder.position = kPngSignatureLength;
  if (walkChunks(decoder) != 0) return;
  if (readHeader(decoder) != 0) return;
  if (collectImageData(decoder) != 0) return;
  if (inflateImageData(decoder) != 0) return;
  decoder.pixelStride = computePixelStride(decoder);
  if (decoder.colourType == 3 && readPalette(decoder) != 0) return;
  if (readTransparency(decoder) != 0) return;
  decoder.ready = -1;
}

int32_t readHeader(PngDecoder& decoder) {
  // Only index 0 will do, so a missing IHDR (negative index) and one that comes later both fail
  // here.
  if (findChunk(decoder, "IHDR", 0) != 0) {
    char name[5];
    printableChunkType(decoder.chunks[0].type, name);
    setLastError("PNG: the first chunk is %s, not IHDR", name);
    return 1;
  }
  const PngChunk& chunk = decoder.chunks[0];
  // The reads below go up to data[12], so the length is settled first.
  if (chunk.length != kPngHeaderLength) {
    setLastError("PNG: IHDR holds %u bytes, not 13", chunk.length);
    return 1;
  }
  const uint32_t width = readBigEndian32(chunk.data);
  const uint32_t height = readBigEndian32(chunk.data + 4);
  // A size of 2^31 or more turns negative here; the check after validateHeader uses the unsigned
  // copies and so still catches it.
  decoder.width = static_cast<int32_t>(width);
  decoder.height = static_cast<int32_t>(height);
  decoder.bitDepth = chunk.data[8];
  decoder.colourType = chunk.data[9];
  decoder.compressionMethod = chunk.data[10];
  decoder.filterMethod = chunk.data[11];
  decoder.interlaceMethod = chunk.data[12];
  if (!validateHeader(decoder)) return 1;
  // Sizes of 2^31 and above do not fit the signed fields.
  if (width > kPngMaxBlockSize || height > kPngMaxBlockSize) {
    setLastError("PNG: %ux%u is too large", width, height);
    return 1;
  }
  return 0;
}

// Returns -1 for a valid header and 0 for a bad one, the reverse of readHeader's convention. The
// size arithmetic relies on these rules: depths below 8 pass only for types 0 and 3, which have
// one channel.
int32_t validateHeader(const PngDecoder& decoder) {
  if (decoder.width == 0 || decoder.height == 0) {
    setLastError("PNG: the image is %ux%u", static_cast<uint32_t>(decoder.width),
                 static_cast<uint32_t>(decoder.height));
    return 0;
  }
  const uint8_t depth = decoder.bitDepth;
  bool depthOk = false;
  switch (decoder.colourType) {
    case 0: depthOk = depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16; break;
    case 3: depthOk = depth == 1 || depth == 2 || depth == 4 || depth == 8; break;
    case 2:
    case 4:
    case 6: depthOk = depth == 8 || depth == 16; break;
    default:
      setLastError("PNG: unknown colour type %d", decoder.colourType);
      return 0;
  }
  if (!depthOk) {
    setLastError("PNG: bit depth %d is not allowed for colour type %d", depth, decoder.colourType);
    return 0;
  }
  if (decoder.compressionMethod != 0) {
    setLastError("PNG: unknown compression method %d", decoder.compressionMethod);
    return 0;
  }
  if (decoder.filterMethod != 0) {
    setLastError("PNG: unknown filter method %d", decoder.filterMethod);
    return 0;
  }
  if (decoder.interlaceMethod > 1) {
    setLastError("PNG: unknown interlace method %d", decoder.interlaceMethod);
    return 0;
  }
  return -1;
}

// Packed samples count as 1, since depth / 8 would give 0. 16-bit RGBA gives 16 / 8 * 4 = 8. A
// valid header leads to 1, 2, 3, 4, 6 or 8, the strides unfilterRowsForStride has loops for.
int32_t computePixelStride(const PngDecoder& decoder) {
  if (decoder.bitDepth < 8) return 1;
  return static_cast<int32_t>(decoder.bitDepth / 8 * channelCount(decoder.colourType));
}

uint64_t passRowBytes(const PngDecoder& decoder, int32_t pass) {
  uint64_t pixels = static_cast<uint32_t>(decoder.width);
  if (decoder.interlaceMethod == 1) {
    const PngPass& p = kAdam7Passes[pass - 1];
    if (pixels <= static_cast<uint64_t>(p.startColumn)) return 0;
    // Rounds up to count a started step: width 13 in pass 2 (start 4, step 8) gives 16 / 8 = 2,
    // columns 4 and 12.
    pixels = (pixels + p.columnStep - p.startColumn - 1) / p.columnStep;
  }
  // Rounding before multiplying by the channels is exact because packed depths have one channel: 5
  // pixels at 2 bits take 17 / 8 = 2 bytes. The 1 added below is the row's filter type byte.
  const uint64_t bytes = (pixels * decoder.bitDepth + 7) / 8 * channelCount(decoder.colourType);
  return bytes + 1;
}

uint64_t passRowCount(const PngDecoder& decoder, int32_t pass) {
  const uint64_t rows = static_cast<uint32_t>(decoder.height);
  if (decoder.interlaceMethod != 1) return rows;
  const PngPass& p = kAdam7Passes[pass - 1];
  // A pass without columns has no rows either, not even filter bytes.
  if (static_cast<uint64_t>(static_cast<uint32_t>(decoder.width)) <=
          static_cast<uint64_t>(p.startColumn) ||
      rows <= static_cast<uint64_t>(p.startRow)) {
    return 0;
  }
  return (rows + p.rowStep - p.startRow - 1) / p.rowStep;
}

// For an interlaced 1x1 image of 8-bit grey, pass 1 gives one row of 2 bytes and the other passes
// nothing, so the total is 2.
uint64_t expectedDataSize(const PngDecoder& decoder) {
  if (decoder.interlaceMethod != 1) {
    return multiplySaturated(passRowBytes(decoder, 1), passRowCount(decoder, 1));
  }
  uint64_t total = 0;
  for (int32_t pass = 1; pass <= 7; ++pass) {
    const uint64_t term = multiplySaturated(passRowCount(decoder, pass), passRowBytes(decoder, pass));
    // The sum saturates like the products, so an oversized image cannot wrap round to a small
    // size.
    total = term > UINT64_MAX - total ? UINT64_MAX : total + term;
  }
  return total;
}

}  // namespace brindle
