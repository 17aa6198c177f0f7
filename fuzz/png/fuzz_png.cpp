// Fuzz target: any bytes through loadPngMemory for every target, and the fast
// decoding held to the byte-by-byte rule on whatever decodes.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 0x7FFFFFFF) return 0;
  const int32_t length = static_cast<int32_t>(size);
  // The memory is only read: keep a copy to check that.
  uint8_t* copy = static_cast<uint8_t*>(std::malloc(size ? size : 1));
  std::memcpy(copy, data, size);
  for (int32_t target = 0; target <= 4; ++target) {
    void* block = brindle::loadPngMemory(copy, length, target);
    if (block && (target < 1 || target > 3)) std::abort();
    std::free(block);
  }
  if (size && std::memcmp(copy, data, size) != 0) std::abort();

  if (length >= brindle::kPngMinInputLength) {
    const int32_t target = 1 + static_cast<int32_t>(data[size - 1] % 3);
    brindle::PngDecoder fast{}, reference{};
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
  return 0;
}
