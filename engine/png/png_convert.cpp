// Colour conversion: the per-pixel rule through a target's pixel store, and
// the specialised row loops, which write whole rows of pixels in the target's
// byte order (blue first for targets 1 and 2, red first for target 3).
#include "engine/png/png_convert.h"

#include <cstring>

#include "engine/png/png_convert_indexed_vbmi.h"
#include "engine/png/png_convert_rgb_avx2.h"
#include "platform/cpu_features.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace brindle {

namespace {

// --- the per-pixel rule -------------------------------------------------------

void writeWord(uint8_t* p, uint32_t colour) {
  // Shifts rather than a copy of the word, so the lowest byte comes first on a machine of either
  // byte order.
  p[0] = static_cast<uint8_t>(colour);
  p[1] = static_cast<uint8_t>(colour >> 8);
  p[2] = static_cast<uint8_t>(colour >> 16);
  p[3] = static_cast<uint8_t>(colour >> 24);
}

// Each part must be at most 255, as nothing is masked here and a larger one would spill into its
// neighbour.
uint32_t packColour(uint32_t red, uint32_t green, uint32_t blue, uint32_t alpha) {
  return alpha << 24 | red << 16 | green << 8 | blue;
}

void storeShortHeader(uint8_t* output, int32_t x, int32_t y, uint32_t colour, int32_t width,
                      int32_t) {
  // Skips the 4-byte header; the row is widened to size_t so that the product does not wrap at 32
  // bits. In an image 10 pixels wide, x = 3 and y = 2 land at 4 + 23 * 4 = 96.
  writeWord(output + 4 + (static_cast<size_t>(y) * static_cast<uint32_t>(width) + x) * 4, colour);
}

void storePixelBuffer(uint8_t* output, int32_t x, int32_t y, uint32_t colour, int32_t, int32_t) {
  int32_t pitch;
  // The row length comes from the buffer's own header, which therefore has to be filled in before
  // the first pixel is stored. It can exceed width * 4, as rows are padded.
  std::memcpy(&pitch, output + 16, sizeof pitch);
  writeWord(output + 32 + static_cast<size_t>(y) * static_cast<uint32_t>(pitch) +
                static_cast<size_t>(x) * 4,
            colour);
}

void storeBottomUp(uint8_t* output, int32_t x, int32_t y, uint32_t colour, int32_t width,
                   int32_t height) {
  // Red and blue change places while alpha and green stay, so that writeWord puts red first:
  // 0xFF102030 becomes 0xFF302010, stored as the bytes 10 20 30 FF.
  const uint32_t swapped =
      (colour & 0xFF00FF00u) | ((colour >> 16) & 0xFFu) | ((colour & 0xFFu) << 16);
  // Rows are counted from the bottom: with a height of 5, y = 0 goes to row 4 of the block and y =
  // 4 to row 0.
  writeWord(output + (static_cast<size_t>(height - 1 - y) * static_cast<uint32_t>(width) + x) * 4,
            swapped);
}

// Colour of one grey (up to 8 bits) or palette sample.
uint32_t indexedColour(const PngDecoder& d, uint32_t sample) {
  if (d.colourType == 3) {
    const uint8_t* entry = d.palette[sample];
    const uint32_t alpha = d.hasTransparency ? d.alphaTable[sample] : 255;
    return packColour(entry[0], entry[1], entry[2], alpha);
  }
  const uint32_t mask = (1u << d.bitDepth) - 1;
  // Spreads the sample evenly over 0 to 255. The division is exact at 1, 2, 4 and 8 bits, with
  // factors 255, 85, 17 and 1, so the 2-bit sample 2 becomes 170.
  const uint32_t v = sample * (255 / mask);
  // The key is compared with the sample as it was before scaling.
  const uint32_t alpha = d.hasTransparency && sample == d.keyGrey ? 0 : 255;
  return packColour(v, v, v, alpha);
}

// Colour of one whole pixel of 8 bits or more starting at `p`.
uint32_t wholePixelColour(const PngDecoder& d, const uint8_t* p) {
  // `sample` gives the full value, for comparison with the transparent key, and `high` the byte
  // that is output. At 16 bits a grey of 0x1234 with the key 0x1235 stays opaque, though both come
  // out as 0x12.
  const bool wide = d.bitDepth == 16;
  auto sample = [&](int i) -> uint32_t {
    return wide ? (static_cast<uint32_t>(p[2 * i]) << 8 | p[2 * i + 1]) : p[i];
  };
  auto high = [&](int i) -> uint32_t { return wide ? p[2 * i] : p[i]; };
  switch (d.colourType) {
    case 0: {
      const uint32_t alpha = d.hasTransparency && sample(0) == d.keyGrey ? 0 : 255;
      return packColour(high(0), high(0), high(0), alpha);
    }
    case 2: {
      const bool keyed = d.hasTransparency && sample(0) == d.keyRed && sample(1) == d.keyGreen &&
                         sample(2) == d.keyBlue;
      return packColour(high(0), high(1), high(2), keyed ? 0 : 255);
    }
    case 4: return packColour(high(0), high(0), high(0), high(1));
    default: return packColour(high(0), high(1), high(2), high(3));
  }
}

// --- row loops ------------------------------------------------------------------

template <bool RedFirst>
inline void put(uint8_t* p, uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha) {
  p[0] = RedFirst ? red : blue;
  p[1] = green;
  p[2] = RedFirst ? blue : red;
  p[3] = alpha;
}

// Copies finished pixels from the table that chooseRowConverter fills in the target's byte order,
// so one loop serves all targets. Samples narrower than a byte are taken from the highest bits
// down: at depth 2 the byte 0x1B gives 0, 1, 2, 3.
template <int Depth>
void convertIndexed(const RowConverter& self, const uint8_t* samples, uint8_t* pixels,
                    uint32_t count) {
  const uint32_t* lookup = self.lookup;
  if (Depth == 8) {
    for (uint32_t i = 0; i < count; ++i) std::memcpy(pixels + 4 * i, &lookup[samples[i]], 4);
    return;
  }
  constexpr uint32_t kPerByte = 8 / Depth;
  constexpr uint32_t kMask = (1u << Depth) - 1;
  const uint32_t whole = count / kPerByte;
  for (uint32_t i = 0; i < whole; ++i) {
    const uint32_t byte = samples[i];
    for (uint32_t j = 0; j < kPerByte; ++j) {
      const uint32_t sample = (byte >> (8 - Depth * (j + 1))) & kMask;
      std::memcpy(pixels + 4 * (i * kPerByte + j), &lookup[sample], 4);
    }
  }
  // Pixels in a last, partly used byte: 10 pixels at depth 2 are two whole bytes and a rest of 2.
  // With no rest samples[whole] is not read, as it may lie past the row.
  const uint32_t rest = count - whole * kPerByte;
  for (uint32_t j = 0; j < rest; ++j) {
    const uint32_t sample = (static_cast<uint32_t>(samples[whole]) >> (8 - Depth * (j + 1))) & kMask;
    std::memcpy(pixels + 4 * (whole * kPerByte + j), &lookup[sample], 4);
  }
}

// Opaque 8-bit grey: the sample in red, green and blue, alpha 255.
void convertGrey8(const RowConverter&, const uint8_t* s, uint8_t* pixels, uint32_t count) {
  uint32_t i = 0;
#if defined(__SSE2__)
  // In memory each 16-bit lane is a 0 byte and then 255, so or-ing it over a sample widened with
  // zeros gives the pair (g, 255).
  const __m128i opaque = _mm_set1_epi16(static_cast<short>(0xFF00));
  for (; i + 16 <= count; i += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
    const __m128i lowPairs = _mm_unpacklo_epi8(v, v);    // g g for samples 0..7
    const __m128i highPairs = _mm_unpackhi_epi8(v, v);   // g g for samples 8..15
    const __m128i lowAlpha = _mm_unpacklo_epi8(v, _mm_setzero_si128());
    const __m128i highAlpha = _mm_unpackhi_epi8(v, _mm_setzero_si128());
    // Each pixel: (g, g) then (g, 255).
    const __m128i ga0 = _mm_or_si128(lowAlpha, opaque);
    const __m128i ga1 = _mm_or_si128(highAlpha, opaque);
    __m128i* out = reinterpret_cast<__m128i*>(pixels + 4 * i);
    // Interleaving 16-bit pairs joins (g, g) and (g, 255) into one pixel. The four stores hold
    // samples 0-3, 4-7, 8-11 and 12-15.
    _mm_storeu_si128(out + 0, _mm_unpacklo_epi16(lowPairs, ga0));
    _mm_storeu_si128(out + 1, _mm_unpackhi_epi16(lowPairs, ga0));
    _mm_storeu_si128(out + 2, _mm_unpacklo_epi16(highPairs, ga1));
    _mm_storeu_si128(out + 3, _mm_unpackhi_epi16(highPairs, ga1));
  }
#endif
  // Takes the samples left over, at most 15 after the vector loop, or the whole row without SSE2.
  // Red, green and blue are equal, so put<false> suits every target.
  for (; i < count; ++i) put<false>(pixels + 4 * i, s[i], s[i], s[i], 255);
}

// The key test needs both bytes of the sample, while the pixel takes only the high one. HasKey is
// a template argument so that rows without a key carry no comparison.
template <bool HasKey>
void convertGrey16(const RowConverter& self, const uint8_t* s, uint8_t* pixels, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i, s += 2) {
    const bool keyed = HasKey && (static_cast<uint32_t>(s[0]) << 8 | s[1]) == self.keyGrey;
    put<false>(pixels + 4 * i, s[0], s[0], s[0], keyed ? 0 : 255);
  }
}

void convertGreyAlpha8(const RowConverter&, const uint8_t* s, uint8_t* pixels, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i, s += 2) put<false>(pixels + 4 * i, s[0], s[0], s[0], s[1]);
}

// Samples are big-endian, so the high bytes of grey and alpha lie at offsets 0 and 2.
void convertGreyAlpha16(const RowConverter&, const uint8_t* s, uint8_t* pixels, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i, s += 4) put<false>(pixels + 4 * i, s[0], s[0], s[0], s[2]);
}

// A pixel turns transparent only when all three samples equal the key, and its colour is written
// even then.
template <bool RedFirst, bool HasKey>
void convertRgb8(const RowConverter& self, const uint8_t* s, uint8_t* pixels, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i, s += 3) {
    const bool keyed =
        HasKey && s[0] == self.keyRed && s[1] == self.keyGreen && s[2] == self.keyBlue;
    put<RedFirst>(pixels + 4 * i, s[0], s[1], s[2], keyed ? 0 : 255);
  }
}

template <bool RedFirst, bool HasKey>
void convertRgb16(const RowConverter& self, const uint8_t* s, uint8_t* pixels, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i, s += 6) {
    const bool keyed = HasKey && (static_cast<uint32_t>(s[0]) << 8 | s[1]) == self.keyRed &&
                       (static_cast<uint32_t>(s[2]) << 8 | s[3]) == self.keyGreen &&
                       (static_cast<uint32_t>(s[4]) << 8 | s[5]) == self.keyBlue;
    put<RedFirst>(pixels + 4 * i, s[0], s[2], s[4], keyed ? 0 : 255);
  }
}

#if defined(__SSE2__)
// Exchanges bytes 0 and 2 of every 32-bit lane.
inline __m128i swapRedBlue(__m128i v) {
  // A lane of 0xAABBCCDD becomes 0xAADDCCBB: bytes 1 and 3 are kept, the other two cross over.
  const __m128i keep = _mm_and_si128(v, _mm_set1_epi32(static_cast<int>(0xFF00FF00u)));
  const __m128i low = _mm_and_si128(_mm_srli_epi32(v, 16), _mm_set1_epi32(0xFF));
  const __m128i high = _mm_slli_epi32(_mm_and_si128(v, _mm_set1_epi32(0xFF)), 16);
  return _mm_or_si128(keep, _mm_or_si128(low, high));
}
#endif

template <bool RedFirst>
void convertRgba8(const RowConverter&, const uint8_t* s, uint8_t* pixels, uint32_t count) {
  // The samples already lie in the order red, green, blue, alpha, so the row is copied as it is.
  if (RedFirst) {
    std::memcpy(pixels, s, static_cast<size_t>(count) * 4);
    return;
  }
  uint32_t i = 0;
#if defined(__SSE2__)
  for (; i + 4 <= count; i += 4) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 4 * i));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(pixels + 4 * i), swapRedBlue(v));
  }
#endif
  for (; i < count; ++i) {
    const uint8_t* p = s + 4 * i;
    put<false>(pixels + 4 * i, p[0], p[1], p[2], p[3]);
  }
}

template <bool RedFirst>
void convertRgba16(const RowConverter&, const uint8_t* s, uint8_t* pixels, uint32_t count) {
  uint32_t i = 0;
#if defined(__SSE2__)
  // The high byte of each big-endian sample is the low byte of a 16-bit lane.
  const __m128i highBytes = _mm_set1_epi16(0xFF);
  for (; i + 4 <= count; i += 4) {
    const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 8 * i));
    const __m128i second = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 8 * i + 16));
    // The mask leaves lanes of 0 to 255, which the saturating pack passes on unchanged. `first`
    // gives pixels 0 and 1 of the four, `second` pixels 2 and 3.
    __m128i v = _mm_packus_epi16(_mm_and_si128(first, highBytes), _mm_and_si128(second, highBytes));
    if (!RedFirst) v = swapRedBlue(v);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(pixels + 4 * i), v);
  }
#endif
  for (; i < count; ++i) {
    const uint8_t* p = s + 8 * i;
    put<RedFirst>(pixels + 4 * i, p[0], p[2], p[4], p[6]);
  }
}

using ConvertFunction = RowConvert;

// Grey gets here only at 16 bits, since chooseRowConverter serves narrower grey from its table;
// that is why case 0 does not look at `wide`.
template <bool RedFirst>
ConvertFunction chooseWholePixelRow(const PngDecoder& d) {
  const bool keyed = d.hasTransparency != 0;
  const bool wide = d.bitDepth == 16;
  switch (d.colourType) {
    case 0: return keyed ? convertGrey16<true> : convertGrey16<false>;
    case 2:
      if (wide) return keyed ? convertRgb16<RedFirst, true> : convertRgb16<RedFirst, false>;
      if (keyed) return convertRgb8<RedFirst, true>;
      // The vector loop is used only without a key. When rgb8RowAvx2 has none to give, the scalar
      // loop takes the row.
      if (processorHasAvx2()) {
        if (const RowConvert vector = rgb8RowAvx2(RedFirst)) return vector;
      }
      return convertRgb8<RedFirst, false>;
    case 4: return wide ? convertGreyAlpha16 : convertGreyAlpha8;
    default: return wide ? convertRgba16<RedFirst> : convertRgba8<RedFirst>;
  }
}

// The vector loop of 8-bit indexed rows where the processor runs it, else
// null; chosen once.
RowConvert chooseIndexedRow8() {
  // The initialisation of a local static is thread-safe, so first loads may run side by side.
  static const RowConvert chosen = processorHasAvx512Vbmi() ? indexedRow8Vbmi() : nullptr;
  return chosen;
}

// Splits the table of finished pixels into four arrays, one for each byte position of a pixel. An
// entry 5 stored as the bytes 10 20 30 FF gives planes[0][5] = 10 and planes[3][5] = FF.
void fillPlanes(RowConverter& converter) {
  for (uint32_t v = 0; v < 256; ++v) {
    uint8_t bytes[4];
    std::memcpy(bytes, &converter.lookup[v], 4);
    for (int b = 0; b < 4; ++b) converter.planes[b][v] = bytes[b];
  }
}

}  // namespace

PixelStore pixelStoreFor(int32_t target) {
  switch (target) {
    case 1: return storeShortHeader;
    case 2: return storePixelBuffer;
    case 3: return storeBottomUp;
    // The caller has to test for null, as convertPixel calls the store without looking.
    default: return nullptr;
  }
}

// Stores the pixel that ends at `lastByte`, or all those packed into that byte, and leaves `x` at
// the column for the next call. `xStep` is the distance between neighbouring pixels in the output.
void convertPixel(const PngDecoder& decoder, uint8_t* output, const uint8_t* lastByte,
                  PixelStore store, int32_t& x, int32_t y, int32_t xStep) {
  const PngDecoder& d = decoder;
  if ((d.colourType == 0 || d.colourType == 3) && d.bitDepth <= 8) {
    const uint32_t depth = d.bitDepth;
    const uint32_t perByte = 8 / depth;
    const uint32_t mask = (1u << depth) - 1;
    for (uint32_t i = 0; i < perByte; ++i) {
      const uint32_t sample = (static_cast<uint32_t>(*lastByte) >> ((perByte - 1 - i) * depth)) & mask;
      // Padding bits at a row's end are dropped, but x still moves on. At depth 1, width 10 and
      // step 1, the second byte stores columns 8 and 9 and drops six bits.
      if (x < d.width) store(output, x, y, indexedColour(d, sample), d.width, d.height);
      x += xStep;
    }
    return;
  }
  // Steps back to the pixel's first byte, two bytes for a stride of 3, so the whole pixel must
  // already be in place before `lastByte`.
  const uint8_t* first = lastByte - d.pixelStride + 1;
  store(output, x, y, wholePixelColour(d, first), d.width, d.height);
  x += xStep;
}

bool chooseRowConverter(const PngDecoder& d, int32_t target, RowConverter& converter) {
  // Tested before anything is written, so a refused target leaves `converter` as it was.
  if (target < 1 || target > 3) return false;
  const bool redFirst = target == 3;
  converter.keyGrey = d.keyGrey;
  converter.keyRed = d.keyRed;
  converter.keyGreen = d.keyGreen;
  converter.keyBlue = d.keyBlue;
  if ((d.colourType == 0 || d.colourType == 3) && d.bitDepth <= 8) {
    // Every sample value maps to one finished pixel: build them once.
    const uint32_t values = 1u << d.bitDepth;
    // Only the values the depth allows are filled below, 0 to 3 at depth 2; the other entries stay
    // zero.
    std::memset(converter.lookup, 0, sizeof converter.lookup);
    for (uint32_t v = 0; v < values; ++v) {
      uint32_t colour = indexedColour(d, v);
      // The same exchange as in storeBottomUp, done once per table entry instead of once per
      // pixel.
      if (redFirst) {
        colour = (colour & 0xFF00FF00u) | ((colour >> 16) & 0xFFu) | ((colour & 0xFFu) << 16);
      }
      uint8_t bytes[4];
      // writeWord settles the byte order in memory and the row loops copy entries bytewise, so an
      // entry is not to be read as a colour number.
      writeWord(bytes, colour);
      std::memcpy(&converter.lookup[v], bytes, 4);
    }
    switch (d.bitDepth) {
      case 8:
        converter.convert = d.colourType == 0 && !d.hasTransparency ? convertGrey8 : convertIndexed<8>;
        // Opaque grey keeps its own loop; palette rows and grey with a key take the vector loop if
        // there is one. The planes are made from `lookup`, so this has to come after the table is
        // complete.
        if (converter.convert != convertGrey8) {
          if (const RowConvert vector = chooseIndexedRow8()) {
            fillPlanes(converter);
            converter.convert = vector;
          }
        }
        break;
      case 1: converter.convert = convertIndexed<1>; break;
      case 2: converter.convert = convertIndexed<2>; break;
      case 4: converter.convert = convertIndexed<4>; break;
      default: break;
    }
    return true;
  }
  // The byte order becomes a template argument here, so the row loops need no test of the target
  // for each pixel.
  converter.convert = redFirst ? chooseWholePixelRow<true>(d) : chooseWholePixelRow<false>(d);
  return true;
}

}  // namespace brindle
