// Fast inflation of the image data: the whole zlib stream in one call.
#pragma once

#include <cstddef>
#include <cstdint>

namespace brindle {

struct PngDecoder;

// Inflates the zlib stream at `in` (`length` bytes; what follows the stream's
// end is ignored) into `out`; 0 only when the stream is whole, its Adler-32
// right, and it yields exactly `expected` bytes.
int32_t inflateWhole(const uint8_t* in, size_t length, uint8_t* out, size_t expected);

// The same for the data of every IDAT chunk of the load in file order, read
// where the chunks lie (no joined copy).
int32_t inflateImageChunks(const PngDecoder& decoder, uint8_t* out, size_t expected);

// Chunk `index` of the load whose PngDecoder is `context`, as a segment of
// the image data stream: its data when it is an IDAT chunk, else nothing.
size_t imageDataSegment(void* context, size_t index, const unsigned char** data);

}  // namespace brindle
