// The peer decoders, each set up to give 8-bit RGBA with transparency applied.
#include "bench/png/bench_png_peers.h"

#include <isa-l/igzip_lib.h>
#include <libdeflate.h>
#include <spng.h>
#include <stb_image.h>
#include <zlib.h>

#include <cstdlib>
#include <cstring>

#include "engine/png/inflate/zlib_inflate.h"
#include "engine/png/png.h"
#include "engine/png/png_decoder.h"
#include "tests/png/libpng_rgba.h"

namespace brindle {
namespace pngbench {

// Turns one PNG, or its joined zlib stream, into a fresh heap block per call, so allocation is
// part of what is timed for every peer. A failure on the way frees the block and yields null,
// which leaves the caller one thing to check and one block to free. The inflate functions take the
// decompressed size from the caller, because a zlib stream doesn't state it. Two of them keep
// their decompressor in a function static, so they must not run on two threads at once.
void* decodeBrindle(const std::vector<uint8_t>& png) {
  return loadPngMemory(png.data(), static_cast<int32_t>(png.size()), kPngPixelBuffer);
}

void* decodeBrindleAlong(const std::vector<uint8_t>& png, int32_t path) {
  // Value-initialised, so the fields not set here start at zero. The path has to be in place
  // before reading begins.
  PngDecoder decoder{};
  decoder.input = png.data();
  decoder.inputLength = static_cast<uint32_t>(png.size());
  decoder.imageDataPath = path;
  readPng(decoder);
  void* out = decodePng(decoder, kPngPixelBuffer);
  // The pixel block is separate from the decoder's own state and outlives this release.
  releaseDecoder(decoder);
  return out;
}

void* decodeLibpng(const std::vector<uint8_t>& bytes) {
  uint32_t width = 0, height = 0;
  return pngtest::decodeWithLibpng(bytes, width, height);
}

void* decodeSpng(const std::vector<uint8_t>& png) {
  spng_ctx* ctx = spng_ctx_new(0);
  if (!ctx) return nullptr;
  void* out = nullptr;
  size_t size = 0;
  spng_set_image_limits(ctx, 1u << 24, 1u << 24);
  // The size query needs the buffer attached first, since it works from the file's header.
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
  // The final 4 asks for RGBA whatever the file holds; the file's own channel count is only
  // reported.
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

void* inflateLibdeflate(const std::vector<uint8_t>& idat, size_t expected) {
  // One inflater kept for every call, the cheapest way to use it.
  static libdeflate_decompressor* inflater = libdeflate_alloc_decompressor();
  void* out = inflater ? std::malloc(expected) : nullptr;
  // With null for the actual size, libdeflate reports success only when the output fills exactly
  // the expected bytes.
  if (out && libdeflate_zlib_decompress(inflater, idat.data(), idat.size(), out, expected, nullptr) !=
                 LIBDEFLATE_SUCCESS) {
    std::free(out);
    out = nullptr;
  }
  return out;
}

void* inflateIsal(const std::vector<uint8_t>& idat, size_t expected) {
  // Its state is large (tables and a window); one kept for every call.
  static inflate_state* state = static_cast<inflate_state*>(std::malloc(sizeof(inflate_state)));
  void* out = state ? std::malloc(expected) : nullptr;
  if (!out) return out;
  isal_inflate_init(state);
  // Set after isal_inflate_init, which resets this field. It makes ISA-L read the zlib wrapper
  // instead of raw deflate.
  state->crc_flag = IGZIP_ZLIB;
  state->next_in = const_cast<uint8_t*>(idat.data());
  state->avail_in = static_cast<uint32_t>(idat.size());
  state->next_out = static_cast<uint8_t*>(out);
  state->avail_out = static_cast<uint32_t>(expected);
  // An OK result alone can also mean that input or output space ran out, so the final block state
  // and the total are checked too.
  if (isal_inflate(state) != ISAL_DECOMP_OK || state->block_state != ISAL_BLOCK_FINISH ||
      state->total_out != expected) {
    std::free(out);
    out = nullptr;
  }
  return out;
}

void* inflateBrindle(const std::vector<uint8_t>& idat, size_t expected) {
  void* out = std::malloc(expected);
  if (out && !inflateZlibExact(idat.data(), idat.size(), static_cast<uint8_t*>(out), expected)) {
    std::free(out);
    out = nullptr;
  }
  return out;
}

}  // namespace pngbench
}  // namespace brindle
