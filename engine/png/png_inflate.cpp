// libdeflate inflates a whole zlib stream about 1.5 times as fast as zlib and
// checks its Adler-32 with vector code; it has no streaming interface, so the
// image data is inflated whole into a scratch block.
#include "engine/png/png_inflate.h"

#include <libdeflate.h>

#include <cstdlib>

namespace brindle {

namespace {

// What a thread keeps between loads: its inflater state and one scratch block.
struct ThreadScratch {
  libdeflate_decompressor* inflater = nullptr;
  uint8_t* kept = nullptr;
  size_t keptSize = 0;
  bool lent = false;
  ~ThreadScratch() {
    if (inflater) libdeflate_free_decompressor(inflater);
    std::free(kept);
  }
};

thread_local ThreadScratch scratch;

}  // namespace

uint8_t* takePngScratch(size_t size) {
  if (size == 0) size = 1;
  if (scratch.lent) return static_cast<uint8_t*>(std::malloc(size));
  if (scratch.kept && scratch.keptSize >= size) {
    scratch.lent = true;
    return scratch.kept;
  }
  if (size > kPngKeptScratchBytes) return static_cast<uint8_t*>(std::malloc(size));
  // Grow the kept block to this size; the old one is not needed any more.
  std::free(scratch.kept);
  scratch.kept = static_cast<uint8_t*>(std::malloc(size));
  scratch.keptSize = scratch.kept ? size : 0;
  scratch.lent = scratch.kept != nullptr;
  return scratch.kept;
}

void returnPngScratch(uint8_t* block) {
  if (!block) return;
  if (block == scratch.kept) {
    scratch.lent = false;
    return;
  }
  std::free(block);
}

int32_t inflateWhole(const uint8_t* in, size_t length, uint8_t* out, size_t expected) {
  if (!scratch.inflater) scratch.inflater = libdeflate_alloc_decompressor();
  if (!scratch.inflater) return 1;
  size_t used = 0, produced = 0;
  // With room for exactly `expected` bytes, a longer stream reports too
  // little space and a shorter one a smaller count; both fail.
  const libdeflate_result result = libdeflate_zlib_decompress_ex(
      scratch.inflater, in, length, out, expected, &used, &produced);
  return result == LIBDEFLATE_SUCCESS && produced == expected ? 0 : 1;
}

}  // namespace brindle
