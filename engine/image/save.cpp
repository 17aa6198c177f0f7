// Saving images and the screen as PNG files or PNG blocks in memory.
#include "engine/image/save.h"

#include <cstdlib>

#include "engine/engine.h"
#include "engine/png/png_write.h"
#include "platform/backend.h"
#include "platform/last_error.h"
#include "platform/platform.h"

namespace brindle {

namespace {

// The image's buffer when it holds 4-byte pixels, else null.
const PixelBuffer* fourByteBuffer(const Image& image) {
  const PixelBuffer* buffer = image.buffer;
  if (!buffer) {
    setLastError("PNG: the image has no pixels to save");
    return nullptr;
  }
  if (buffer->bytesPerPixel != 4) {
    setLastError("PNG: only 4-byte pixels are saved, not %d-byte", buffer->bytesPerPixel);
    return nullptr;
  }
  return buffer;
}

}  // namespace

Truth savePngMemory(const Image& image, int32_t level, uint8_t*& bytes, size_t& size) {
  // Cleared before any check, so that an early return leaves the caller a null block that is
  // harmless to release.
  bytes = nullptr;
  size = 0;
  const PixelBuffer* buffer = fourByteBuffer(image);
  if (!buffer) return kFalse;
  // The buffer's own pitch goes along, because its rows need not be exactly width * 4 bytes apart.
  return encodePng(buffer->rows(), buffer->width, buffer->height, buffer->pitch, level, bytes,
                   size);
}

void releasePngMemory(uint8_t* bytes) { std::free(bytes); }

Truth savePngFile(const Image& image, const char* fileName, int32_t level) {
  if (!fileName) {
    setLastError("save: no file name");
    return kFalse;
  }
  uint8_t* bytes = nullptr;
  size_t size = 0;
  // The whole PNG is built in memory before the file is touched, so an encoding failure leaves an
  // existing file alone. There is no block to free on this return.
  if (!savePngMemory(image, level, bytes, size)) return kFalse;
  const Truth written = writeFileWhole(fileName, bytes, size);
  releasePngMemory(bytes);
  return written;
}

Truth saveScreenshot(const char* fileName) {
  const uint32_t* screen = screenAddress();
  const int32_t width = engine().screenWidth, height = engine().screenHeight;
  if (!fileName) {
    setLastError("save: no file name");
    return kFalse;
  }
  if (!screen || width < 1 || height < 1) {
    setLastError("screenshot: no screen is open");
    return kFalse;
  }
  // Never read past the frame the backend holds, should the engine's record
  // of the size be stale.
  int32_t pitch = width * 4;
  // With no backend installed, rows are taken as tightly packed. Otherwise the frame must start at
  // the same address and be at least as large as the recorded screen; a larger one is fine, and
  // only its top-left part is saved.
  if (Backend* backend = installedBackend()) {
    const ScreenSurface frame = backend->screen();
    if (frame.pixels != screen || frame.width < width || frame.height < height) {
      setLastError("screenshot: the backend's frame is not the engine's screen");
      return kFalse;
    }
    pitch = frame.pitch;
  }
  // The screen's alpha bytes mean nothing: a copy with every alpha 255.
  const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
  uint32_t* opaque = static_cast<uint32_t*>(std::malloc(count * 4));
  if (!opaque) {
    setLastError("screenshot: out of memory for %dx%d", width, height);
    return kFalse;
  }
  for (int32_t y = 0; y < height; ++y) {
    // The pitch counts bytes, so the step is made on a byte pointer. With a pitch of 4096, row 2
    // starts at byte 8192, even if the screen is only 800 pixels wide.
    const uint32_t* from = reinterpret_cast<const uint32_t*>(
        reinterpret_cast<const uint8_t*>(screen) + static_cast<size_t>(y) * pitch);
    uint32_t* to = opaque + static_cast<size_t>(y) * width;
    // Sets the top byte and keeps the colour: 0x00123456 becomes 0xFF123456. The screen itself is
    // not changed.
    for (int32_t x = 0; x < width; ++x) to[x] = from[x] | 0xFF000000u;
  }
  uint8_t* bytes = nullptr;
  size_t size = 0;
  // The copy is packed without gaps, so its pitch is width * 4, whatever the frame's was.
  Truth written = encodePng(reinterpret_cast<const uint8_t*>(opaque), width, height, width * 4,
                            kPngLevelDefault, bytes, size);
  std::free(opaque);
  if (written) written = writeFileWhole(fileName, bytes, size);
  // Reached after a failed encoding too; bytes is then null, which std::free ignores.
  std::free(bytes);
  return written;
}

}  // namespace brindle
