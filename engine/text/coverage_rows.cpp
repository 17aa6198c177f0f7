// Coverage row operations, sixteen bytes at a time with SSE2 and one at a
// time for the tail (or everywhere without SSE2).
#include "engine/text/coverage_rows.h"

#include <algorithm>

#include "platform/cpu_features.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace brindle {

void maxCoverageRow(uint8_t* destination, const uint8_t* source, int32_t count) {
  int32_t i = 0;
#if defined(__SSE2__)
  for (; i + 16 <= count; i += 16) {
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(destination + i));
    const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + i));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(destination + i), _mm_max_epu8(d, s));
  }
  // Glyph rows are often 8 to 15 bytes wide.
  if (i + 8 <= count) {
    const __m128i d = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(destination + i));
    const __m128i s = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(source + i));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(destination + i), _mm_max_epu8(d, s));
    i += 8;
  }
#endif
  for (; i < count; ++i) destination[i] = std::max(destination[i], source[i]);
}

namespace {

constexpr int32_t kBlock = 16;

#if defined(__SSE2__)
// Bit k set where bytes[k] is inked, for the 16 bytes at `bytes`.
inline uint32_t inkedBits(const uint8_t* bytes) {
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
  return ~static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_setzero_si128()))) &
         0xFFFFu;
}
#else
inline uint32_t inkedBits(const uint8_t* bytes) {
  uint32_t bits = 0;
  for (int32_t i = 0; i < kBlock; ++i) bits |= (bytes[i] != 0 ? 1u : 0u) << i;
  return bits;
}
#endif

}  // namespace

bool nextInkedSpan(const uint8_t* coverage, int32_t count, int32_t& start, int32_t& end) {
  // The first inked byte: whole blocks, then the one that holds it (or the
  // tail shorter than a block) byte by byte.
  int32_t i = start;
  for (; i + kBlock <= count; i += kBlock) {
    if (const uint32_t bits = inkedBits(coverage + i)) {
      i += __builtin_ctz(bits);
      break;
    }
  }
  while (i < count && coverage[i] == 0) ++i;
  if (i >= count) return false;
  start = i;
  int32_t j = i;
  while (j + kBlock <= count && inkedBits(coverage + j) != 0) j += kBlock;
  // Everything inked lies before j, or in the tail shorter than a block:
  // back to the last inked byte, a block at a time while one fits after
  // the start.
  int32_t last = j + kBlock <= count ? j : count;
  for (; last - kBlock >= start; last -= kBlock) {
    if (const uint32_t bits = inkedBits(coverage + last - kBlock)) {
      end = last - kBlock + (32 - __builtin_clz(bits));
      return true;
    }
  }
  while (coverage[last - 1] == 0) --last;
  end = last;
  return true;
}

namespace {

#if defined(__SSE2__)
int32_t colourBlocksWithSse2(uint32_t* destination, const uint8_t* coverage, int32_t count,
                             uint32_t colour) {
  int32_t i = 0;
  const __m128i zero = _mm_setzero_si128();
  const __m128i rgb = _mm_set1_epi32(static_cast<int32_t>(colour & 0x00FFFFFFu));
  const __m128i alpha = _mm_set1_epi16(static_cast<int16_t>(colour >> 24));
  const __m128i half = _mm_set1_epi16(128);
  if ((colour >> 24) == 255) {
    // Full alpha: the pixel's alpha is the coverage itself.
    for (; i + 16 <= count; i += 16) {
      const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(coverage + i));
      const __m128i low = _mm_unpacklo_epi8(zero, c), high = _mm_unpackhi_epi8(zero, c);
      const __m128i words[4] = {_mm_unpacklo_epi16(zero, low), _mm_unpackhi_epi16(zero, low),
                                _mm_unpacklo_epi16(zero, high), _mm_unpackhi_epi16(zero, high)};
      for (int32_t k = 0; k < 4; ++k)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(destination + i + 4 * k),
                         _mm_or_si128(words[k], rgb));
    }
    return i;
  }
  for (; i + 16 <= count; i += 16) {
    const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(coverage + i));
    // round(a x c / 255) as (t + (t >> 8)) >> 8 with t = a x c + 128, exact
    // for every a and c of 0..255.
    __m128i low = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(c, zero), alpha), half);
    __m128i high = _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(c, zero), alpha), half);
    low = _mm_srli_epi16(_mm_add_epi16(low, _mm_srli_epi16(low, 8)), 8);
    high = _mm_srli_epi16(_mm_add_epi16(high, _mm_srli_epi16(high, 8)), 8);
    const __m128i words[4] = {_mm_unpacklo_epi16(low, zero), _mm_unpackhi_epi16(low, zero),
                              _mm_unpacklo_epi16(high, zero), _mm_unpackhi_epi16(high, zero)};
    for (int32_t k = 0; k < 4; ++k)
      _mm_storeu_si128(reinterpret_cast<__m128i*>(destination + i + 4 * k),
                       _mm_or_si128(_mm_slli_epi32(words[k], 24), rgb));
  }
  return i;
}
#endif

}  // namespace

#if defined(__SSE2__)
const ColourBlocks colourBlocksSse2 = colourBlocksWithSse2;
#else
const ColourBlocks colourBlocksSse2 = nullptr;
#endif

void colourCoverageRowWith(ColourBlocks blocks, uint32_t* destination, const uint8_t* coverage,
                           int32_t count, uint32_t colour) {
  const int32_t done = blocks ? blocks(destination, coverage, count, colour) : 0;
  for (int32_t i = done; i < count; ++i)
    destination[i] = colourCoveragePixel(coverage[i], colour);
}

void alphaCoverageRowWith(AlphaBlocks blocks, uint32_t* destination, const uint8_t* coverage,
                          int32_t count, uint32_t colour) {
  const int32_t done = blocks ? blocks(destination, coverage, count, colour) : 0;
  for (int32_t i = done; i < count; ++i)
    if (coverage[i] != 0) destination[i] = alphaCoveragePixel(coverage[i], colour, destination[i]);
}

AlphaBlocks activeAlphaBlocks() {
  static const AlphaBlocks blocks =
      alphaBlocksAvx2 && processorHasAvx2() ? alphaBlocksAvx2 : nullptr;
  return blocks;
}

void colourCoverageRow(uint32_t* destination, const uint8_t* coverage, int32_t count,
                       uint32_t colour) {
  static const ColourBlocks blocks =
      colourBlocksAvx2 && processorHasAvx2() ? colourBlocksAvx2 : colourBlocksSse2;
  colourCoverageRowWith(blocks, destination, coverage, count, colour);
}

}  // namespace brindle
