// Shared helpers of the PNG tests: reading a decoded block of any target back
// as top-down red, green, blue, alpha bytes, and reading files.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/png/png.h"

namespace brindle {
namespace pngtest {

// Decoded blocks come back as raw memory whose layout depends on the target, and the helpers here
// hide that difference from the tests. A block is owned by a smart pointer that releases it with
// free, not delete. Its pixels are then rewritten into one common RGBA order, on which the
// single-pixel lookup also builds.
struct FreeBlock {
  void operator()(void* p) const { std::free(p); }
};
using Block = std::unique_ptr<void, FreeBlock>;

// Assembling the value byte by byte works at any alignment and host byte order: 0, 1, 0, 0 gives
// 256.
inline uint32_t readLittle32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// The pixels of a decoded block as top-down RGBA bytes.
inline std::vector<uint8_t> rgbaRows(const void* block, int32_t target, uint32_t width,
                                     uint32_t height) {
  const uint8_t* b = static_cast<const uint8_t*>(block);
  std::vector<uint8_t> out(static_cast<size_t>(width) * height * 4);
  for (uint32_t y = 0; y < height; ++y) {
    const uint8_t* row;
    switch (target) {
      case 1: row = b + 4 + static_cast<size_t>(y) * width * 4; break;
      // The row pitch comes from the block itself, at offset 16. With a pitch of 16, row 2 starts
      // at 32 + 2 * 16 = 64.
      case 2: row = b + 32 + static_cast<size_t>(y) * readLittle32(b + 16); break;
      // Rows are stored bottom-up here: with height 3, y = 0 reads stored row 2.
      default: row = b + static_cast<size_t>(height - 1 - y) * width * 4; break;
    }
    for (uint32_t x = 0; x < width; ++x) {
      const uint8_t* p = row + 4 * x;
      uint8_t* o = out.data() + (static_cast<size_t>(y) * width + x) * 4;
      if (target == 3) {
        std::memcpy(o, p, 4);
      } else {
        // Targets 1 and 2 store blue first, so red and blue trade places.
        o[0] = p[2];
        o[1] = p[1];
        o[2] = p[0];
        o[3] = p[3];
      }
    }
  }
  return out;
}

// One pixel of a decoded block as 0xAARRGGBB.
inline uint32_t pixelAt(const void* block, int32_t target, uint32_t width, uint32_t height,
                        uint32_t x, uint32_t y) {
  // Each call converts the whole image, so rgbaRows suits loops over many pixels better.
  const std::vector<uint8_t> rows = rgbaRows(block, target, width, height);
  const uint8_t* p = rows.data() + (static_cast<size_t>(y) * width + x) * 4;
  return static_cast<uint32_t>(p[3]) << 24 | static_cast<uint32_t>(p[0]) << 16 |
         static_cast<uint32_t>(p[1]) << 8 | p[2];
}

// If the file can't be opened, out keeps its old contents; an empty file gives true and an empty
// vector.
inline bool readFile(const std::string& path, std::vector<uint8_t>& out) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  out.clear();
  uint8_t buffer[65536];
  size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, f)) > 0) out.insert(out.end(), buffer, buffer + got);
  std::fclose(f);
  return true;
}

}  // namespace pngtest
}  // namespace brindle
