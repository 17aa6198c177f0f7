// colourCoverageRow with AVX2: eight pixels a 32-byte store (SSE2 needs
// two), the same rounding, and a row's last pixels made by one more step
// that overlaps the one before; and the alpha mode straight from coverage.
// Built with -mavx2 and taken only once the processor has been checked, so
// nothing here is shared inline: of coverage_rows.h it uses the
// declarations alone.
#include "engine/text/coverage_rows.h"

#if defined(__AVX2__)

#include <immintrin.h>

namespace brindle {

namespace {

int32_t colourBlocksWithAvx2(uint32_t* destination, const uint8_t* coverage, int32_t count,
                             uint32_t colour) {
  if (count < 8) return 0;
  const __m256i rgb = _mm256_set1_epi32(static_cast<int32_t>(colour & 0x00FFFFFFu));
  const __m128i alpha = _mm_set1_epi16(static_cast<int16_t>(colour >> 24));
  const __m128i half = _mm_set1_epi16(128);
  const bool fullAlpha = (colour >> 24) == 255;
  auto eight = [&](int32_t at) {
    const __m128i bytes = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(coverage + at));
    __m256i alphas;
    if (fullAlpha) {
      // The pixel's alpha is the coverage itself.
      alphas = _mm256_cvtepu8_epi32(bytes);
    } else {
      // round(a x c / 255) as (t + (t >> 8)) >> 8 with t = a x c + 128.
      __m128i t = _mm_add_epi16(_mm_mullo_epi16(_mm_cvtepu8_epi16(bytes), alpha), half);
      t = _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
      alphas = _mm256_cvtepu16_epi32(t);
    }
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(destination + at),
                        _mm256_or_si256(_mm256_slli_epi32(alphas, 24), rgb));
  };
  int32_t i = 0;
  for (; i + 8 <= count; i += 8) eight(i);
  // The last few again with the seven before them, which come out the same.
  if (i < count) eight(count - 8);
  return count;
}

// The alpha mode from coverage, eight pixels a step: the source's bytes
// (the colour's, with the alpha of the coverage) put in 16-bit lanes, then
// per byte (d x 256 + (s - d) x a) >> 8 in
// 16-bit lanes, even and odd bytes apart. Taken modulo 2^16, the sum is
// exact, as its true value lies in 0..65280. Steps whose eight coverage
// bytes are all 0 are skipped; the last few pixels are one more step that
// reads and writes only them (a blend cannot run twice over a pixel).
int32_t alphaBlocksWithAvx2(uint32_t* destination, const uint8_t* coverage, int32_t count,
                            uint32_t colour) {
  const __m128i alpha = _mm_set1_epi16(static_cast<int16_t>(colour >> 24));
  const __m128i half = _mm_set1_epi16(128);
  const __m256i low = _mm256_set1_epi16(0x00FF);
  const bool fullAlpha = (colour >> 24) == 255;
  // The source's even bytes (blue, red) are the colour's; of its odd bytes
  // (green, alpha) in 16-bit lanes, green is, and alpha goes in the top lane.
  const __m256i sourceEven = _mm256_set1_epi32(static_cast<int32_t>(colour & 0x00FF00FFu));
  const __m256i green = _mm256_set1_epi32(static_cast<int32_t>((colour >> 8) & 0xFFu));
  // From the eight alpha bytes (in both halves): each pixel's alpha in the
  // low byte of its top 16-bit lane, and in both of its 16-bit lanes.
  const __m256i toTop =
      _mm256_setr_epi8(-1, -1, 0, -1, -1, -1, 1, -1, -1, -1, 2, -1, -1, -1, 3, -1,  //
                       -1, -1, 4, -1, -1, -1, 5, -1, -1, -1, 6, -1, -1, -1, 7, -1);
  const __m256i toLanes =
      _mm256_setr_epi8(0, -1, 0, -1, 1, -1, 1, -1, 2, -1, 2, -1, 3, -1, 3, -1,  //
                       4, -1, 4, -1, 5, -1, 5, -1, 6, -1, 6, -1, 7, -1, 7, -1);
  auto blend = [&](uint64_t eight, __m256i d) {
    __m128i alphas = _mm_cvtsi64_si128(static_cast<long long>(eight));
    if (!fullAlpha) {
      const __m128i t = _mm_add_epi16(_mm_mullo_epi16(_mm_cvtepu8_epi16(alphas), alpha), half);
      alphas = _mm_packus_epi16(_mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8),
                                _mm_setzero_si128());
    }
    const __m256i both = _mm256_broadcastq_epi64(alphas);
    const __m256i sourceOdd = _mm256_or_si256(_mm256_shuffle_epi8(both, toTop), green);
    const __m256i spread = _mm256_shuffle_epi8(both, toLanes);
    const __m256i even = _mm256_add_epi16(
        _mm256_mullo_epi16(_mm256_sub_epi16(sourceEven, _mm256_and_si256(d, low)), spread),
        _mm256_slli_epi16(d, 8));
    const __m256i odd = _mm256_add_epi16(
        _mm256_mullo_epi16(_mm256_sub_epi16(sourceOdd, _mm256_srli_epi16(d, 8)), spread),
        _mm256_andnot_si256(low, d));
    return _mm256_or_si256(_mm256_srli_epi16(even, 8), _mm256_andnot_si256(low, odd));
  };
  int32_t i = 0;
  for (; i + 8 <= count; i += 8) {
    uint64_t eight;
    __builtin_memcpy(&eight, coverage + i, sizeof eight);
    if (eight == 0) continue;
    auto* at = reinterpret_cast<__m256i*>(destination + i);
    _mm256_storeu_si256(at, blend(eight, _mm256_loadu_si256(at)));
  }
  if (i == count) return count;
  uint64_t eight = 0;
  for (int32_t k = 0; k < count - i; ++k) eight |= uint64_t{coverage[i + k]} << (8 * k);
  if (eight == 0) return count;
  // Lanes below count - i: their index compared with it.
  const __m256i lanes = _mm256_cmpgt_epi32(_mm256_set1_epi32(count - i),
                                           _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
  auto* at = reinterpret_cast<int*>(destination + i);
  _mm256_maskstore_epi32(at, lanes, blend(eight, _mm256_maskload_epi32(at, lanes)));
  return count;
}

}  // namespace

const ColourBlocks colourBlocksAvx2 = colourBlocksWithAvx2;
const AlphaBlocks alphaBlocksAvx2 = alphaBlocksWithAvx2;

}  // namespace brindle

#else

namespace brindle {
const ColourBlocks colourBlocksAvx2 = nullptr;
const AlphaBlocks alphaBlocksAvx2 = nullptr;
}  // namespace brindle

#endif
