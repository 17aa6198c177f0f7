// The image data: joining every IDAT chunk in file order and decompressing the
// result to exactly the size the header implies.
#include <cstdlib>
#include <cstring>
#include <zlib.h>

#include "engine/png/png_data_fault.h"
#include "engine/png/png_decoder.h"
#include "platform/last_error.h"

namespace brindle {

int32_t collectImageData(PngDecoder& decoder) {
  uint64_t total = 0;
  for (int32_t i = findChunk(decoder, "IDAT", 0); i >= 0; i = findChunk(decoder, "IDAT", i + 1)) {
    total += decoder.chunks[i].length;
  }
  // The chunks lie inside the input, so the total cannot pass its length.
  if (total == 0 || total > kPngMaxBlockSize) {
    setLastError("PNG: no IDAT data");
    return 1;
  }
  if (decoder.imageDataPath != kPngDataJoined) {
    decoder.inflatedSize = static_cast<uint32_t>(total);
    return 0;
  }
  uint8_t* joined = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(total)));
  if (!joined) {
    setLastError("PNG: out of memory joining %llu bytes of IDAT data",
                 static_cast<unsigned long long>(total));
    return 1;
  }
  uint8_t* out = joined;
  for (int32_t i = findChunk(decoder, "IDAT", 0); i >= 0; i = findChunk(decoder, "IDAT", i + 1)) {
    std::memcpy(out, decoder.chunks[i].data, decoder.chunks[i].length);
    out += decoder.chunks[i].length;
  }
  decoder.inflated = joined;
  decoder.inflatedSize = static_cast<uint32_t>(total);
  return 0;
}

int32_t inflateImageData(PngDecoder& decoder) {
  const uint64_t expected = expectedDataSize(decoder);
  const uint64_t compressed = decoder.inflatedSize;
  // Refused before the big allocation: too large for a 32-bit size, or more
  // than the compressed bytes could ever expand to.
  if (expected > kPngMaxBlockSize - 1 ||
      expected > kPngMaxInflateRatio * compressed + kPngInflateSlack) {
    const bool tooLarge = expected > kPngMaxBlockSize - 1;
    setLastError("PNG: %ux%u needs %llu bytes of image data, %s",
                 static_cast<uint32_t>(decoder.width), static_cast<uint32_t>(decoder.height),
                 static_cast<unsigned long long>(expected),
                 tooLarge ? "too many to hold" : "more than its IDAT data could give");
    return 1;
  }
  decoder.expectedSize = static_cast<uint32_t>(expected);
  if (decoder.imageDataPath != kPngDataJoined) return 0;
  // One byte beyond the expected size is enough to tell over-long data apart.
  uLongf capacity = static_cast<uLongf>(expected + 1);
  uint8_t* block = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(capacity)));
  int result = Z_MEM_ERROR;
  if (block) {
    result = uncompress(block, &capacity, decoder.inflated, static_cast<uLong>(compressed));
  }
  std::free(decoder.inflated);
  decoder.inflated = block;
  decoder.inflatedSize = block ? static_cast<uint32_t>(capacity) : 0;
  if (!block) {
    setLastError("PNG: out of memory for %llu bytes of image data",
                 static_cast<unsigned long long>(expected));
    return 1;
  }
  if (result != Z_OK || capacity != expected) {
    describeImageDataFault(decoder);
    return 1;
  }
  return 0;
}

}  // namespace brindle
