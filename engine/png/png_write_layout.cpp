// Choosing the writer's PNG layout and packing rows of pixels into samples.
#include "engine/png/png_write_layout.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace brindle {

namespace {

// Decides how a picture's 32-bit pixels are stored as PNG samples, then packs them row by row.
// choosePngLayout first tries to gather a palette through a small hash table; if that overflows,
// it scans the pixels for grey and for full opacity. The PngLayout it fills is the state the later
// calls share: layoutStride and layoutRowBytes size the rows, and packRow or packIndexRow writes
// them, so the layout must be chosen before any of these run. Palette numbers exist in two orders,
// first appearance and then translucent first, and remap links the two.
uint32_t pixelAt(const uint8_t* row, int32_t x) {
  uint32_t v;
  std::memcpy(&v, row + static_cast<size_t>(x) * 4, 4);
  return v;
}

// The product is signed and pointer-sized, so a negative pitch walks backwards through memory.
const uint8_t* rowAt(const uint8_t* rows, int32_t y, int32_t pitch) {
  return rows + static_cast<ptrdiff_t>(y) * pitch;
}

// Multiplicative hashing: the product wraps at 32 bits and its top 10 bits pick the slot, so key 1
// lands in slot 632.
uint32_t slotOf(uint32_t key) {
  return (key * 0x9E3779B1u) >> (32 - PaletteIndex::kSlotBits);
}

// The slot holding `key`, or the empty slot where it belongs.
uint32_t findSlot(const PaletteIndex& index, uint32_t key) {
  uint32_t slot = slotOf(key);
  // Linear probing, wrapping at the end of the table. It terminates because at most 256 of the
  // 1024 slots are ever filled, so an empty one is always met.
  while (index.slots[slot].index >= 0 && index.slots[slot].key != key)
    slot = (slot + 1) & (PaletteIndex::kSlots - 1);
  return slot;
}

// Collects the distinct pixel values in order of first appearance (writing
// each pixel's index when `indices` is given); false as soon as there are
// more than 256. Runs of one value cost a comparison per pixel, or per eight.
bool collectPalette(PngLayout& layout, const uint8_t* rows, int32_t width, int32_t height,
                    int32_t pitch, uint8_t* indices) {
  PaletteIndex& index = layout.index;
  // All-ones bytes make every index -1, the empty mark. The keys become 0xFFFFFFFF as well, which
  // is harmless because findSlot checks the index before the key, so opaque white is not taken as
  // present.
  std::memset(index.slots, 0xFF, sizeof index.slots);
  // Seeding with the first pixel gives `last` and `lastIndex` valid values before the loop; it is
  // also why the picture must have at least one pixel.
  uint32_t last = pixelAt(rows, 0);
  index.slots[findSlot(index, last)] = {last, 0};
  layout.palette[0] = last;
  layout.paletteCount = 1;
  uint8_t lastIndex = 0;
  for (int32_t y = 0; y < height; ++y) {
    const uint8_t* row = rowAt(rows, y, pitch);
    uint8_t* out = indices ? indices + static_cast<size_t>(y) * width : nullptr;
    int32_t x = 0;
    while (x < width) {
      uint32_t v = pixelAt(row, x);
      if (v == last) {
#if defined(__SSE2__)
        const __m128i same = _mm_set1_epi32(static_cast<int32_t>(last));
        // The index repeated in all eight bytes: 3 becomes 0x0303030303030303.
        const uint64_t eight = 0x0101010101010101ull * lastIndex;
        while (x + 8 <= width) {
          const auto* p = reinterpret_cast<const __m128i*>(row + static_cast<size_t>(x) * 4);
          const __m128i equal = _mm_and_si128(_mm_cmpeq_epi32(_mm_loadu_si128(p), same),
                                              _mm_cmpeq_epi32(_mm_loadu_si128(p + 1), same));
          // A difference anywhere in the eight leaves them to the loop below, which finds the
          // exact pixel where the run ends.
          if (_mm_movemask_epi8(equal) != 0xFFFF) break;
          if (out) std::memcpy(out + x, &eight, 8);
          x += 8;
        }
#endif
        // The width test comes first, so nothing is read past the row. If the loop stops early, v
        // already holds the first differing pixel, which the lookup below then handles.
        while (x < width && (v = pixelAt(row, x)) == last) {
          if (out) out[x] = lastIndex;
          ++x;
        }
        if (x == width) break;
      }
      PaletteIndex::Slot& slot = index.slots[findSlot(index, v)];
      if (slot.index < 0) {
        // Stops at the 257th distinct value, before it is inserted. By then the table, the palette
        // and `indices` are partly written, so after false their contents mean nothing.
        if (layout.paletteCount == kPngMaxPaletteEntries) return false;
        slot = {v, layout.paletteCount};
        layout.palette[layout.paletteCount++] = v;
      }
      last = v;
      lastIndex = static_cast<uint8_t>(slot.index);
      if (out) out[x] = lastIndex;
      ++x;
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
    // Slots are found by pixel value, and slot.index still holds the number of first appearance
    // here. It must be copied into remap before it is overwritten. With an opaque value seen first
    // and a translucent one second, remap becomes {1, 0}.
    PaletteIndex::Slot& slot = layout.index.slots[findSlot(layout.index, ordered[i])];
    layout.remap[slot.index] = static_cast<uint8_t>(i);
    slot.index = i;
    layout.palette[i] = ordered[i];
  }
}

// Each byte with its bit order reversed.
struct ReversedBits {
  uint8_t table[256];
  constexpr ReversedBits() : table() {
    for (int v = 0; v < 256; ++v) {
      int r = 0;
      // Bit 0 goes to bit 7, bit 1 to bit 6 and so on: 0x06 becomes 0x60.
      for (int bit = 0; bit < 8; ++bit)
        if (v & (1 << bit)) r |= 0x80 >> bit;
      table[v] = static_cast<uint8_t>(r);
    }
  }
};
constexpr ReversedBits kReversedBitsTable;
constexpr const uint8_t* kReversedBits = kReversedBitsTable.table;

// Rewrites the indices of first appearance as palette entries, unless the
// palette kept that order.
void remapIndices(const PngLayout& layout, uint8_t* indices, size_t count) {
  bool identity = true;
  // The order is unchanged when no translucent value first appears after an opaque one, as in a
  // fully opaque picture; the pass over every pixel is then skipped.
  for (int32_t i = 0; i < layout.paletteCount; ++i) identity = identity && layout.remap[i] == i;
  if (identity) return;
  for (size_t i = 0; i < count; ++i) indices[i] = layout.remap[indices[i]];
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
      // The low byte collects red ^ blue and green ^ blue, and stays zero only while all three
      // agree. The higher bits hold unrelated mixtures, hence the mask after the row.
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
    // ANDing keeps the alpha byte at 255 only if every pixel in the row has 255; testing once per
    // row keeps the inner loop free of branches.
    for (int32_t x = 0; x < width; ++x) all &= pixelAt(row, x);
    if ((all >> 24) != 255) return false;
  }
  return true;
}

}  // namespace

void choosePngLayout(PngLayout& layout, const uint8_t* rows, int32_t width, int32_t height,
                     int32_t pitch, uint8_t* indices) {
  layout.paletteCount = 0;
  layout.translucentCount = 0;
  if (collectPalette(layout, rows, width, height, pitch, indices)) {
    orderPalette(layout);
    if (indices) remapIndices(layout, indices, static_cast<size_t>(width) * static_cast<size_t>(height));
    layout.colourType = kPngColourPalette;
    layout.bitDepth = smallestDepth(layout.paletteCount);
    return;
  }
  // The failed attempt left this at 256. translucentCount is still 0, because orderPalette did not
  // run.
  layout.paletteCount = 0;
  layout.bitDepth = 8;
  const bool opaque = everyPixelOpaque(rows, width, height, pitch);
  // An opaque grey picture has at most 256 values and took the palette, so
  // grey here comes with alpha; the plain grey case stays for the rule's sake.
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
  // Rounds up to whole bytes: 10 pixels at depth 1 take (10 + 7) / 8 = 2 bytes.
  if (layout.colourType == kPngColourPalette)
    return (static_cast<size_t>(width) * layout.bitDepth + 7) / 8;
  return static_cast<size_t>(width) * static_cast<size_t>(layoutStride(layout));
}

namespace {

void packIndices(const PngLayout& layout, const uint8_t* pixels, int32_t width, uint8_t* out) {
  const int32_t depth = layout.bitDepth;
  const int32_t perByte = 8 / depth;
  uint32_t last = pixelAt(pixels, 0);
  // orderPalette has already renumbered the slots, so this is the final palette entry and needs no
  // remap. Each pixel must come from the picture the layout was chosen for; any other value would
  // find an empty slot, whose index is -1.
  uint32_t lastIndex = static_cast<uint32_t>(layout.index.slots[findSlot(layout.index, last)].index);
  uint32_t byte = 0;
  int32_t filled = 0;
  for (int32_t x = 0; x < width; ++x) {
    const uint32_t v = pixelAt(pixels, x);
    if (v != last) {
      last = v;
      lastIndex = static_cast<uint32_t>(layout.index.slots[findSlot(layout.index, v)].index);
    }
    byte = (byte << depth) | lastIndex;
    if (++filled == perByte) {
      *out++ = static_cast<uint8_t>(byte);
      byte = 0;
      filled = 0;
    }
  }
  // Moves a partial last byte up so that its pixels fill the high bits: indices 1, 2, 3 at depth 2
  // gather as 0x1B and are stored as 0x6C.
  if (filled) *out = static_cast<uint8_t>(byte << (depth * (perByte - filled)));
}

}  // namespace

void packIndexRow(const PngLayout& layout, const uint8_t* indices, int32_t width, uint8_t* out) {
  const int32_t depth = layout.bitDepth;
  if (depth == 8) {
    std::memcpy(out, indices, static_cast<size_t>(width));
    return;
  }
  int32_t x = 0;
#if defined(__SSE2__)
  // Sixteen indices at a time: neighbours merged by shifts within 16- and
  // 32-bit lanes, or (depth 1) the low bits gathered by a byte mask.
  const __m128i lowByte = _mm_set1_epi16(0x00FF), lowWord = _mm_set1_epi32(0xFFFF);
  for (; x + 16 <= width; x += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(indices + x));
    if (depth == 1) {
      // The shift brings each index's low bit to the top of its byte, where movemask reads it. The
      // mask has the first pixel in bit 0 but PNG wants it in bit 7, so both halves go through the
      // reversal table.
      const uint32_t bits = static_cast<uint32_t>(_mm_movemask_epi8(_mm_slli_epi16(v, 7)));
      *out++ = kReversedBits[bits & 0xFF];
      *out++ = kReversedBits[bits >> 8];
      continue;
    }
    // In each 16-bit lane the earlier index is the low byte. It moves up by `depth` and the later
    // one drops in beneath it: 0x3 then 0xA at depth 4 gives 0x3A.
    const __m128i pairs = _mm_or_si128(_mm_slli_epi16(_mm_and_si128(v, lowByte), depth),
                                       _mm_srli_epi16(v, 8));
    if (depth == 4) {
      _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(pairs, pairs));
      out += 8;
      continue;
    }
    // Only depth 2 gets here. Each pair is a 4-bit value, and the same merge in 32-bit lanes puts
    // the earlier pair in the high half of the byte.
    const __m128i quads = _mm_or_si128(_mm_slli_epi32(_mm_and_si128(pairs, lowWord), 4),
                                       _mm_srli_epi32(pairs, 16));
    // Both packs saturate, but no lane exceeds 255, so they only narrow.
    const __m128i words = _mm_packs_epi32(quads, quads);
    const int32_t four = _mm_cvtsi128_si32(_mm_packus_epi16(words, words));
    std::memcpy(out, &four, 4);
    out += 4;
  }
#endif
  // Sixteen indices fill 2, 4 or 8 whole bytes, so the remainder starts on a byte boundary with
  // nothing carried over.
  const int32_t perByte = 8 / depth;
  uint32_t byte = 0;
  int32_t filled = 0;
  for (; x < width; ++x) {
    byte = (byte << depth) | indices[x];
    if (++filled == perByte) {
      *out++ = static_cast<uint8_t>(byte);
      byte = 0;
      filled = 0;
    }
  }
  if (filled) *out = static_cast<uint8_t>(byte << (depth * (perByte - filled)));
}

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
        // Red, green and blue are equal in this layout, so the first byte stands for all three;
        // the fourth is alpha.
        out[2 * x] = pixels[4 * static_cast<size_t>(x)];
        out[2 * x + 1] = pixels[4 * static_cast<size_t>(x) + 3];
      }
      return;
    case kPngColourRgb:
      for (int32_t x = 0; x < width; ++x) {
        const uint8_t* p = pixels + 4 * static_cast<size_t>(x);
        // A 0xAARRGGBB word lies in little-endian memory as blue, green, red, alpha, while PNG
        // stores red first.
        out[3 * static_cast<size_t>(x)] = p[2];
        out[3 * static_cast<size_t>(x) + 1] = p[1];
        out[3 * static_cast<size_t>(x) + 2] = p[0];
      }
      return;
    default:
      for (int32_t x = 0; x < width; ++x) {
        const uint32_t v = pixelAt(pixels, x);
        // Swaps red and blue and leaves alpha and green in place: 0x80112233 becomes 0x80332211,
        // stored as the bytes 11 22 33 80.
        const uint32_t swapped = (v & 0xFF00FF00u) | ((v >> 16) & 0xFFu) | ((v & 0xFFu) << 16);
        std::memcpy(out + 4 * static_cast<size_t>(x), &swapped, 4);
      }
      return;
  }
}

}  // namespace brindle
