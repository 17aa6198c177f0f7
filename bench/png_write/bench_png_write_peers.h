// The encoders a PNG write is measured beside. Each turns one benchmark
// picture into a PNG in memory at a zlib level and yields its size (0 on
// failure); the block is freed before returning, after being touched so the
// work cannot be optimised away.
#pragma once

#include <cstddef>
#include <cstdint>

#include "bench/png_write/bench_png_write_images.h"

namespace brindle {
namespace pngwritebench {

// This engine's writer from the 0xAARRGGBB rows.
size_t encodeBrindle(const WriteImage& image, int32_t level);
// libpng's png_write_image from the layout's packed rows, the same layout and
// level, adaptive filters (none for palette pictures, as libpng's default).
size_t encodeLibpng(const WriteImage& image, int32_t level);
// libspng from the same packed rows, all filters (none for palettes).
size_t encodeSpng(const WriteImage& image, int32_t level);
// stb_image_write from 8-bit grey-alpha, RGB or RGBA samples (it has no
// palettes; its own deflate, whose levels below 5 count as 5).
size_t encodeStb(const WriteImage& image, int32_t level);

}  // namespace pngwritebench
}  // namespace brindle
