// colourCoverageRow's sixteen-pixel steps with AVX2: two 32-byte stores a
// step where SSE2 needs four, the same rounding. Built with -mavx2 and taken
// only once the processor has been checked, so nothing here is shared
// inline: of coverage_rows.h it uses the declarations alone.
#include "engine/text/coverage_rows.h"

#if defined(__AVX2__)

#include <immintrin.h>

namespace brindle {

namespace {

int32_t colourBlocksWithAvx2(uint32_t* destination, const uint8_t* coverage, int32_t count,
                             uint32_t colour) {
  int32_t i = 0;
  const __m256i rgb = _mm256_set1_epi32(static_cast<int32_t>(colour & 0x00FFFFFFu));
  auto store = [&](int32_t at, __m256i alphas) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(destination + at),
                        _mm256_or_si256(_mm256_slli_epi32(alphas, 24), rgb));
  };
  auto eightBytes = [&](int32_t at) {
    return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(coverage + at));
  };
  if ((colour >> 24) == 255) {
    // Full alpha: the pixel's alpha is the coverage itself.
    for (; i + 16 <= count; i += 16) {
      store(i, _mm256_cvtepu8_epi32(eightBytes(i)));
      store(i + 8, _mm256_cvtepu8_epi32(eightBytes(i + 8)));
    }
    return i;
  }
  const __m256i alpha = _mm256_set1_epi16(static_cast<int16_t>(colour >> 24));
  const __m256i half = _mm256_set1_epi16(128);
  for (; i + 16 <= count; i += 16) {
    const __m256i c =
        _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(coverage + i)));
    // round(a x c / 255) as (t + (t >> 8)) >> 8 with t = a x c + 128.
    __m256i t = _mm256_add_epi16(_mm256_mullo_epi16(c, alpha), half);
    t = _mm256_srli_epi16(_mm256_add_epi16(t, _mm256_srli_epi16(t, 8)), 8);
    store(i, _mm256_cvtepu16_epi32(_mm256_castsi256_si128(t)));
    store(i + 8, _mm256_cvtepu16_epi32(_mm256_extracti128_si256(t, 1)));
  }
  return i;
}

}  // namespace

const ColourBlocks colourBlocksAvx2 = colourBlocksWithAvx2;

}  // namespace brindle

#else

namespace brindle {
const ColourBlocks colourBlocksAvx2 = nullptr;
}  // namespace brindle

#endif
