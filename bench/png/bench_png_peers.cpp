// The peer decoders, each set up to give 8-bit RGBA with transparency applied.
#include "bench/png/bench_png_peers.h"

#include <png.h>
#include <spng.h>
#include <stb_image.h>
#include <zlib.h>

#include <cstdlib>
#include <cstring>

#include "engine/png/png.h"

namespace brindle {
namespace pngbench {

namespace {

struct MemoryReader {
  const std::vector<uint8_t>* bytes;
  size_t at;
};

void readFromMemory(png_structp png, png_bytep out, png_size_t length) {
  MemoryReader* reader = static_cast<MemoryReader*>(png_get_io_ptr(png));
  if (reader->at + length > reader->bytes->size()) png_error(png, "read past end");
  std::memcpy(out, reader->bytes->data() + reader->at, length);
  reader->at += length;
}

}  // namespace

void* decodeBrindle(const std::vector<uint8_t>& png) {
  return loadPngMemory(png.data(), static_cast<int32_t>(png.size()), kPngPixelBuffer);
}

void* decodeLibpng(const std::vector<uint8_t>& bytes) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  MemoryReader reader{&bytes, 0};
  uint8_t* volatile out = nullptr;
  png_bytep* volatile rows = nullptr;
  if (setjmp(png_jmpbuf(png))) {
    std::free(out);
    std::free(rows);
    png_destroy_read_struct(&png, &info, nullptr);
    return nullptr;
  }
  png_set_read_fn(png, &reader, readFromMemory);
  png_read_info(png, info);
  png_set_expand(png);
  png_set_strip_16(png);
  png_set_gray_to_rgb(png);
  png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  const size_t width = png_get_image_width(png, info), height = png_get_image_height(png, info);
  out = static_cast<uint8_t*>(std::malloc(width * height * 4));
  rows = static_cast<png_bytep*>(std::malloc(height * sizeof(png_bytep)));
  for (size_t y = 0; y < height; ++y) rows[y] = out + y * width * 4;
  png_read_image(png, rows);
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  std::free(rows);
  return out;
}

void* decodeSpng(const std::vector<uint8_t>& png) {
  spng_ctx* ctx = spng_ctx_new(0);
  if (!ctx) return nullptr;
  void* out = nullptr;
  size_t size = 0;
  spng_set_image_limits(ctx, 1u << 24, 1u << 24);
  if (spng_set_png_buffer(ctx, png.data(), png.size()) == 0 &&
      spng_decoded_image_size(ctx, SPNG_FMT_RGBA8, &size) == 0) {
    out = std::malloc(size);
    if (out && spng_decode_image(ctx, out, size, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS) != 0) {
      std::free(out);
      out = nullptr;
    }
  }
  spng_ctx_free(ctx);
  return out;
}

void* decodeStb(const std::vector<uint8_t>& png) {
  int width, height, channels;
  return stbi_load_from_memory(png.data(), static_cast<int>(png.size()), &width, &height, &channels, 4);
}

void* inflateOnly(const std::vector<uint8_t>& idat, size_t expected) {
  uLongf size = static_cast<uLongf>(expected);
  void* out = std::malloc(expected);
  if (out && uncompress(static_cast<Bytef*>(out), &size, idat.data(), static_cast<uLong>(idat.size())) != Z_OK) {
    std::free(out);
    out = nullptr;
  }
  return out;
}

}  // namespace pngbench
}  // namespace brindle
