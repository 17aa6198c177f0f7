// Fuzz target: any bytes through loadPngMemory for every target, and the
// streamed fast decoding held to the one-shot byte-by-byte rule; each input
// runs once as given and once with its chunk CRCs corrected.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <zlib.h>

#include "engine/png/png.h"
#include "engine/png/png_decoder.h"

namespace {

size_t outputSize(const brindle::PngDecoder& d, int32_t target) {
  const size_t width = static_cast<uint32_t>(d.width), height = static_cast<uint32_t>(d.height);
  switch (target) {
    case 1: return 4 + width * height * 4;
    case 2: return 32 + (width * 4 + 31) / 32 * 32 * height;
    default: return width * height * 4;
  }
}

// Rewrites every chunk's CRC so that mutations get past the chunk walk and
// reach the header, inflation and pixel code.
void fixChunkCrcs(uint8_t* bytes, size_t size) {
  size_t at = 8;
  while (at + 12 <= size) {
    const uint32_t length = static_cast<uint32_t>(bytes[at]) << 24 | bytes[at + 1] << 16 |
                            bytes[at + 2] << 8 | bytes[at + 3];
    if (length > size - at - 12) break;
    const uint32_t crc = static_cast<uint32_t>(crc32(0L, bytes + at + 4, length + 4));
    uint8_t* out = bytes + at + 8 + length;
    out[0] = static_cast<uint8_t>(crc >> 24);
    out[1] = static_cast<uint8_t>(crc >> 16);
    out[2] = static_cast<uint8_t>(crc >> 8);
    out[3] = static_cast<uint8_t>(crc);
    at += 12 + static_cast<size_t>(length);
  }
}

// Every target on `bytes`, checking that the input stays untouched, then the
// fast decoding against the reference on one target.
void exercise(const uint8_t* bytes, size_t size) {
  const int32_t length = static_cast<int32_t>(size);
  uint8_t* copy = static_cast<uint8_t*>(std::malloc(size ? size : 1));
  std::memcpy(copy, bytes, size);
  for (int32_t target = 0; target <= 4; ++target) {
    void* block = brindle::loadPngMemory(copy, length, target);
    if (block && (target < 1 || target > 3)) std::abort();
    std::free(block);
  }
  if (size && std::memcmp(copy, bytes, size) != 0) std::abort();

  if (length >= brindle::kPngMinInputLength) {
    const int32_t target = 1 + static_cast<int32_t>(bytes[size - 1] % 3);
    brindle::PngDecoder fast{}, reference{};
    fast.imageDataPath = brindle::kPngDataWhole;
    for (brindle::PngDecoder* d : {&fast, &reference}) {
      d->input = copy;
      d->inputLength = static_cast<uint32_t>(length);
      brindle::readPng(*d);
    }
    void* a = brindle::decodePng(fast, target);
    void* b = brindle::decodePngReference(reference, target);
    if ((a == nullptr) != (b == nullptr)) std::abort();
    if (a && std::memcmp(a, b, outputSize(fast, target)) != 0) std::abort();
    std::free(a);
    std::free(b);
    brindle::releaseDecoder(fast);
    brindle::releaseDecoder(reference);
  }
  std::free(copy);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 0x7FFFFFFF) return 0;
  exercise(data, size);
  // The same bytes with every CRC made right.
  uint8_t* fixed = static_cast<uint8_t*>(std::malloc(size ? size : 1));
  std::memcpy(fixed, data, size);
  fixChunkCrcs(fixed, size);
  if (size && std::memcmp(fixed, data, size) != 0) exercise(fixed, size);
  std::free(fixed);
  return 0;
}
