// The two load operations: a PNG file or PNG bytes in memory to a new block of
// the requested layout, with everything the load took released on every path.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/png/png.h"
#include "engine/png/png_decoder.h"
#include "platform/last_error.h"

namespace brindle {

void* loadPngMemory(const void* data, int32_t length, int32_t target) {
  if (!data || length < kPngMinInputLength) {
    if (!data) {
      setLastError("PNG: no data");
    } else {
      setLastError("PNG: %d bytes are too few for a PNG", length);
    }
    return nullptr;
  }
  PngDecoder decoder;
  std::memset(&decoder, 0, sizeof decoder);
  decoder.input = static_cast<const uint8_t*>(data);
  decoder.inputLength = static_cast<uint32_t>(length);
  decoder.imageDataPath = kPngDataWhole;
  readPng(decoder);
  void* result = decodePng(decoder, target);
  releaseDecoder(decoder);
  return result;
}

void* loadPngFile(const char* fileName, int32_t target) {
  uint32_t size = 0;
  uint8_t* block = readPngFileBytes(fileName, &size);
  if (!block) return nullptr;
  // A file longer than a signed 32-bit length cannot be passed on whole.
  void* result = size <= kPngMaxBlockSize
                     ? loadPngMemory(block, static_cast<int32_t>(size), target)
                     : nullptr;
  std::free(block);
  // The data's reason gains the file's name: "PNG: bad CRC in chunk IHDR"
  // becomes "demo/ball.png: PNG: bad CRC in chunk IHDR".
  if (!result) {
    char reason[256];
    std::snprintf(reason, sizeof reason, "%s", lastError());
    setLastError("%s: %s", fileName, reason);
  }
  return result;
}

}  // namespace brindle
