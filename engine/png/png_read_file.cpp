// Reading a whole PNG file into memory: the size from the open file, then one
// read, or for a PNG load the signature first and the rest only after it.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/png/png_decoder.h"
#include "platform/last_error.h"
#include "platform/regular_file.h"

namespace brindle {

namespace {

// Reads the regular file at `path` whole; with `signatureFirst` its first
// bytes must be the PNG signature before anything more is allocated or read.
uint8_t* readFile(const char* path, uint32_t* outSize, bool signatureFirst) {
  if (outSize) *outSize = 0;
  if (!outSize) return nullptr;
  // The size must also fit a 32-bit length.
  uint64_t fileSize = 0;
  std::FILE* file = openRegularFile(path, kPngMaxBlockSize, fileSize);
  if (!file) return nullptr;
  const size_t size = static_cast<size_t>(fileSize);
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
