// Palette (PLTE) and transparency (tRNS) chunks.
#include <cstring>

#include "engine/png/png_decoder.h"
#include "platform/last_error.h"

namespace brindle {

namespace {

// Sets the error and returns 1, so a case can fail in one statement; `wanted` completes the
// sentence, as in "tRNS holds 3 bytes, not 2 for colour type 0".
int32_t wrongTransparency(const PngDecoder& decoder, uint32_t length, const char* wanted) {
  setLastError("PNG: tRNS holds %u bytes, %s for colour type %d", length, wanted,
               decoder.colourType);
  return 1;
}

}  // namespace

// Called by readPng only for colour type 3, where a missing PLTE fails the load.
int32_t readPalette(PngDecoder& decoder) {
  const int32_t index = findChunk(decoder, "PLTE", 0);
  if (index < 0) {
    setLastError("PNG: a palette image without PLTE");
    return 1;
  }
  const PngChunk& chunk = decoder.chunks[index];
  const uint32_t count = chunk.length / 3;
  // Checked before the copy: 256 entries make 768 bytes, the most the copy can write.
  if (count > static_cast<uint32_t>(kPngMaxPaletteEntries)) {
    setLastError("PNG: PLTE holds %u entries, more than 256", count);
    return 1;
  }
  decoder.paletteCount = static_cast<int32_t>(count);
  std::memcpy(decoder.palette, chunk.data, count * 3);
  return 0;
}

int32_t readTransparency(PngDecoder& decoder) {
  const int32_t index = findChunk(decoder, "tRNS", 0);
  if (index < 0) {
    decoder.hasTransparency = 0;
    return 0;
  }
  // Set before the length checks, so it stays -1 when they fail; readPng then returns without
  // marking the decoder ready.
  decoder.hasTransparency = -1;
  const PngChunk& chunk = decoder.chunks[index];
  const uint8_t* d = chunk.data;
  switch (decoder.colourType) {
    case 0:
      if (chunk.length != 2) return wrongTransparency(decoder, chunk.length, "not 2");
      // The key is read as a big-endian 16-bit value at every bit depth: bytes 1 and 2 give 258.
      decoder.keyGrey = static_cast<uint16_t>(d[0] << 8 | d[1]);
      return 0;
    case 2:
      if (chunk.length != 6) return wrongTransparency(decoder, chunk.length, "not 6");
      decoder.keyRed = static_cast<uint16_t>(d[0] << 8 | d[1]);
      decoder.keyGreen = static_cast<uint16_t>(d[2] << 8 | d[3]);
      decoder.keyBlue = static_cast<uint16_t>(d[4] << 8 | d[5]);
      return 0;
    case 3:
      if (chunk.length > 256) return wrongTransparency(decoder, chunk.length, "more than 256");
      std::memcpy(decoder.alphaTable, d, chunk.length);
      // Entries past the end of the chunk become opaque: 10 alpha bytes leave 246 entries at 255.
      std::memset(decoder.alphaTable + chunk.length, 255, 256 - chunk.length);
      return 0;
    default:
      setLastError("PNG: tRNS in an image with alpha (colour type %d)", decoder.colourType);
      return 1;
  }
}

}  // namespace brindle
