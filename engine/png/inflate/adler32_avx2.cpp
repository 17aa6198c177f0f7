// Adler-32 sixty-four bytes at a time with AVX2, as the SSE2 build does with
// sixteen: the bytes weighted 64 down to 1 in two multiply-adds per block;
// and with AVX-VNNI, where one multiply-add does it.
#include "engine/png/inflate/adler32.h"

#if defined(__AVX2__)
#include <immintrin.h>
#endif

namespace brindle {

#if defined(__AVX2__)
namespace {

// Weights 64 down to 33 for the first half of a 64-byte block, 32 down to
// 1 for the second.
alignas(32) constexpr uint8_t kWeights[64] = {
    64, 63, 62, 61, 60, 59, 58, 57, 56, 55, 54, 53, 52, 51, 50, 49, 48, 47, 46, 45, 44, 43,
    42, 41, 40, 39, 38, 37, 36, 35, 34, 33, 32, 31, 30, 29, 28, 27, 26, 25, 24, 23, 22, 21,
    20, 19, 18, 17, 16, 15, 14, 13, 12, 11, 10, 9,  8,  7,  6,  5,  4,  3,  2,  1};

// Carries the sums of a run of 64-byte blocks from the lanes.
inline void carryLanes(uint32_t& a, uint32_t& b, size_t run, __m256i sums, __m256i earlier,
                       __m256i weighted) {
  alignas(32) uint32_t s[8], e[8], w[8];
  _mm256_store_si256(reinterpret_cast<__m256i*>(s), sums);
  _mm256_store_si256(reinterpret_cast<__m256i*>(e), earlier);
  _mm256_store_si256(reinterpret_cast<__m256i*>(w), weighted);
  carryAdlerRun(a, b, run, 64, s, e, w, 8);
}

uint32_t adler32Avx2(uint32_t adler, const uint8_t* data, size_t size) {
  uint32_t a = adler & 0xFFFF, b = adler >> 16;
  constexpr size_t kRun = kAdlerBlock / 64 * 64;
  const __m256i zero = _mm256_setzero_si256();
  const __m256i ones = _mm256_set1_epi16(1);
  // Two neighbours' weighted bytes stay below 32768.
  const __m256i weightsHigh = _mm256_load_si256(reinterpret_cast<const __m256i*>(kWeights));
  const __m256i weightsLow = _mm256_load_si256(reinterpret_cast<const __m256i*>(kWeights + 32));
  while (size >= 64) {
    const size_t run = (size < kRun ? size : kRun) & ~size_t{63};
    __m256i sums = zero, earlier = zero, weighted = zero;
    for (size_t i = 0; i < run; i += 64) {
      const __m256i v0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + i));
      const __m256i v1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + i + 32));
      earlier = _mm256_add_epi32(earlier, sums);
      sums = _mm256_add_epi32(
          sums, _mm256_add_epi32(_mm256_sad_epu8(v0, zero), _mm256_sad_epu8(v1, zero)));
      const __m256i w0 = _mm256_madd_epi16(_mm256_maddubs_epi16(v0, weightsHigh), ones);
      const __m256i w1 = _mm256_madd_epi16(_mm256_maddubs_epi16(v1, weightsLow), ones);
      weighted = _mm256_add_epi32(weighted, _mm256_add_epi32(w0, w1));
    }
    carryLanes(a, b, run, sums, earlier, weighted);
    data += run;
    size -= run;
  }
  return adler32Plain(b << 16 | a, data, size);
}

// The same with AVX-VNNI, whose one multiply-add of bytes into 32-bit lanes
// takes the place of two: the weighted sums in four lanes of their own,
// two 64-byte blocks a step, so that no multiply-add waits for the last.
__attribute__((target("avx2,avxvnni"))) uint32_t adler32AvxVnni(uint32_t adler,
                                                                 const uint8_t* data,
                                                                 size_t size) {
  uint32_t a = adler & 0xFFFF, b = adler >> 16;
  constexpr size_t kRun = kAdlerBlock / 64 * 64;
  const __m256i zero = _mm256_setzero_si256();
  const __m256i weightsHigh = _mm256_load_si256(reinterpret_cast<const __m256i*>(kWeights));
  const __m256i weightsLow = _mm256_load_si256(reinterpret_cast<const __m256i*>(kWeights + 32));
  const auto load = [](const uint8_t* p) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
  };
  while (size >= 64) {
    const size_t run = (size < kRun ? size : kRun) & ~size_t{63};
    __m256i sums = zero, earlier = zero;
    __m256i w0 = zero, w1 = zero, w2 = zero, w3 = zero;
    size_t i = 0;
    for (; i + 128 <= run; i += 128) {
      const __m256i v0 = load(data + i), v1 = load(data + i + 32);
      const __m256i v2 = load(data + i + 64), v3 = load(data + i + 96);
      const __m256i first = _mm256_add_epi32(_mm256_sad_epu8(v0, zero), _mm256_sad_epu8(v1, zero));
      const __m256i second =
          _mm256_add_epi32(_mm256_sad_epu8(v2, zero), _mm256_sad_epu8(v3, zero));
      // The first block comes after `sums`, the second after `sums` and the first.
      earlier = _mm256_add_epi32(earlier, _mm256_add_epi32(_mm256_add_epi32(sums, sums), first));
      sums = _mm256_add_epi32(sums, _mm256_add_epi32(first, second));
      w0 = _mm256_dpbusd_avx_epi32(w0, v0, weightsHigh);
      w1 = _mm256_dpbusd_avx_epi32(w1, v1, weightsLow);
      w2 = _mm256_dpbusd_avx_epi32(w2, v2, weightsHigh);
      w3 = _mm256_dpbusd_avx_epi32(w3, v3, weightsLow);
    }
    if (i < run) {
      const __m256i v0 = load(data + i), v1 = load(data + i + 32);
      earlier = _mm256_add_epi32(earlier, sums);
      sums = _mm256_add_epi32(
          sums, _mm256_add_epi32(_mm256_sad_epu8(v0, zero), _mm256_sad_epu8(v1, zero)));
      w0 = _mm256_dpbusd_avx_epi32(w0, v0, weightsHigh);
      w1 = _mm256_dpbusd_avx_epi32(w1, v1, weightsLow);
    }
    const __m256i weighted =
        _mm256_add_epi32(_mm256_add_epi32(w0, w1), _mm256_add_epi32(w2, w3));
    carryLanes(a, b, run, sums, earlier, weighted);
    data += run;
    size -= run;
  }
  return adler32Plain(b << 16 | a, data, size);
}

}  // namespace

AdlerKernel adler32Avx2Kernel() { return adler32Avx2; }
AdlerKernel adler32AvxVnniKernel() { return adler32AvxVnni; }
#else
AdlerKernel adler32Avx2Kernel() { return nullptr; }
AdlerKernel adler32AvxVnniKernel() { return nullptr; }
#endif

}  // namespace brindle
