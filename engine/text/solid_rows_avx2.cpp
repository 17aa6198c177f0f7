// The solid alpha row with AVX2, eight pixels a step. Built with -mavx2 and
// taken only once the processor has been checked, so it includes nothing
// that other files could share inline.
#include "engine/text/solid_rows.h"

#if defined(__AVX2__)

#include <immintrin.h>

#include "engine/text/solid_rows_body.h"

namespace brindle {

namespace {

struct Avx2 {
  using Vector = __m256i;
  static constexpr int32_t kLanes = 8;
  static Vector load(const uint32_t* p) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
  }
  static void store(uint32_t* p, Vector v) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v);
  }
  static Vector splat16(int16_t v) { return _mm256_set1_epi16(v); }
  static Vector splat32(int32_t v) { return _mm256_set1_epi32(v); }
  static Vector add16(Vector a, Vector b) { return _mm256_add_epi16(a, b); }
  static Vector mul16(Vector a, Vector b) { return _mm256_mullo_epi16(a, b); }
  static Vector shiftRight16(Vector v, int bits) { return _mm256_srli_epi16(v, bits); }
  static Vector bitAnd(Vector a, Vector b) { return _mm256_and_si256(a, b); }
  static Vector bitOr(Vector a, Vector b) { return _mm256_or_si256(a, b); }
  static Vector andNot(Vector a, Vector b) { return _mm256_andnot_si256(a, b); }
  // The first n lanes loaded and stored through a mask; nothing else is
  // touched.
  template <class Step>
  static void shortRow(uint32_t* d, int32_t n, Step step) {
    const __m256i lanes =
        _mm256_cmpgt_epi32(_mm256_set1_epi32(n), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
    auto* at = reinterpret_cast<int*>(d);
    _mm256_maskstore_epi32(at, lanes, step(_mm256_maskload_epi32(at, lanes)));
  }
};

void solidAlphaRowWithAvx2(uint32_t* destination, int32_t count, uint32_t source) {
  solidAlphaRowBody<Avx2>(destination, count, source);
}

void solidAlphaRowWithAvx2Edges(uint32_t* destination, int32_t count, uint32_t source,
                                uint32_t head, uint32_t tail) {
  solidAlphaEdgesRowBody<Avx2>(destination, count, source, head, tail);
}

}  // namespace

const SolidAlphaRow solidAlphaRowAvx2 = solidAlphaRowWithAvx2;
const SolidAlphaEdgesRow solidAlphaEdgesRowAvx2 = solidAlphaRowWithAvx2Edges;

}  // namespace brindle

#else

namespace brindle {
const SolidAlphaRow solidAlphaRowAvx2 = nullptr;
const SolidAlphaEdgesRow solidAlphaEdgesRowAvx2 = nullptr;
}  // namespace brindle

#endif
