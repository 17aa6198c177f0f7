// The peers a PNG decode is measured beside: each decodes PNG bytes to 8-bit
// RGBA (or, for zlib, inflates the image data) and returns the block.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace brindle {
namespace pngbench {

// Each returns a heap block (free with std::free) or null.
void* decodeBrindle(const std::vector<uint8_t>& png);
// This reader with the image data taken along one path (PngDataPath): streamed
// through zlib row by row, or inflated band by band for every image.
void* decodeBrindleAlong(const std::vector<uint8_t>& png, int32_t path);
void* decodeLibpng(const std::vector<uint8_t>& png);
void* decodeSpng(const std::vector<uint8_t>& png);
void* decodeStb(const std::vector<uint8_t>& png);
// The floor: zlib's uncompress of the joined image data into a new block of
// the expected size.
void* inflateOnly(const std::vector<uint8_t>& idat, size_t expected);
// The same with libdeflate_zlib_decompress.
void* inflateLibdeflate(const std::vector<uint8_t>& idat, size_t expected);
// The same with Intel ISA-L's isal_inflate.
void* inflateIsal(const std::vector<uint8_t>& idat, size_t expected);
// The same with this reader's own inflater.
void* inflateBrindle(const std::vector<uint8_t>& idat, size_t expected);

}  // namespace pngbench
}  // namespace brindle
