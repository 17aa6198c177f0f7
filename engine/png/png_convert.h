// Turning unfiltered samples into 32-bit colours: the per-pixel rule with its
// per-target pixel stores, and the row loops specialised per colour type, bit
// depth, target and transparency that decoding uses.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/png/png_decoder.h"

namespace brindle {

// Writes one 0xAARRGGBB colour at (x, y) into an output block of a target.
using PixelStore = void (*)(uint8_t* output, int32_t x, int32_t y, uint32_t colour,
                            int32_t width, int32_t height);

// The store of `target` (1, 2 or 3), or null.
PixelStore pixelStoreFor(int32_t target);

// Converts the pixel (or, below 8 bits, the byte of packed samples) that ends
// at `lastByte`, stores it through `store` at (x, y) and advances x by xStep
// per pixel or sample; samples past the row's end are not stored.
void convertPixel(const PngDecoder& decoder, uint8_t* output, const uint8_t* lastByte,
                  PixelStore store, int32_t& x, int32_t y, int32_t xStep);

// What a row loop needs beyond the samples: for grey up to 8 bits and palette
// images, the finished pixel of every sample value.
struct RowConverter;

// Converts `count` pixels of unfiltered samples at `samples` into `count`
// consecutive 4-byte pixels at `pixels`, in the target's byte order.
using RowConvert = void (*)(const RowConverter& self, const uint8_t* samples, uint8_t* pixels,
                            uint32_t count);

struct RowConverter {
  RowConvert convert;
  uint32_t lookup[256];  // pixels in memory order, for indexed rows
  // Byte b of lookup[v] at planes[b][v], for the vector loop of 8-bit
  // indexed rows.
  uint8_t planes[4][256];
  uint16_t keyGrey, keyRed, keyGreen, keyBlue;
};

// Chooses the row loop of the decoder's image for `target` (1, 2 or 3) and
// fills its tables; false for an unknown target.
bool chooseRowConverter(const PngDecoder& decoder, int32_t target, RowConverter& converter);

}  // namespace brindle
