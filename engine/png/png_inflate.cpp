// The image data is inflated whole with Brindlecore's copy of libdeflate's
// decompressor (deflate/): about twice as fast as zlib on this kind of data,
// with a vectorised Adler-32, and changed to refuse every stream that zlib's
// inflate refuses, so that both give the same outcome on every input.
#include "engine/png/png_inflate.h"

#include <cstring>

#include "engine/png/deflate/brindle_inflate.h"
#include "engine/png/png_decoder.h"

namespace brindle {

size_t imageDataSegment(void* context, size_t index, const unsigned char** data) {
  const PngChunk& chunk = static_cast<const PngDecoder*>(context)->chunks[index];
  if (std::memcmp(chunk.type, "IDAT", 4) != 0) return 0;
  *data = chunk.data;
  return chunk.length;
}

int32_t inflateWhole(const uint8_t* in, size_t length, uint8_t* out, size_t expected) {
  return brindle_zlib_inflate_exact(in, length, out, expected) == 0 ? 0 : 1;
}

}  // namespace brindle

namespace brindle {

int32_t inflateImageChunks(const PngDecoder& decoder, uint8_t* out, size_t expected) {
  const int result = brindle_zlib_inflate_segments(
      imageDataSegment, const_cast<PngDecoder*>(&decoder),
      static_cast<size_t>(decoder.chunkCount), out, expected);
  return result == 0 ? 0 : 1;
}

}  // namespace brindle
