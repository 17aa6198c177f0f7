// libpng as the reference decoder: PNG bytes held in memory read as 8-bit
// RGBA, top-down, with palette and low-depth grey expanded, tRNS made alpha,
// 16-bit samples cut to their high byte (strip, not scale), grey copied to
// RGB, opaque alpha added and interlacing undone. The conformance tests
// compare with it; the PNG benchmark races it.
#pragma once

#include <png.h>

#include <csetjmp>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace brindle {
namespace pngtest {

namespace libpngdetail {

struct MemoryReader {
  const std::vector<uint8_t>* bytes;
  size_t at;
};

inline void readFromMemory(png_structp png, png_bytep out, png_size_t length) {
  MemoryReader* reader = static_cast<MemoryReader*>(png_get_io_ptr(png));
  if (length > reader->bytes->size() - reader->at) png_error(png, "read past end");
  std::memcpy(out, reader->bytes->data() + reader->at, length);
  reader->at += length;
}

}  // namespace libpngdetail

// The pixels in one std::malloc'd block of width * height * 4 bytes, or null
// when libpng refuses the data.
inline uint8_t* decodeWithLibpng(const std::vector<uint8_t>& bytes, uint32_t& width,
                                 uint32_t& height) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return nullptr;
  png_infop info = png_create_info_struct(png);
  libpngdetail::MemoryReader reader{&bytes, 0};
  // Volatile: they change between setjmp and a longjmp back to it.
  uint8_t* volatile out = nullptr;
  png_bytep* volatile rows = nullptr;
  if (setjmp(png_jmpbuf(png))) {
    std::free(out);
    std::free(rows);
    png_destroy_read_struct(&png, &info, nullptr);
    return nullptr;
  }
  png_set_read_fn(png, &reader, libpngdetail::readFromMemory);
  png_read_info(png, info);
  png_set_expand(png);
  png_set_strip_16(png);
  png_set_gray_to_rgb(png);
  png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  width = png_get_image_width(png, info);
  height = png_get_image_height(png, info);
  const size_t rowBytes = static_cast<size_t>(width) * 4;
  if (png_get_rowbytes(png, info) != rowBytes) png_error(png, "layout");
  out = static_cast<uint8_t*>(std::malloc(rowBytes * height));
  rows = static_cast<png_bytep*>(std::malloc(sizeof(png_bytep) * height));
  if (!out || !rows) png_error(png, "out of memory");
  for (size_t y = 0; y < height; ++y) rows[y] = out + y * rowBytes;
  png_read_image(png, rows);
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  std::free(rows);
  return out;
}

}  // namespace pngtest
}  // namespace brindle
