// The image data is inflated whole with Brindlecore's copy of libdeflate's
// decompressor (deflate/): about twice as fast as zlib on this kind of data,
// with a vectorised Adler-32, and changed to refuse every stream that zlib's
// inflate refuses, so that both give the same outcome on every input.
#include "engine/png/png_inflate.h"

#include "engine/png/deflate/brindle_inflate.h"

namespace brindle {

int32_t inflateWhole(const uint8_t* in, size_t length, uint8_t* out, size_t expected) {
  return brindle_zlib_inflate_exact(in, length, out, expected) == 0 ? 0 : 1;
}

}  // namespace brindle
