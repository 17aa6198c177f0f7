// The PNG writer's public face: encode rows of 0xAARRGGBB pixels losslessly as
// a PNG in memory, and write a block to a file whole or not at all.
//
// The encoding is the first that fits of: palette with tRNS (at most 256
// distinct pixel values, bit depth 1, 2, 4 or 8, the smallest that holds
// them), grey or grey with alpha (every pixel red = green = blue), RGB (every
// alpha 255), RGBA; always 8 bits per sample or fewer, never interlaced.
// Colour under alpha 0 is kept. Palette images and level 0 use filter 0 on
// every row; otherwise each row takes the filter whose filtered bytes, read
// as signed, have the smallest sum of absolute values.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/truth.h"

namespace brindle {

// zlib levels the writer accepts: 0 (stored) to 9, and -1 for zlib's default.
constexpr int32_t kPngLevelDefault = -1;
constexpr int32_t kPngLevelMin = 0;
constexpr int32_t kPngLevelMax = 9;

// Encodes `width` x `height` pixels, row y starting at `rows + y * pitch`, as
// a PNG at zlib `level`. On success `bytes` is a std::malloc'd block of `size`
// bytes that the caller frees with std::free; on failure (null rows, a size
// below 1, a pitch below width * 4, a level outside -1..9, no memory) false,
// with `bytes` null and `size` 0.
Truth encodePng(const uint8_t* rows, int32_t width, int32_t height, int32_t pitch, int32_t level,
                uint8_t*& bytes, size_t& size);

// Writes `size` bytes as the file `fileName`, whole or not at all: into a new
// temporary file in the same folder, flushed to disk, then renamed over the
// name (a symbolic link at the name is replaced, its target untouched), and
// the folder flushed. A regular file replaced lends the new one its
// permission bits (rwx for owner, group, others, whatever the umask) and,
// where this process may set it, its owner and group. The temporary is named
// ".brindle-<hash of the name>-<random>.tmp"; one left by a writer that was
// killed is removed by the next write of the same name (a live writer's is
// not). False, with a reason in lastError(), no file left behind and any old
// file intact, on any failure.
Truth writeFileWhole(const char* fileName, const uint8_t* bytes, size_t size);

}  // namespace brindle
