// The SSE2 row kernels: four pixels per block, 16-bit lanes, divisions in
// single precision. SSE2 is part of every x86-64 processor.
#include "engine/blend/blend_kernels.h"

#if defined(__SSE2__)

#include <emmintrin.h>

#include <cstdint>

#include "engine/blend/blend_kernel_body.h"

// Supplies the SSE2 types and primitives from which vectorRow is instantiated once per formula,
// filling a table in the portable table's order. Packed pixels are widened to 16-bit lanes, the
// formulas work on those lanes, and the results are packed back to bytes. Division leaves the
// lanes for single precision and returns through packWords. Without SSE2 the accessor returns
// null, which kernelPathAvailable reports as an unavailable path.
typedef uint16_t Sse2Lanes __attribute__((vector_size(16)));
typedef uint32_t Sse2Words __attribute__((vector_size(16)));

namespace brindle {
namespace channel {
namespace {

template <>
struct Ops<Sse2Lanes> {
  // Interleaving with zero widens each lane to 32 bits, lanes 0 to 3 into lo and 4 to 7 into hi.
  // Values below 65536 convert to float exactly; den must not be 0.
  static inline void quotients(Sse2Lanes n, Sse2Lanes den, __m128& lo, __m128& hi) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i n16 = (__m128i)n, d16 = (__m128i)den;
    lo = _mm_div_ps(_mm_cvtepi32_ps(_mm_unpacklo_epi16(n16, zero)),
                    _mm_cvtepi32_ps(_mm_unpacklo_epi16(d16, zero)));
    hi = _mm_div_ps(_mm_cvtepi32_ps(_mm_unpackhi_epi16(n16, zero)),
                    _mm_cvtepi32_ps(_mm_unpackhi_epi16(d16, zero)));
  }
  // Words 0 to 65535 to 16-bit lanes without SSE4.1's unsigned pack: shift
  // into the signed range, pack with signed saturation, shift back.
  static inline Sse2Lanes packWords(__m128i lo, __m128i hi) {
    const __m128i bias = _mm_set1_epi32(32768);
    const __m128i packed = _mm_packs_epi32(_mm_sub_epi32(lo, bias), _mm_sub_epi32(hi, bias));
    return (Sse2Lanes)_mm_xor_si128(packed, _mm_set1_epi16(static_cast<short>(0x8000)));
  }
  // Truncation is floor here: a quotient that is not whole lies at least 1/den below the next
  // integer, far more than the float rounding error.
  static Sse2Lanes divFloor(Sse2Lanes n, Sse2Lanes den) {
    __m128 lo, hi;
    quotients(n, den, lo, hi);
    return packWords(_mm_cvttps_epi32(lo), _mm_cvttps_epi32(hi));
  }
  static Sse2Lanes divRoundCapped(Sse2Lanes n, Sse2Lanes den) {
    __m128 lo, hi;
    quotients(n, den, lo, hi);
    const __m128 half = _mm_set1_ps(0.5f), cap = _mm_set1_ps(255.5f);
    // Adding a half makes the later truncation round to nearest, and the cap truncates to 255. For
    // example 12800 / 156 is 82.05, becomes 82.55 and gives 82.
    lo = _mm_min_ps(_mm_add_ps(lo, half), cap);
    hi = _mm_min_ps(_mm_add_ps(hi, half), cap);
    return packWords(_mm_cvttps_epi32(lo), _mm_cvttps_epi32(hi));
  }
};

}  // namespace
}  // namespace channel

namespace {

struct Sse2 {
  using Pixels = __m128i;
  using Lanes = Sse2Lanes;
  using Words = Sse2Words;
  static constexpr int32_t kPixels = 4;

  static Pixels load(const uint32_t* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  }
  static void store(uint32_t* p, Pixels v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }
  static Lanes unpackLo(Pixels v) { return (Lanes)_mm_unpacklo_epi8(v, _mm_setzero_si128()); }
  static Lanes unpackHi(Pixels v) { return (Lanes)_mm_unpackhi_epi8(v, _mm_setzero_si128()); }
  // The pack reads lanes as signed, so a lane above 32767 would become 0, not 255; formula results
  // must already be 0 to 255.
  static Pixels pack(Lanes lo, Lanes hi) { return _mm_packus_epi16((__m128i)lo, (__m128i)hi); }
  // Selector 0xFF copies lane 3, the alpha of a widened pixel, over all four lanes of its half.
  static Lanes broadcastAlpha(Lanes v) {
    return (Lanes)_mm_shufflehi_epi16(_mm_shufflelo_epi16((__m128i)v, 0xFF), 0xFF);
  }
  // Mode 17 by the pair table.
  struct CurveState {};
  static constexpr bool kInterpolatesTwo = false;
  static CurveState loadCurve() { return {}; }
  static void interpolate(const CurveState&, Pixels, Pixels, Lanes sLo, Lanes dLo, Lanes sHi,
                          Lanes dHi, Lanes& bLo, Lanes& bHi) {
    bLo = interpolatePairs<Sse2, Lanes>(sLo, dLo);
    bHi = interpolatePairs<Sse2, Lanes>(sHi, dHi);
  }
  // The intrinsic takes the high half first, so w[0] ends up in lanes 0 to 3.
  static Lanes lanesFromWords(const uint64_t (&w)[2]) {
    return (Lanes)_mm_set_epi64x(static_cast<long long>(w[1]), static_cast<long long>(w[0]));
  }
  static Pixels withAlphaOf(Pixels p, Pixels s) {
    const __m128i alpha = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    return _mm_or_si128(_mm_andnot_si128(alpha, p), _mm_and_si128(alpha, s));
  }
  // floor(x · 0x8081 / 2^23) equals floor(x / 255) for every x below 65536.
  static Lanes div255(Lanes x) {
    // The high multiply shifts by 16 and this shift adds 7, making 23. For x = 255 the product
    // 8388735 gives 128, then 1; for 254 it gives 127, then 0.
    return (Lanes)_mm_srli_epi16(
        _mm_mulhi_epu16((__m128i)x, _mm_set1_epi16(static_cast<short>(0x8081))), 7);
  }
};

#define BRINDLE_SSE2_ROW(formula) &vectorRow<Sse2, channel::formula>,
const RowKernel kSse2Kernels[kBlendModeCount] = {
    &keepDestinationRow, BRINDLE_BLEND_FORMULAS_IN_MODE_ORDER(BRINDLE_SSE2_ROW)};
#undef BRINDLE_SSE2_ROW

}  // namespace

const RowKernel* sse2BlendKernels() { return kSse2Kernels; }

}  // namespace brindle

#else

namespace brindle {
const RowKernel* sse2BlendKernels() { return nullptr; }
}  // namespace brindle

#endif
