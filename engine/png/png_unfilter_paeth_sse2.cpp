// The SSE2 Paeth loop: eight 16-bit lanes throughout; a select is three
// logic steps.
#include "engine/png/png_unfilter_paeth.h"

#if defined(__SSE2__)

#include <emmintrin.h>

#include "engine/png/png_unfilter_paeth_body.h"

namespace brindle {
namespace {

// Supplies the shared Paeth row loop with its vector operations for SSE2. Preparation and chain
// share one 128-bit type here, so eight bytes are prepared per step and the chain's load and store
// forward to the plain ones. Without SSE2 in the build, the entry point returns null.
struct Sse2Ops {
  using W = __m128i;
  using C = __m128i;
  static constexpr size_t kLanes = 8;
  static W loadBytes(const uint8_t* p) {
    return _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const W*>(p)), _mm_setzero_si128());
  }
  static void storeBytes(uint8_t* p, W v) {
    // Both halves of the packed result are equal, and the low one is stored.
    _mm_storel_epi64(reinterpret_cast<W*>(p), _mm_packus_epi16(v, v));
  }
  static W load(const int16_t* p) { return _mm_loadu_si128(reinterpret_cast<const W*>(p)); }
  static void store(int16_t* p, W v) { _mm_storeu_si128(reinterpret_cast<W*>(p), v); }
  static W zero() { return _mm_setzero_si128(); }
  static W set1(int16_t v) { return _mm_set1_epi16(v); }
  static W add(W x, W y) { return _mm_add_epi16(x, y); }
  static W sub(W x, W y) { return _mm_sub_epi16(x, y); }
  static W min(W x, W y) { return _mm_min_epi16(x, y); }
  static W max(W x, W y) { return _mm_max_epi16(x, y); }
  static W greater(W x, W y) { return _mm_cmpgt_epi16(x, y); }
  // Must round down: for b - d = 2 the split halves -2 - 1 = -3 to -2, so a = d - 1 still lies
  // above it; rounding to -1 would lose that case.
  static W halfDown(W v) { return _mm_srai_epi16(v, 1); }
  static W and_(W x, W y) { return _mm_and_si128(x, y); }
  static W xor_(W x, W y) { return _mm_xor_si128(x, y); }

  static C zeroChain() { return _mm_setzero_si128(); }
  static C chainSet1(int16_t v) { return _mm_set1_epi16(v); }
  static C chainLoad(const int16_t* p) { return load(p); }
  static void chainStore(int16_t* p, C v) { store(p, v); }
  static C chainGreater(C x, C y) { return _mm_cmpgt_epi16(x, y); }
  static C chainAnd(C x, C y) { return _mm_and_si128(x, y); }
  static C chainAdd(C x, C y) { return _mm_add_epi16(x, y); }
  static C chainSelect(C mask, C yes, C no) {
    // Relies on each mask lane being all ones or all zeros, as the comparisons leave it.
    return _mm_or_si128(_mm_and_si128(mask, yes), _mm_andnot_si128(mask, no));
  }
};

}  // namespace

UnfilterRow paethRowSse2(int32_t stride) { return paethkernel::rowForStride<Sse2Ops>(stride); }

}  // namespace brindle

#else

namespace brindle {
UnfilterRow paethRowSse2(int32_t) { return nullptr; }
}  // namespace brindle

#endif
