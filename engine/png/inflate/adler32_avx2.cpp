// Adler-32 thirty-two bytes at a time with AVX2, as the SSE2 build does with
// sixteen: the bytes weighted 32 down to 1 in one multiply-add per block.
#include "engine/png/inflate/adler32.h"

#if defined(__AVX2__)
#include <immintrin.h>
#endif

namespace brindle {

#if defined(__AVX2__)
namespace {

uint32_t adler32Avx2(uint32_t adler, const uint8_t* data, size_t size) {
  uint32_t a = adler & 0xFFFF, b = adler >> 16;
  constexpr size_t kRun = kAdlerBlock / 32 * 32;
  const __m256i zero = _mm256_setzero_si256();
  const __m256i ones = _mm256_set1_epi16(1);
  const __m256i weights =
      _mm256_setr_epi8(32, 31, 30, 29, 28, 27, 26, 25, 24, 23, 22, 21, 20, 19, 18, 17, 16, 15, 14,
                       13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1);
  while (size >= 32) {
    const size_t run = (size < kRun ? size : kRun) & ~size_t{31};
    __m256i sums = zero, earlier = zero, weighted = zero;
    for (size_t i = 0; i < run; i += 32) {
      const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + i));
      earlier = _mm256_add_epi32(earlier, sums);
      sums = _mm256_add_epi32(sums, _mm256_sad_epu8(v, zero));
      weighted =
          _mm256_add_epi32(weighted, _mm256_madd_epi16(_mm256_maddubs_epi16(v, weights), ones));
    }
    alignas(32) uint32_t s[8], e[8], w[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(s), sums);
    _mm256_store_si256(reinterpret_cast<__m256i*>(e), earlier);
    _mm256_store_si256(reinterpret_cast<__m256i*>(w), weighted);
    carryAdlerRun(a, b, run, 32, s, e, w, 8);
    data += run;
    size -= run;
  }
  return adler32Plain(b << 16 | a, data, size);
}

}  // namespace

AdlerKernel adler32Avx2Kernel() { return adler32Avx2; }
#else
AdlerKernel adler32Avx2Kernel() { return nullptr; }
#endif

}  // namespace brindle
