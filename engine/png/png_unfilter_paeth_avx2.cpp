// The AVX2 Paeth loop: the tables are prepared sixteen lanes at a time, and
// the chain's selects are single blends. Chosen only after the processor
// reports AVX2.
#include "engine/png/png_unfilter_paeth.h"

#if defined(__AVX2__)

#include <immintrin.h>

#include "engine/png/png_unfilter_paeth_body.h"

namespace brindle {
namespace {

// Supplies the shared Paeth row loop with its vector operations for AVX2. Table preparation works
// on W, sixteen bytes widened to 16-bit lanes, while the chain from pixel to pixel works on C,
// eight lanes that hold one pixel of up to 8 bytes. The two meet only in the int16_t tables, which
// one side stores and the other loads. Without AVX2 in the build, the entry point returns null.
struct Avx2Ops {
  using W = __m256i;
  using C = __m128i;
  static constexpr size_t kLanes = 16;
  static W loadBytes(const uint8_t* p) {
    return _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
  }
  static void storeBytes(uint8_t* p, W v) {
    // The halves are packed as two 128-bit vectors because the 256-bit pack works within each half
    // and would leave the bytes out of order.
    const __m128i packed =
        _mm_packus_epi16(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), packed);
  }
  static W load(const int16_t* p) { return _mm256_loadu_si256(reinterpret_cast<const W*>(p)); }
  static void store(int16_t* p, W v) { _mm256_storeu_si256(reinterpret_cast<W*>(p), v); }
  static W zero() { return _mm256_setzero_si256(); }
  static W set1(int16_t v) { return _mm256_set1_epi16(v); }
  static W add(W x, W y) { return _mm256_add_epi16(x, y); }
  static W sub(W x, W y) { return _mm256_sub_epi16(x, y); }
  static W min(W x, W y) { return _mm256_min_epi16(x, y); }
  static W max(W x, W y) { return _mm256_max_epi16(x, y); }
  static W greater(W x, W y) { return _mm256_cmpgt_epi16(x, y); }
  static W halfDown(W v) { return _mm256_srai_epi16(v, 1); }
  static W and_(W x, W y) { return _mm256_and_si256(x, y); }
  static W xor_(W x, W y) { return _mm256_xor_si256(x, y); }

  static C zeroChain() { return _mm_setzero_si128(); }
  static C chainSet1(int16_t v) { return _mm_set1_epi16(v); }
  static C chainLoad(const int16_t* p) { return _mm_loadu_si128(reinterpret_cast<const C*>(p)); }
  // Writes eight lanes even for a smaller pixel; the next pixel's store overwrites the extra ones.
  static void chainStore(int16_t* p, C v) { _mm_storeu_si128(reinterpret_cast<C*>(p), v); }
  static C chainGreater(C x, C y) { return _mm_cmpgt_epi16(x, y); }
  static C chainAnd(C x, C y) { return _mm_and_si128(x, y); }
  static C chainAdd(C x, C y) { return _mm_add_epi16(x, y); }
  // The blend takes its second operand where the mask is set, hence `no` first.
  static C chainSelect(C mask, C yes, C no) { return _mm_blendv_epi8(no, yes, mask); }
};

}  // namespace

UnfilterRow paethRowAvx2(int32_t stride) { return paethkernel::rowForStride<Avx2Ops>(stride); }

}  // namespace brindle

#else

namespace brindle {
UnfilterRow paethRowAvx2(int32_t) { return nullptr; }
}  // namespace brindle

#endif
