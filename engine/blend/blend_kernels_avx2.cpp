// The AVX2 row kernels: eight pixels per block, 16-bit lanes, divisions in
// single precision. Chosen only after the processor reports AVX2.
#include "engine/blend/blend_kernels.h"

#if defined(__AVX2__)

#include <immintrin.h>

#include <cstdint>

#include "engine/blend/blend_kernel_body.h"

typedef uint16_t Avx2Lanes __attribute__((vector_size(32)));
typedef uint32_t Avx2Words __attribute__((vector_size(32)));

namespace brindle {
namespace channel {
namespace {

template <>
struct Ops<Avx2Lanes> {
  // n / den in single precision for both halves of the lanes; exact enough
  // for n < 65536 and den <= 512 (proved by the exhaustive tests).
  static inline void quotients(Avx2Lanes n, Avx2Lanes den, __m256& lo, __m256& hi) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i n16 = (__m256i)n, d16 = (__m256i)den;
    lo = _mm256_div_ps(_mm256_cvtepi32_ps(_mm256_unpacklo_epi16(n16, zero)),
                       _mm256_cvtepi32_ps(_mm256_unpacklo_epi16(d16, zero)));
    hi = _mm256_div_ps(_mm256_cvtepi32_ps(_mm256_unpackhi_epi16(n16, zero)),
                       _mm256_cvtepi32_ps(_mm256_unpackhi_epi16(d16, zero)));
  }
  static Avx2Lanes divFloor(Avx2Lanes n, Avx2Lanes den) {
    __m256 lo, hi;
    quotients(n, den, lo, hi);
    return (Avx2Lanes)_mm256_packus_epi32(_mm256_cvttps_epi32(lo), _mm256_cvttps_epi32(hi));
  }
  static Avx2Lanes divRoundCapped(Avx2Lanes n, Avx2Lanes den) {
    __m256 lo, hi;
    quotients(n, den, lo, hi);
    const __m256 half = _mm256_set1_ps(0.5f), cap = _mm256_set1_ps(255.5f);
    lo = _mm256_min_ps(_mm256_add_ps(lo, half), cap);
    hi = _mm256_min_ps(_mm256_add_ps(hi, half), cap);
    return (Avx2Lanes)_mm256_packus_epi32(_mm256_cvttps_epi32(lo), _mm256_cvttps_epi32(hi));
  }
};

}  // namespace
}  // namespace channel

namespace {

struct Avx2 {
  using Pixels = __m256i;
  using Lanes = Avx2Lanes;
  using Words = Avx2Words;
  static constexpr int32_t kPixels = 8;

  static Pixels load(const uint32_t* p) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
  }
  static void store(uint32_t* p, Pixels v) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v);
  }
  static Lanes unpackLo(Pixels v) { return (Lanes)_mm256_unpacklo_epi8(v, _mm256_setzero_si256()); }
  static Lanes unpackHi(Pixels v) { return (Lanes)_mm256_unpackhi_epi8(v, _mm256_setzero_si256()); }
  static Pixels pack(Lanes lo, Lanes hi) { return _mm256_packus_epi16((__m256i)lo, (__m256i)hi); }
  // One byte shuffle: each pixel's alpha word (bytes 6, 7 of every 8) into
  // all four of its words.
  static Lanes broadcastAlpha(Lanes v) {
    const __m256i alphaWords =
        _mm256_setr_epi8(6, 7, 6, 7, 6, 7, 6, 7, 14, 15, 14, 15, 14, 15, 14, 15, 6, 7, 6, 7, 6, 7,
                         6, 7, 14, 15, 14, 15, 14, 15, 14, 15);
    return (Lanes)_mm256_shuffle_epi8((__m256i)v, alphaWords);
  }
  // Mode 17 by byte shuffles. The curve is symmetric (entry i plus entry
  // 255 - i is 128), so x >= 128 reads entry 255 - x = ~x and takes 128 minus
  // it; the lower half is looked up as a sum of eight 16-entry tables of
  // differences, table k answering only for indices of 16k or more (a
  // negative shuffle index gives 0). Both sums wrap in bytes, so they are
  // exact for any lower half.
  struct CurveState {
    __m256i deltas[8];
  };
  static CurveState loadCurve() {
    CurveState state;
    __m128i previous = _mm_setzero_si128();
    for (int k = 0; k < 8; ++k) {
      const __m128i entries =
          _mm_loadu_si128(reinterpret_cast<const __m128i*>(interpolationCurve + 16 * k));
      state.deltas[k] = _mm256_broadcastsi128_si256(_mm_sub_epi8(entries, previous));
      previous = entries;
    }
    return state;
  }
  static __m256i curveOf(const CurveState& curve, __m256i x) {
    const __m256i upper = _mm256_cmpgt_epi8(_mm256_setzero_si256(), x);
    __m256i index = _mm256_xor_si256(x, upper);
    __m256i value = _mm256_shuffle_epi8(curve.deltas[0], index);
    const __m256i step = _mm256_set1_epi8(16);
    for (int k = 1; k < 8; ++k) {
      index = _mm256_sub_epi8(index, step);
      value = _mm256_add_epi8(value, _mm256_shuffle_epi8(curve.deltas[k], index));
    }
    // 128 - v is ~v + 129 in bytes.
    return _mm256_add_epi8(_mm256_xor_si256(value, upper),
                           _mm256_and_si256(upper, _mm256_set1_epi8(static_cast<char>(129))));
  }
  static void interpolate(const CurveState& curve, Pixels s, Pixels d, Lanes, Lanes, Lanes, Lanes,
                          Lanes& bLo, Lanes& bHi) {
    // curve[s] + curve[d] reaches 256 only at 128 + 128; saturation clamps it.
    const __m256i blended = _mm256_adds_epu8(curveOf(curve, s), curveOf(curve, d));
    bLo = unpackLo(blended);
    bHi = unpackHi(blended);
  }
  // Two blocks share three lookups instead of four: the three colour bytes
  // of d1 ride in the alpha bytes of s0, s1 and d0.
  static constexpr bool kInterpolatesTwo = true;
  static void interpolateTwo(const CurveState& curve, Pixels s0, Pixels d0, Pixels s1, Pixels d1,
                             Pixels& b0, Pixels& b1) {
    const __m256i alpha = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    const __m256i x = curveOf(curve, _mm256_blendv_epi8(s0, _mm256_slli_epi32(d1, 24), alpha));
    const __m256i y = curveOf(curve, _mm256_blendv_epi8(s1, _mm256_slli_epi32(d1, 16), alpha));
    const __m256i z = curveOf(curve, _mm256_blendv_epi8(d0, _mm256_slli_epi32(d1, 8), alpha));
    const __m256i curveD1 = _mm256_or_si256(
        _mm256_srli_epi32(x, 24),
        _mm256_or_si256(_mm256_and_si256(_mm256_srli_epi32(y, 16), _mm256_set1_epi32(0xFF00)),
                        _mm256_and_si256(_mm256_srli_epi32(z, 8), _mm256_set1_epi32(0xFF0000))));
    // curve[s] + curve[d] reaches 256 only at 128 + 128; saturation clamps it.
    b0 = _mm256_adds_epu8(x, z);
    b1 = _mm256_adds_epu8(y, curveD1);
  }
  static Pixels withAlphaOf(Pixels p, Pixels s) {
    return _mm256_blendv_epi8(p, s, _mm256_set1_epi32(static_cast<int>(0xFF000000u)));
  }
  // floor(x · 0x8081 / 2^23) equals floor(x / 255) for every x below 65536.
  static Lanes div255(Lanes x) {
    return (Lanes)_mm256_srli_epi16(
        _mm256_mulhi_epu16((__m256i)x, _mm256_set1_epi16(static_cast<short>(0x8081))), 7);
  }
};

#define BRINDLE_AVX2_ROW(formula) &vectorRow<Avx2, channel::formula>,
const RowKernel kAvx2Kernels[kBlendModeCount] = {
    &keepDestinationRow, BRINDLE_BLEND_FORMULAS_IN_MODE_ORDER(BRINDLE_AVX2_ROW)};
#undef BRINDLE_AVX2_ROW

}  // namespace

const RowKernel* avx2BlendKernels() { return kAvx2Kernels; }

}  // namespace brindle

#else

namespace brindle {
const RowKernel* avx2BlendKernels() { return nullptr; }
}  // namespace brindle

#endif
