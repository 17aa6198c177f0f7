// Saving images and the screen as PNG files or PNG blocks in memory.
#include "engine/image/save.h"

#include <cstdlib>

#include "engine/engine.h"
#include "engine/png/png_write.h"
#include "platform/platform.h"

namespace brindle {

namespace {

// The image's buffer when it holds 4-byte pixels, else null.
const PixelBuffer* fourByteBuffer(const Image& image) {
  const PixelBuffer* buffer = image.buffer;
  if (!buffer || buffer->bytesPerPixel != 4) return nullptr;
  return buffer;
}

}  // namespace

Truth savePngMemory(const Image& image, int32_t level, uint8_t*& bytes, size_t& size) {
  bytes = nullptr;
  size = 0;
  const PixelBuffer* buffer = fourByteBuffer(image);
  if (!buffer) return kFalse;
  return encodePng(buffer->rows(), buffer->width, buffer->height, buffer->pitch, level, bytes,
                   size);
}

void releasePngMemory(uint8_t* bytes) { std::free(bytes); }

Truth savePngFile(const Image& image, const char* fileName, int32_t level) {
  if (!fileName) return kFalse;
  uint8_t* bytes = nullptr;
  size_t size = 0;
  if (!savePngMemory(image, level, bytes, size)) return kFalse;
  const Truth written = writeFileWhole(fileName, bytes, size);
  releasePngMemory(bytes);
  return written;
}

Truth saveScreenshot(const char* fileName) {
  (void)fileName;
  return kFalse;
}

}  // namespace brindle
