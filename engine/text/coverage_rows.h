// Row operations on 8-bit coverage: combining glyphs by the larger coverage,
// finding the inked span of a row and turning coverage into pixels of one
// colour. Vectorised with SSE2 where the build has it (and colouring with
// AVX2 where the processor has it), bit-exact with the plain loops
// (coverage_rows_test).
#pragma once

#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace brindle {

// destination[i] = max(destination[i], source[i]) for `count` bytes.
void maxCoverageRow(uint8_t* destination, const uint8_t* source, int32_t count);

// Bytes a buffer must have readable (and, for a destination, writable)
// after its last row for maxCoverageRowPadded.
constexpr size_t kCoverageSlackBytes = 16;

// maxCoverageRow for rows followed by at least kCoverageSlackBytes bytes the
// caller owns: whole 16-byte steps, the last one masked to `count`, so bytes
// past the row are read but written back unchanged.
inline void maxCoverageRowPadded(uint8_t* destination, const uint8_t* source, int32_t count);

// maxCoverageRowPadded over `height` rows of `width` bytes: source rows
// back to back, destination rows `pitch` bytes apart, both followed by
// kCoverageSlackBytes. One glyph into a line's coverage.
inline void maxCoverageBlock(uint8_t* destination, size_t pitch, const uint8_t* source,
                             int32_t width, int32_t height);

// Finds the next inked span at or after `start`: on true, [start, end) holds
// every inked byte from the old start up to the first clear gap of at least
// 16 bytes after it (clear bytes inside the span are allowed), its first and
// last bytes inked. False when no byte from `start` on is inked.
bool nextInkedSpan(const uint8_t* coverage, int32_t count, int32_t& start, int32_t& end);

// Pixels of `colour` with alpha = colour's alpha x coverage / 255 rounded
// to nearest, for `count` coverage bytes.
void colourCoverageRow(uint32_t* destination, const uint8_t* coverage, int32_t count,
                       uint32_t colour);

// colourCoverageRow's vector steps, as built for SSE2 and for AVX2 (null
// where not built; colourCoverageRow takes AVX2 once the processor says it
// runs it); each gives how many of the first pixels it made, and the rest
// are made one by one.
using ColourBlocks = int32_t (*)(uint32_t* destination, const uint8_t* coverage, int32_t count,
                                 uint32_t colour);
extern const ColourBlocks colourBlocksSse2;
extern const ColourBlocks colourBlocksAvx2;
// colourCoverageRow through the given steps (null: the plain rule alone),
// for comparing each build with the rule.
void colourCoverageRowWith(ColourBlocks blocks, uint32_t* destination, const uint8_t* coverage,
                           int32_t count, uint32_t colour);

// Alpha mode straight from coverage: each destination pixel d becomes, per
// channel, d + floor((s - d) x a / 256) for s = colourCoveragePixel(coverage,
// colour) and a its alpha; the same as colourCoverageRow followed by the
// alpha mode's row kernel, without the row of pixels between. Pixels of
// coverage 0 (which that leaves as they are) need not be written, and
// nothing outside the `count` pixels and bytes is touched. Vector steps
// with AVX2 only: null where not built, and taken only once the processor
// says it runs them.
using AlphaBlocks = int32_t (*)(uint32_t* destination, const uint8_t* coverage, int32_t count,
                                uint32_t colour);
extern const AlphaBlocks alphaBlocksAvx2;
void alphaCoverageRowWith(AlphaBlocks blocks, uint32_t* destination, const uint8_t* coverage,
                          int32_t count, uint32_t colour);
// The AVX2 steps when the processor runs them, else null.
AlphaBlocks activeAlphaBlocks();

// The plain rule of colourCoverageRow for one pixel.
inline uint32_t colourCoveragePixel(uint8_t coverage, uint32_t colour) {
  const uint32_t alpha = ((colour >> 24) * coverage * 2 + 255) / 510;
  return (colour & 0x00FFFFFFu) | (alpha << 24);
}

// The plain rule of alphaCoverageRowWith for one pixel.
inline uint32_t alphaCoveragePixel(uint8_t coverage, uint32_t colour, uint32_t destination) {
  const uint32_t source = colourCoveragePixel(coverage, colour);
  const uint32_t alpha = source >> 24;
  uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const uint32_t s = (source >> shift) & 0xFF, d = (destination >> shift) & 0xFF;
    // d x 256 + (s - d) x a is never negative, so the shift floors it.
    out |= ((d * (256 - alpha) + s * alpha) >> 8) << shift;
  }
  return out;
}

#if defined(__SSE2__)
// Loaded at 16 - n: n bytes of 0xFF, then zeros.
alignas(16) inline constexpr uint8_t kCoveragePrefixMasks[32] = {
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
#endif

// Inline: it runs once per glyph row, most of them a few bytes wide.
inline void maxCoverageRowPadded(uint8_t* destination, const uint8_t* source, int32_t count) {
#if defined(__SSE2__)
  int32_t i = 0;
  for (; i + 16 <= count; i += 16) {
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(destination + i));
    const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + i));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(destination + i), _mm_max_epu8(d, s));
  }
  if (i < count) {
    const __m128i mask =
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(kCoveragePrefixMasks + 16 - (count - i)));
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(destination + i));
    const __m128i s =
        _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(source + i)), mask);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(destination + i), _mm_max_epu8(d, s));
  }
#else
  maxCoverageRow(destination, source, count);
#endif
}

inline void maxCoverageBlock(uint8_t* destination, size_t pitch, const uint8_t* source,
                             int32_t width, int32_t height) {
#if defined(__SSE2__)
  // Most glyph rows fit one step: the mask is made once for the glyph, and
  // nothing the loop stores can change what it reads next.
  if (width > 0 && width <= 16) {
    const __m128i mask =
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(kCoveragePrefixMasks + 16 - width));
    for (int32_t row = 0; row < height; ++row) {
      auto* d = reinterpret_cast<__m128i*>(destination);
      const __m128i s =
          _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(source)), mask);
      _mm_storeu_si128(d, _mm_max_epu8(_mm_loadu_si128(d), s));
      destination += pitch;
      source += width;
    }
    return;
  }
#endif
  for (int32_t row = 0; row < height; ++row) {
    maxCoverageRowPadded(destination, source, width);
    destination += pitch;
    source += width;
  }
}

}  // namespace brindle
