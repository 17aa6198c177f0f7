// Choosing the writer's PNG layout and packing rows of pixels into samples.
#include "engine/png/png_write_layout.h"

#include <cstring>

namespace brindle {

namespace {

uint32_t pixelAt(const uint8_t* row, int32_t x) {
  uint32_t v;
  std::memcpy(&v, row + static_cast<size_t>(x) * 4, 4);
  return v;
}

const uint8_t* rowAt(const uint8_t* rows, int32_t y, int32_t pitch) {
  return rows + static_cast<ptrdiff_t>(y) * pitch;
}

uint32_t slotOf(uint32_t key) {
  return (key * 0x9E3779B1u) >> (32 - PaletteIndex::kSlotBits);
}

// The slot holding `key`, or the empty slot where it belongs.
uint32_t findSlot(const PaletteIndex& index, uint32_t key) {
  uint32_t slot = slotOf(key);
  while (index.indices[slot] >= 0 && index.keys[slot] != key)
    slot = (slot + 1) & (PaletteIndex::kSlots - 1);
  return slot;
}

// Collects the distinct pixel values in order of first appearance; false as
// soon as there are more than 256.
bool collectPalette(PngLayout& layout, const uint8_t* rows, int32_t width, int32_t height,
                    int32_t pitch) {
  PaletteIndex& index = layout.index;
  std::memset(index.indices, 0xFF, sizeof index.indices);
  layout.paletteCount = 0;
  for (int32_t y = 0; y < height; ++y) {
    const uint8_t* row = rowAt(rows, y, pitch);
    uint32_t last = 0;
    bool haveLast = false;
    for (int32_t x = 0; x < width; ++x) {
      const uint32_t v = pixelAt(row, x);
      if (haveLast && v == last) continue;  // runs cost one comparison
      last = v;
      haveLast = true;
      const uint32_t slot = findSlot(index, v);
      if (index.indices[slot] >= 0) continue;
      if (layout.paletteCount == kPngMaxPaletteEntries) return false;
      index.keys[slot] = v;
      index.indices[slot] = static_cast<int16_t>(layout.paletteCount);
      layout.palette[layout.paletteCount++] = v;
    }
  }
  return true;
}

// Moves the translucent entries to the front, keeping each group's order, and
// renumbers the index to match.
void orderPalette(PngLayout& layout) {
  uint32_t ordered[kPngMaxPaletteEntries];
  int32_t count = 0;
  for (int32_t i = 0; i < layout.paletteCount; ++i)
    if ((layout.palette[i] >> 24) != 255) ordered[count++] = layout.palette[i];
  layout.translucentCount = count;
  for (int32_t i = 0; i < layout.paletteCount; ++i)
    if ((layout.palette[i] >> 24) == 255) ordered[count++] = layout.palette[i];
  for (int32_t i = 0; i < count; ++i) {
    layout.palette[i] = ordered[i];
    layout.index.indices[findSlot(layout.index, ordered[i])] = static_cast<int16_t>(i);
  }
}

uint8_t smallestDepth(int32_t entries) {
  if (entries <= 2) return 1;
  if (entries <= 4) return 2;
  if (entries <= 16) return 4;
  return 8;
}

bool everyPixelGrey(const uint8_t* rows, int32_t width, int32_t height, int32_t pitch) {
  for (int32_t y = 0; y < height; ++y) {
    const uint8_t* row = rowAt(rows, y, pitch);
    uint32_t differ = 0;
    for (int32_t x = 0; x < width; ++x) {
      const uint32_t v = pixelAt(row, x);
      differ |= ((v >> 16) ^ v) | ((v >> 8) ^ v);
    }
    if (differ & 0xFF) return false;
  }
  return true;
}

bool everyPixelOpaque(const uint8_t* rows, int32_t width, int32_t height, int32_t pitch) {
  for (int32_t y = 0; y < height; ++y) {
    const uint8_t* row = rowAt(rows, y, pitch);
    uint32_t all = 0xFF000000u;
    for (int32_t x = 0; x < width; ++x) all &= pixelAt(row, x);
    if ((all >> 24) != 255) return false;
  }
  return true;
}

}  // namespace

void choosePngLayout(PngLayout& layout, const uint8_t* rows, int32_t width, int32_t height,
                     int32_t pitch) {
  layout.paletteCount = 0;
  layout.translucentCount = 0;
  if (collectPalette(layout, rows, width, height, pitch)) {
    orderPalette(layout);
    layout.colourType = kPngColourPalette;
    layout.bitDepth = smallestDepth(layout.paletteCount);
    return;
  }
  layout.paletteCount = 0;
  layout.bitDepth = 8;
  const bool opaque = everyPixelOpaque(rows, width, height, pitch);
  if (everyPixelGrey(rows, width, height, pitch))
    layout.colourType = opaque ? kPngColourGrey : kPngColourGreyAlpha;
  else
    layout.colourType = opaque ? kPngColourRgb : kPngColourRgba;
}

int32_t layoutStride(const PngLayout& layout) {
  switch (layout.colourType) {
    case kPngColourRgb: return 3;
    case kPngColourGreyAlpha: return 2;
    case kPngColourRgba: return 4;
    default: return 1;
  }
}

size_t layoutRowBytes(const PngLayout& layout, int32_t width) {
  if (layout.colourType == kPngColourPalette)
    return (static_cast<size_t>(width) * layout.bitDepth + 7) / 8;
  return static_cast<size_t>(width) * static_cast<size_t>(layoutStride(layout));
}

namespace {

void packIndices(const PngLayout& layout, const uint8_t* pixels, int32_t width, uint8_t* out) {
  const int32_t depth = layout.bitDepth;
  const int32_t perByte = 8 / depth;
  uint32_t last = pixelAt(pixels, 0);
  uint32_t lastIndex = static_cast<uint32_t>(layout.index.indices[findSlot(layout.index, last)]);
  uint32_t byte = 0;
  int32_t filled = 0;
  for (int32_t x = 0; x < width; ++x) {
    const uint32_t v = pixelAt(pixels, x);
    if (v != last) {
      last = v;
      lastIndex = static_cast<uint32_t>(layout.index.indices[findSlot(layout.index, v)]);
    }
    byte = (byte << depth) | lastIndex;
    if (++filled == perByte) {
      *out++ = static_cast<uint8_t>(byte);
      byte = 0;
      filled = 0;
    }
  }
  if (filled) *out = static_cast<uint8_t>(byte << (depth * (perByte - filled)));
}

}  // namespace

void packRow(const PngLayout& layout, const uint8_t* pixels, int32_t width, uint8_t* out) {
  switch (layout.colourType) {
    case kPngColourPalette:
      packIndices(layout, pixels, width, out);
      return;
    case kPngColourGrey:
      for (int32_t x = 0; x < width; ++x) out[x] = pixels[4 * static_cast<size_t>(x)];
      return;
    case kPngColourGreyAlpha:
      for (int32_t x = 0; x < width; ++x) {
        out[2 * x] = pixels[4 * static_cast<size_t>(x)];
        out[2 * x + 1] = pixels[4 * static_cast<size_t>(x) + 3];
      }
      return;
    case kPngColourRgb:
      for (int32_t x = 0; x < width; ++x) {
        const uint8_t* p = pixels + 4 * static_cast<size_t>(x);
        out[3 * static_cast<size_t>(x)] = p[2];
        out[3 * static_cast<size_t>(x) + 1] = p[1];
        out[3 * static_cast<size_t>(x) + 2] = p[0];
      }
      return;
    default:
      for (int32_t x = 0; x < width; ++x) {
        const uint32_t v = pixelAt(pixels, x);
        const uint32_t swapped = (v & 0xFF00FF00u) | ((v >> 16) & 0xFFu) | ((v & 0xFFu) << 16);
        std::memcpy(out + 4 * static_cast<size_t>(x), &swapped, 4);
      }
      return;
  }
}

}  // namespace brindle
