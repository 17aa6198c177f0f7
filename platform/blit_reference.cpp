// The plain per-pixel rules of every blit mode.
#include "platform/blit_reference.h"

#include <algorithm>

#include "platform/pixel_buffer.h"

namespace brindle {

namespace {

// Computes what each blit mode leaves in a destination pixel, favouring plain arithmetic over
// speed. referenceBlitRow walks a row and hands each pixel to referenceBlitPixel, except in custom
// mode, where the blender decides. The alpha and add modes split pixels with byteOf, work on
// signed values and reassemble the four bytes.
int32_t byteOf(uint32_t pixel, int shift) { return static_cast<int32_t>((pixel >> shift) & 0xFF); }

// Division by 256 rounded towards minus infinity, for either sign.
int32_t floorDiv256(int32_t value) {
  // Plain division truncates towards zero, so negatives are biased first: -1 gives -1, -256 gives
  // -1 and -257 gives -2.
  return value >= 0 ? value / 256 : -((-value + 255) / 256);
}

bool isMaskColour(uint32_t s) { return (s & 0x00FFFFFFu) == kMaskColour; }

uint32_t alphaPixel(uint32_t s, uint32_t d) {
  const int32_t a = byteOf(s, 24);
  uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const int32_t sc = byteOf(s, shift);
    const int32_t dc = byteOf(d, shift);
    // The result stays between dc and sc, so no clamp is needed. With sc 0, dc 255 and a 128,
    // -32640 floors to -128 and leaves 127, the same as the scalar kernel's 32640 >> 8.
    out |= static_cast<uint32_t>(dc + floorDiv256((sc - dc) * a)) << shift;
  }
  return out;
}

uint32_t addPixel(uint32_t s, uint32_t d, int32_t alpha) {
  if (isMaskColour(s)) return d;
  uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const int32_t sum = byteOf(d, shift) + floorDiv256(byteOf(s, shift) * alpha);
    // Without the clamp, a sum above 255 would spill into the next byte.
    out |= static_cast<uint32_t>(std::min(255, sum)) << shift;
  }
  return out;
}

}  // namespace

uint32_t referenceBlitPixel(BlitMode mode, uint32_t s, uint32_t d, int32_t alpha) {
  switch (mode) {
    case BlitMode::Copy:
      return s;
    case BlitMode::Invert:
      return ~s;
    case BlitMode::Transparent:
      return isMaskColour(s) ? d : (s & 0x00FFFFFFu);
    case BlitMode::And:
      return d & s;
    case BlitMode::Or:
      return d | s;
    case BlitMode::Xor:
      return d ^ s;
    case BlitMode::Alpha:
      return alphaPixel(s, d);
    case BlitMode::Add:
      return addPixel(s, d, alpha);
    default:
      return d;
  }
}

uint32_t referenceAlphaBytePixel(uint8_t s, uint32_t d) {
  return (d & 0x00FFFFFFu) | (static_cast<uint32_t>(s) << 24);
}

void referenceBlitRow(BlitMode mode, uint32_t* destination, const uint32_t* source,
                      int32_t count, int32_t alpha, Blender blender, void* parameter) {
  for (int32_t i = 0; i < count; ++i) {
    if (mode == BlitMode::Custom) {
      // A null blender leaves the row unchanged.
      if (blender) destination[i] = blender(source[i], destination[i], parameter);
    } else {
      destination[i] = referenceBlitPixel(mode, source[i], destination[i], alpha);
    }
  }
}

}  // namespace brindle
