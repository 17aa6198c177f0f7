// colourCoverageRow with AVX2: eight pixels a 32-byte store (SSE2 needs
// two), the same rounding, and a row's last pixels made by one more step
// that overlaps the one before. Built with -mavx2 and taken
// only once the processor has been checked, so nothing here is shared
// inline: of coverage_rows.h it uses the declarations alone.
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

}  // namespace

const ColourBlocks colourBlocksAvx2 = colourBlocksWithAvx2;

}  // namespace brindle

#else

namespace brindle {
const ColourBlocks colourBlocksAvx2 = nullptr;
}  // namespace brindle

#endif
