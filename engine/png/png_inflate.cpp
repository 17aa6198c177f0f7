// libdeflate inflates a whole zlib stream about twice as fast as zlib on this
// kind of data and checks its Adler-32 with vector code; it has no streaming
// interface, so the image data is inflated in one call.
#include "engine/png/png_inflate.h"

#include <libdeflate.h>

namespace brindle {

int32_t inflateWhole(const uint8_t* in, size_t length, uint8_t* out, size_t expected) {
  // The inflater is a plain block of tables, set up by each call; taking it
  // per load keeps nothing behind between loads.
  libdeflate_decompressor* inflater = libdeflate_alloc_decompressor();
  if (!inflater) return 1;
  size_t used = 0, produced = 0;
  // With room for exactly `expected` bytes, a longer stream reports too
  // little space and a shorter one a smaller count; both fail.
  const libdeflate_result result =
      libdeflate_zlib_decompress_ex(inflater, in, length, out, expected, &used, &produced);
  libdeflate_free_decompressor(inflater);
  return result == LIBDEFLATE_SUCCESS && produced == expected ? 0 : 1;
}

}  // namespace brindle
