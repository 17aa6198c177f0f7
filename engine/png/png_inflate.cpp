// The image data inflated whole with the reader's own inflater (inflate/),
// which gives the same outcome as zlib's uncompress on every input and is
// several times faster on this kind of data.
#include "engine/png/png_inflate.h"

#include <cstring>

#include "engine/png/inflate/zlib_inflate.h"
#include "engine/png/png_decoder.h"

namespace brindle {

size_t imageDataSegment(void* context, size_t index, const unsigned char** data) {
  const PngChunk& chunk = static_cast<const PngDecoder*>(context)->chunks[index];
  if (std::memcmp(chunk.type, "IDAT", 4) != 0) return 0;
  *data = chunk.data;
  return chunk.length;
}

int32_t inflateWhole(const uint8_t* in, size_t length, uint8_t* out, size_t expected) {
  return inflateZlibExact(in, length, out, expected) ? 0 : 1;
}

int32_t inflateImageChunks(const PngDecoder& decoder, uint8_t* out, size_t expected) {
  const InflateInput input{imageDataSegment, const_cast<PngDecoder*>(&decoder),
                           static_cast<size_t>(decoder.chunkCount)};
  return inflateZlibPieces(input, out, expected) ? 0 : 1;
}

}  // namespace brindle
