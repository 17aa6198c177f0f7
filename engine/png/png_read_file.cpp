// Reading a whole PNG file into memory with one read.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "engine/png/png_decoder.h"

namespace brindle {

uint8_t* readWholeFile(const char* path, uint32_t* outSize) {
  if (outSize) *outSize = 0;
  if (!path || !outSize || path[0] == '\0') return nullptr;
  // Opened without blocking so that a pipe or device is looked at, not
  // waited on; the size comes from the open file itself, and only a regular
  // file has one to trust. It must also fit a 32-bit length.
  const int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat info;
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size <= 0 ||
      static_cast<uint64_t>(info.st_size) > kPngMaxBlockSize) {
    close(fd);
    return nullptr;
  }
  std::FILE* file = fdopen(fd, "rb");
  if (!file) {
    close(fd);
    return nullptr;
  }
  const size_t size = static_cast<size_t>(info.st_size);
  uint8_t* block = static_cast<uint8_t*>(std::calloc(size, 1));
  if (block && std::fread(block, 1, size, file) != size) {
    std::free(block);
    block = nullptr;
  }
  std::fclose(file);
  if (block) *outSize = static_cast<uint32_t>(size);
  return block;
}

}  // namespace brindle
