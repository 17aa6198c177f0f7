// Reading a whole PNG file into memory with one read.
#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>

#include "engine/png/png_decoder.h"

namespace brindle {

uint8_t* readWholeFile(const char* path, uint32_t* outSize) {
  if (outSize) *outSize = 0;
  if (!path || !outSize || path[0] == '\0') return nullptr;
  std::FILE* file = std::fopen(path, "rb");
  if (!file) return nullptr;
  // The size comes from the open file itself: only a regular file has one we
  // can trust, and it must fit a 32-bit length.
  struct stat info;
  uint8_t* block = nullptr;
  if (fstat(fileno(file), &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0 &&
      static_cast<uint64_t>(info.st_size) <= kPngMaxBlockSize) {
    const size_t size = static_cast<size_t>(info.st_size);
    block = static_cast<uint8_t*>(std::calloc(size, 1));
    if (block) {
      if (std::fread(block, 1, size, file) != size) {
        std::free(block);
        block = nullptr;
      } else {
        *outSize = static_cast<uint32_t>(size);
      }
    }
  }
  std::fclose(file);
  return block;
}

}  // namespace brindle
