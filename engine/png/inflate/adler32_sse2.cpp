// Adler-32 sixteen bytes at a time with SSE2. Over a run of blocks, the
// second sum gains, per block, 16 times the first sum before it plus the
// block's bytes weighted 16 down to 1; the weighted part is summed in lanes
// and everything is reduced once per run.
#include "engine/png/inflate/adler32.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace brindle {

#if defined(__SSE2__)
namespace {

uint32_t adler32Sse2(uint32_t adler, const uint8_t* data, size_t size) {
  uint32_t a = adler & 0xFFFF, b = adler >> 16;
  constexpr size_t kRun = kAdlerBlock / 16 * 16;
  const __m128i zero = _mm_setzero_si128();
  const __m128i weightsLow = _mm_setr_epi16(16, 15, 14, 13, 12, 11, 10, 9);
  const __m128i weightsHigh = _mm_setr_epi16(8, 7, 6, 5, 4, 3, 2, 1);
  while (size >= 16) {
    const size_t run = (size < kRun ? size : kRun) & ~size_t{15};
    __m128i sums = zero, earlier = zero, weighted = zero;
    for (size_t i = 0; i < run; i += 16) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
      earlier = _mm_add_epi32(earlier, sums);
      sums = _mm_add_epi32(sums, _mm_sad_epu8(v, zero));
      weighted = _mm_add_epi32(weighted, _mm_madd_epi16(_mm_unpacklo_epi8(v, zero), weightsLow));
      weighted = _mm_add_epi32(weighted, _mm_madd_epi16(_mm_unpackhi_epi8(v, zero), weightsHigh));
    }
    alignas(16) uint32_t s[4], e[4], w[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(s), sums);
    _mm_store_si128(reinterpret_cast<__m128i*>(e), earlier);
    _mm_store_si128(reinterpret_cast<__m128i*>(w), weighted);
    carryAdlerRun(a, b, run, 16, s, e, w, 4);
    data += run;
    size -= run;
  }
  return adler32Plain(b << 16 | a, data, size);
}

}  // namespace

AdlerKernel adler32Sse2Kernel() { return adler32Sse2; }
#else
AdlerKernel adler32Sse2Kernel() { return nullptr; }
#endif

}  // namespace brindle
