// The 8-bit RGB row loop without a colour key, with AVX2: eight pixels a
// step, each 128-bit half shuffling four pixels' three bytes into four
// bytes and the opaque alpha added. Chosen only after the processor
// reports AVX2.
#include "engine/png/png_convert_rgb_avx2.h"

#include <cstring>

#if defined(__AVX2__)

#include <immintrin.h>

namespace brindle {
namespace {

template <bool RedFirst>
void convertRgb8Avx2(const RowConverter&, const uint8_t* s, uint8_t* pixels, uint32_t count) {
  // Within each half: bytes 0-11 are four pixels; -1 leaves the alpha byte 0.
  const __m256i order = RedFirst ? _mm256_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10,
                                                    11, -1, 0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1,
                                                    9, 10, 11, -1)
                                 : _mm256_setr_epi8(2, 1, 0, -1, 5, 4, 3, -1, 8, 7, 6, -1, 11, 10,
                                                    9, -1, 2, 1, 0, -1, 5, 4, 3, -1, 8, 7, 6, -1,
                                                    11, 10, 9, -1);
  const __m256i opaque = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
  uint32_t i = 0;
  // The second half's load reads 16 bytes from pixel i + 4: up to a third
  // of pixel i + 9.
  for (; i + 10 <= count; i += 8) {
    const uint8_t* p = s + 3 * static_cast<size_t>(i);
    const __m128i front = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i back = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 12));
    const __m256i both = _mm256_inserti128_si256(_mm256_castsi128_si256(front), back, 1);
    const __m256i out = _mm256_or_si256(_mm256_shuffle_epi8(both, order), opaque);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(pixels + 4 * static_cast<size_t>(i)), out);
  }
  for (; i < count; ++i) {
    const uint8_t* p = s + 3 * static_cast<size_t>(i);
    uint8_t* q = pixels + 4 * static_cast<size_t>(i);
    q[0] = RedFirst ? p[0] : p[2];
    q[1] = p[1];
    q[2] = RedFirst ? p[2] : p[0];
    q[3] = 255;
  }
}

}  // namespace

RowConvert rgb8RowAvx2(bool redFirst) {
  return redFirst ? convertRgb8Avx2<true> : convertRgb8Avx2<false>;
}

}  // namespace brindle

#else

namespace brindle {
RowConvert rgb8RowAvx2(bool) { return nullptr; }
}  // namespace brindle

#endif
