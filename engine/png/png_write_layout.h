// The writer's choice of PNG layout for a picture, and the rows of samples
// that layout stores.
//
// The first that fits: palette with tRNS when the picture holds at most 256
// distinct pixel values (bit depth 1, 2, 4 or 8, the smallest that holds
// them); grey, or grey with alpha, when every pixel has red = green = blue;
// RGB when every alpha is 255; RGBA.
#pragma once

#include <cstddef>
#include <cstdint>

namespace brindle {

enum PngColourType : uint8_t {
  kPngColourGrey = 0,
  kPngColourRgb = 2,
  kPngColourPalette = 3,
  kPngColourGreyAlpha = 4,
  kPngColourRgba = 6,
};

constexpr int32_t kPngMaxPaletteEntries = 256;

// Pixel value to palette index: open addressing over four times the entries.
struct PaletteIndex {
  static constexpr uint32_t kSlotBits = 10;
  static constexpr uint32_t kSlots = 1u << kSlotBits;
  struct Slot {
    uint32_t key;
    int32_t index;  // -1: empty
  };
  Slot slots[kSlots];
};

struct PngLayout {
  uint8_t colourType;
  uint8_t bitDepth;
  // Palette layouts: the entries as 0xAARRGGBB, those with alpha below 255
  // first (so tRNS holds only `translucentCount` entries), each group in the
  // order the pixels first show them.
  int32_t paletteCount;
  int32_t translucentCount;
  uint32_t palette[kPngMaxPaletteEntries];
  // The index of each value in order of first appearance -> its entry above.
  uint8_t remap[kPngMaxPaletteEntries];
  PaletteIndex index;
};

// Chooses the layout of `width` x `height` pixels (0xAARRGGBB words, row y at
// `rows + y * pitch`; sizes at least 1). When `indices` (width * height bytes)
// is given and the layout is a palette, it receives every pixel's palette
// index, rows without padding (see packIndexRow).
void choosePngLayout(PngLayout& layout, const uint8_t* rows, int32_t width, int32_t height,
                     int32_t pitch, uint8_t* indices = nullptr);

// Bytes per pixel the filters step over (1 for palette images), and bytes of
// one row of samples.
int32_t layoutStride(const PngLayout& layout);
size_t layoutRowBytes(const PngLayout& layout, int32_t width);

// Writes one row of `width` pixels (0xAARRGGBB words) as samples of the layout (padding bits of
// the last byte 0).
void packRow(const PngLayout& layout, const uint8_t* pixels, int32_t width, uint8_t* out);
// The same for a palette layout from one row of the indices choosePngLayout
// wrote: faster than looking every pixel up again.
void packIndexRow(const PngLayout& layout, const uint8_t* indices, int32_t width, uint8_t* out);

}  // namespace brindle
