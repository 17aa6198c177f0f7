// The screen hash's AVX2 build: four lanes per 32-byte vector, one stripe in
// two vectors. Built with -mavx2 and called only after the processor has
// been checked.
#include "platform/record/screen_hash.h"

#if defined(__AVX2__)

#include <immintrin.h>

#include <cstring>

namespace brindle {

namespace {

// Folds rows of pixels into the eight lanes, which stay in two vectors for the whole call. The
// lanes are loaded once; each row then runs its full stripes, a zero-padded tail when the width is
// no multiple of 16, and one scramble; the lanes are stored back after the last row. The keys
// restart with every row, so it is the scramble between rows that makes a row's position count.
// With no rows the lanes come back unchanged.
void avx2Rows(uint64_t lanes[kScreenHashLanes], const uint8_t* rows, int32_t width,
              int32_t height, ptrdiff_t pitch) {
  const int32_t stripes = width / kScreenHashStripePixels;
  const __m256i step = _mm256_set1_epi64x(static_cast<long long>(kScreenHashStripeStep));
  const __m256i scrambleKey = _mm256_set1_epi64x(static_cast<long long>(kScreenHashScrambleKey));
  const __m256i prime = _mm256_set1_epi64x(kScreenHashScramblePrime);
  const __m256i firstKey0 =
      _mm256_loadu_si256(reinterpret_cast<const __m256i*>(kScreenHashStripeKeys));
  const __m256i firstKey1 =
      _mm256_loadu_si256(reinterpret_cast<const __m256i*>(kScreenHashStripeKeys + 4));
  __m256i acc0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(lanes));
  __m256i acc1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(lanes + 4));

  // Lanes i and i ^ 1 sit in one 128-bit half, so the neighbour's share is a
  // swap of 64-bit words within each half.
  auto stripe = [&](const uint8_t* p, __m256i key0, __m256i key1) {
    const __m256i d0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    const __m256i d1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32));
    const __m256i x0 = _mm256_xor_si256(d0, key0);
    const __m256i x1 = _mm256_xor_si256(d1, key1);
    // The multiply reads only the low 32 bits of each 64-bit word, so x0 itself supplies low32(x)
    // and the shift brings high32(x) down beside it.
    const __m256i p0 = _mm256_mul_epu32(x0, _mm256_srli_epi64(x0, 32));
    const __m256i p1 = _mm256_mul_epu32(x1, _mm256_srli_epi64(x1, 32));
    acc0 = _mm256_add_epi64(acc0, _mm256_add_epi64(p0, _mm256_shuffle_epi32(d0, 0x4E)));
    acc1 = _mm256_add_epi64(acc1, _mm256_add_epi64(p1, _mm256_shuffle_epi32(d1, 0x4E)));
  };
  auto scramble = [&](__m256i a) {
    a = _mm256_xor_si256(a, _mm256_srli_epi64(a, 47));
    a = _mm256_xor_si256(a, scrambleKey);
    // AVX2 has no 64-bit low multiply, so it is built from two 32-bit ones: for a = h * 2^32 + l
    // the product modulo 2^64 is l * prime + ((h * prime) << 32). This holds because the prime
    // fits in 32 bits.
    const __m256i low = _mm256_mul_epu32(a, prime);
    const __m256i high = _mm256_mul_epu32(_mm256_srli_epi64(a, 32), prime);
    return _mm256_add_epi64(low, _mm256_slli_epi64(high, 32));
  };

  for (int32_t y = 0; y < height; ++y) {
    const uint8_t* row = rows + y * pitch;
    __m256i key0 = firstKey0;
    __m256i key1 = firstKey1;
    for (int32_t s = 0; s < stripes; ++s) {
      stripe(row + 64 * s, key0, key1);
      key0 = _mm256_add_epi64(key0, step);
      key1 = _mm256_add_epi64(key1, step);
    }
    if (width % kScreenHashStripePixels != 0) {
      // Copying keeps the 64-byte load from running past the row's end. With width 20, stripes is
      // 1 and full is 16, so 4 pixels (16 bytes) are copied and 48 bytes stay zero; the keys have
      // already advanced to stripe 1.
      alignas(32) uint8_t tail[64] = {};
      const int32_t full = stripes * kScreenHashStripePixels;
      std::memcpy(tail, row + static_cast<size_t>(full) * 4,
                  static_cast<size_t>(width - full) * 4);
      stripe(tail, key0, key1);
    }
    acc0 = scramble(acc0);
    acc1 = scramble(acc1);
  }
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(lanes), acc0);
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(lanes + 4), acc1);
}

}  // namespace

ScreenHashRows avx2ScreenHashRows() { return avx2Rows; }

}  // namespace brindle

#else

namespace brindle {
ScreenHashRows avx2ScreenHashRows() { return nullptr; }
}  // namespace brindle

#endif
