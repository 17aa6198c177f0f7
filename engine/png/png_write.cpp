// Encoding pixels as PNG: choose the layout, filter the rows, compress, frame
// the chunks.
#include "engine/png/png_write.h"

namespace brindle {

Truth encodePng(const uint8_t* rows, int32_t width, int32_t height, int32_t pitch, int32_t level,
                uint8_t*& bytes, size_t& size) {
  (void)rows; (void)width; (void)height; (void)pitch; (void)level;
  bytes = nullptr;
  size = 0;
  return kFalse;
}

Truth writeFileWhole(const char* fileName, const uint8_t* bytes, size_t size) {
  (void)fileName; (void)bytes; (void)size;
  return kFalse;
}

}  // namespace brindle
