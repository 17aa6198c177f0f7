// Reading a whole PNG file into memory: the size from the open file, then one
// read, or for a PNG load the signature first and the rest only after it.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/png/png_decoder.h"
#include "platform/last_error.h"

namespace brindle {

namespace {

// Reads the regular file at `path` whole; with `signatureFirst` its first
// bytes must be the PNG signature before anything more is allocated or read.
// Why the open file `fd` cannot be read whole, or null when it can (its
// details then in `info`).
const char* unreadableBecause(int fd, struct stat& info) {
  if (fstat(fd, &info) != 0) return std::strerror(errno);
  if (S_ISDIR(info.st_mode)) return "a folder, not a file";
  if (!S_ISREG(info.st_mode)) return "not a regular file";
  if (info.st_size <= 0) return "the file is empty";
  if (static_cast<uint64_t>(info.st_size) > kPngMaxBlockSize) return "the file is 2 GiB or more";
  return nullptr;
}

uint8_t* readFile(const char* path, uint32_t* outSize, bool signatureFirst) {
  if (outSize) *outSize = 0;
  if (!path || !outSize || path[0] == '\0') {
    setLastError("no file name");
    return nullptr;
  }
  // Opened without blocking so that a pipe or device is looked at, not
  // waited on; the size comes from the open file itself, and only a regular
  // file has one to trust. It must also fit a 32-bit length.
  const int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) {
      setLastError("file not found: %s", path);
    } else {
      setLastError("cannot open %s: %s", path, std::strerror(errno));
    }
    return nullptr;
  }
  struct stat info;
  if (const char* because = unreadableBecause(fd, info)) {
    setLastError("cannot read %s: %s", path, because);
    close(fd);
    return nullptr;
  }
  std::FILE* file = fdopen(fd, "rb");
  if (!file) {
    setLastError("cannot read %s: %s", path, std::strerror(errno));
    close(fd);
    return nullptr;
  }
  const size_t size = static_cast<size_t>(info.st_size);
  size_t got = 0;
  uint8_t head[kPngSignatureLength];
  if (signatureFirst) {
    // A short file or a wrong signature fails however the rest reads.
    if (size < kPngSignatureLength || std::fread(head, 1, sizeof head, file) != sizeof head ||
        checkSignature(head) != 0) {
      setLastError("not a PNG file (no PNG signature): %s", path);
      std::fclose(file);
      return nullptr;
    }
    got = sizeof head;
  }
  uint8_t* block = static_cast<uint8_t*>(std::malloc(size));
  if (!block) setLastError("out of memory reading %s (%zu bytes)", path, size);
  if (block) {
    for (size_t i = 0; i < got; ++i) block[i] = head[i];
    if (std::fread(block + got, 1, size - got, file) != size - got) {
      setLastError("cannot read %s: %s", path,
                   std::ferror(file) ? std::strerror(errno) : "it became shorter while read");
      std::free(block);
      block = nullptr;
    }
  }
  std::fclose(file);
  if (block) *outSize = static_cast<uint32_t>(size);
  return block;
}

}  // namespace

uint8_t* readWholeFile(const char* path, uint32_t* outSize) {
  return readFile(path, outSize, false);
}

uint8_t* readPngFileBytes(const char* path, uint32_t* outSize) {
  return readFile(path, outSize, true);
}

}  // namespace brindle
