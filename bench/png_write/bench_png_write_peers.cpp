// The encoders side by side: this engine's writer, libpng, libspng and
// stb_image_write.
#include "bench/png_write/bench_png_write_peers.h"

#include <benchmark/benchmark.h>
#include <png.h>
#include <spng.h>
#include <stb_image_write.h>

#include <csetjmp>
#include <cstdlib>
#include <vector>

#include "engine/png/png_write.h"

namespace brindle {
namespace pngwritebench {

namespace {

// Touches the result so the encoder's work is used.
size_t consume(const void* bytes, size_t size) {
  benchmark::DoNotOptimize(bytes);
  // The guard matters for an empty result, where size - 1 would wrap to a huge index.
  if (size) benchmark::DoNotOptimize(static_cast<const uint8_t*>(bytes)[size - 1]);
  return size;
}

// The growing output shared by the libpng and stb callbacks, each of which reaches it through a
// context pointer.
struct MemoryWriter {
  std::vector<uint8_t> bytes;
};

// libpng calls this many times per file, with pieces that must be appended in order.
void writeToMemory(png_structp png, png_bytep data, png_size_t length) {
  auto* writer = static_cast<MemoryWriter*>(png_get_io_ptr(png));
  writer->bytes.insert(writer->bytes.end(), data, data + length);
}

// Memory output has nothing to flush, but passing null instead could make libpng use its default
// flush on a file.
void flushNothing(png_structp) {}

}  // namespace

size_t encodeBrindle(const WriteImage& image, int32_t level) {
  uint8_t* bytes = nullptr;
  size_t size = 0;
  // The rows are tightly packed, so the stride is four bytes per pixel.
  if (!encodePng(reinterpret_cast<const uint8_t*>(image.pixels.data()), image.width, image.height,
                 image.width * 4, level, bytes, size))
    return 0;
  consume(bytes, size);
  std::free(bytes);
  return size;
}

size_t encodeLibpng(const WriteImage& image, int32_t level) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return 0;
  png_infop info = png_create_info_struct(png);
  MemoryWriter writer;
  // Room for the raw samples plus 1/64 and 4096 bytes, so that output near the uncompressed size,
  // as at level 0, seldom has to regrow: 6220800 sample bytes reserve 6322096.
  writer.bytes.reserve(image.samples.size() + image.samples.size() / 64 + 4096);
  std::vector<png_bytep> rows(static_cast<size_t>(image.height));
  // With no error handler given, libpng reports errors by jumping back here with a nonzero value.
  // The writer and row list are declared above, so they exist on that path and are destroyed by
  // the return.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return 0;
  }
  png_set_write_fn(png, &writer, writeToMemory, flushNothing);
  png_set_IHDR(png, info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height),
               image.bitDepth, image.colourType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  if (image.colourType == PNG_COLOR_TYPE_PALETTE) {
    std::vector<png_color> palette;
    // Takes whole RGB triples only. libpng copies the palette, so this local list can go at the
    // end of the block.
    for (size_t i = 0; i + 2 < image.palette.size(); i += 3)
      palette.push_back({image.palette[i], image.palette[i + 1], image.palette[i + 2]});
    png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
    if (!image.paletteAlpha.empty())
      png_set_tRNS(png, info, image.paletteAlpha.data(), static_cast<int>(image.paletteAlpha.size()),
                   nullptr);
  }
  png_set_compression_level(png, level);
  // Palette indices are labels rather than smooth values, so differences between neighbours seldom
  // help. The spng encoder makes the same choice, which keeps the two comparable.
  png_set_filter(png, 0, image.colourType == PNG_COLOR_TYPE_PALETTE ? PNG_FILTER_NONE : PNG_ALL_FILTERS);
  // The cast is there because libpng's row list takes non-const pointers.
  for (int32_t y = 0; y < image.height; ++y)
    rows[static_cast<size_t>(y)] = const_cast<png_bytep>(image.samples.data() + y * image.rowBytes);
  // The header and palette chunks must come before the image data, and the end chunk last;
  // settings made after this point would miss the header.
  png_write_info(png, info);
  png_write_image(png, rows.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return consume(writer.bytes.data(), writer.bytes.size());
}

size_t encodeSpng(const WriteImage& image, int32_t level) {
  spng_ctx* ctx = spng_ctx_new(SPNG_CTX_ENCODER);
  if (!ctx) return 0;
  // Has to be set before encoding, so that the library collects the file in memory for the later
  // fetch.
  spng_set_option(ctx, SPNG_ENCODE_TO_BUFFER, 1);
  spng_ihdr ihdr{};
  ihdr.width = static_cast<uint32_t>(image.width);
  ihdr.height = static_cast<uint32_t>(image.height);
  ihdr.bit_depth = image.bitDepth;
  ihdr.color_type = image.colourType;
  spng_set_ihdr(ctx, &ihdr);
  // Colour type 3 is PNG's palette type, the same value libpng's constant holds.
  if (image.colourType == 3) {
    spng_plte plte{};
    plte.n_entries = static_cast<uint32_t>(image.palette.size() / 3);
    for (uint32_t i = 0; i < plte.n_entries; ++i) {
      plte.entries[i].red = image.palette[3 * i];
      plte.entries[i].green = image.palette[3 * i + 1];
      plte.entries[i].blue = image.palette[3 * i + 2];
    }
    spng_set_plte(ctx, &plte);
    if (!image.paletteAlpha.empty()) {
      spng_trns trns{};
      trns.n_type3_entries = static_cast<uint32_t>(image.paletteAlpha.size());
      for (uint32_t i = 0; i < trns.n_type3_entries; ++i) trns.type3_alpha[i] = image.paletteAlpha[i];
      spng_set_trns(ctx, &trns);
    }
  }
  spng_set_option(ctx, SPNG_IMG_COMPRESSION_LEVEL, level);
  spng_set_option(ctx, SPNG_FILTER_CHOICE,
                  image.colourType == 3 ? SPNG_FILTER_CHOICE_NONE : SPNG_FILTER_CHOICE_ALL);
  size_t size = 0;
  void* bytes = nullptr;
  // SPNG_FMT_PNG says the samples already have the header's layout, so nothing is converted;
  // finalizing also writes the end of the file.
  if (spng_encode_image(ctx, image.samples.data(), image.samples.size(), SPNG_FMT_PNG,
                        SPNG_ENCODE_FINALIZE) == 0) {
    int error = 0;
    // Fetching the buffer passes its ownership to this function, so it survives the context and is
    // freed separately. If encoding failed, bytes stays null and size 0, which the steps below
    // accept.
    bytes = spng_get_png_buffer(ctx, &size, &error);
    if (error) size = 0;
  }
  spng_ctx_free(ctx);
  consume(bytes, size);
  std::free(bytes);
  return size;
}

size_t encodeStb(const WriteImage& image, int32_t level) {
  // stb takes its level from a global variable, not an argument, so it must be set before each
  // write.
  stbi_write_png_compression_level = level;
  // stb hands the finished file to the callback in one piece.
  MemoryWriter writer;
  // Captures nothing, so it converts to the plain function pointer stb expects; the writer travels
  // as the context.
  auto append = [](void* context, void* data, int size) {
    auto* w = static_cast<MemoryWriter*>(context);
    const auto* bytes = static_cast<const uint8_t*>(data);
    w->bytes.insert(w->bytes.end(), bytes, bytes + size);
  };
  // The stride equals width times channels, since the expanded samples have no row padding.
  if (!stbi_write_png_to_func(append, &writer, image.width, image.height, image.channels,
                              image.expanded.data(), image.width * image.channels))
    return 0;
  return consume(writer.bytes.data(), writer.bytes.size());
}

}  // namespace pngwritebench
}  // namespace brindle
