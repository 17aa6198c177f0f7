// The solid alpha row with AVX-512 (the byte and word instructions),
// sixteen pixels a step, rows shorter than a step through a lane mask; and
// the alpha rule over a row of sources, its last step masked.
// Built with -mavx512bw and taken only once the processor has been
// checked, so it includes nothing that other files could share inline.
#include "engine/text/solid_rows.h"

#if defined(__AVX512BW__)

#include <immintrin.h>

#include "engine/text/solid_rows_body.h"

namespace brindle {

namespace {

struct Avx512 {
  using Vector = __m512i;
  static constexpr int32_t kLanes = 16;
  static Vector load(const uint32_t* p) { return _mm512_loadu_si512(p); }
  static void store(uint32_t* p, Vector v) { _mm512_storeu_si512(p, v); }
  static Vector splat16(int16_t v) { return _mm512_set1_epi16(v); }
  static Vector splat32(int32_t v) { return _mm512_set1_epi32(v); }
  static Vector add16(Vector a, Vector b) { return _mm512_add_epi16(a, b); }
  static Vector mul16(Vector a, Vector b) { return _mm512_mullo_epi16(a, b); }
  static Vector shiftRight16(Vector v, int bits) { return _mm512_srli_epi16(v, bits); }
  static Vector bitAnd(Vector a, Vector b) { return _mm512_and_si512(a, b); }
  static Vector bitOr(Vector a, Vector b) { return _mm512_or_si512(a, b); }
  static Vector andNot(Vector a, Vector b) { return _mm512_andnot_si512(a, b); }
  template <class Step>
  static void shortRow(uint32_t* d, int32_t n, Step step) {
    const auto lanes = static_cast<__mmask16>((1u << n) - 1);
    _mm512_mask_storeu_epi32(d, lanes, step(_mm512_maskz_loadu_epi32(lanes, d)));
  }
};

void solidAlphaRowWithAvx512(uint32_t* destination, int32_t count, uint32_t source) {
  solidAlphaRowBody<Avx512>(destination, count, source);
}

void solidAlphaRowWithAvx512Edges(uint32_t* destination, int32_t count, uint32_t source,
                                  uint32_t head, uint32_t tail) {
  solidAlphaEdgesRowBody<Avx512>(destination, count, source, head, tail);
}

// The alpha rule with each pixel's own source: per byte (d x 256 + (s - d)
// x a) >> 8 in 16-bit lanes, even and odd bytes apart, a spread from each
// source's alpha byte; the last step masked to the row's end.
void alphaPixelsWithAvx512(uint32_t* destination, const uint32_t* source, int32_t count) {
  const __m512i low = _mm512_set1_epi16(0x00FF);
  const __m512i spread = _mm512_set_epi8(
      -1, 63, -1, 63, -1, 59, -1, 59, -1, 55, -1, 55, -1, 51, -1, 51, -1, 47, -1, 47, -1, 43, -1,
      43, -1, 39, -1, 39, -1, 35, -1, 35, -1, 31, -1, 31, -1, 27, -1, 27, -1, 23, -1, 23, -1, 19,
      -1, 19, -1, 15, -1, 15, -1, 11, -1, 11, -1, 7, -1, 7, -1, 3, -1, 3);
  const auto step = [&](__m512i s, __m512i d) {
    const __m512i a = _mm512_shuffle_epi8(s, spread);
    const __m512i even = _mm512_add_epi16(
        _mm512_mullo_epi16(_mm512_sub_epi16(_mm512_and_si512(s, low), _mm512_and_si512(d, low)), a),
        _mm512_slli_epi16(d, 8));
    const __m512i odd = _mm512_add_epi16(
        _mm512_mullo_epi16(_mm512_sub_epi16(_mm512_srli_epi16(s, 8), _mm512_srli_epi16(d, 8)), a),
        _mm512_andnot_si512(low, d));
    return _mm512_or_si512(_mm512_srli_epi16(even, 8), _mm512_andnot_si512(low, odd));
  };
  int32_t i = 0;
  for (; i + 16 <= count; i += 16)
    _mm512_storeu_si512(destination + i,
                        step(_mm512_loadu_si512(source + i), _mm512_loadu_si512(destination + i)));
  if (i < count) {
    const auto lanes = static_cast<__mmask16>((1u << (count - i)) - 1);
    const __m512i s = _mm512_maskz_loadu_epi32(lanes, source + i);
    const __m512i d = _mm512_maskz_loadu_epi32(lanes, destination + i);
    _mm512_mask_storeu_epi32(destination + i, lanes, step(s, d));
  }
}

}  // namespace

const SolidAlphaRow solidAlphaRowAvx512 = solidAlphaRowWithAvx512;
const SolidAlphaEdgesRow solidAlphaEdgesRowAvx512 = solidAlphaRowWithAvx512Edges;
const AlphaPixelsRow alphaPixelsRowAvx512 = alphaPixelsWithAvx512;

}  // namespace brindle

#else

namespace brindle {
const SolidAlphaRow solidAlphaRowAvx512 = nullptr;
const SolidAlphaEdgesRow solidAlphaEdgesRowAvx512 = nullptr;
const AlphaPixelsRow alphaPixelsRowAvx512 = nullptr;
}  // namespace brindle

#endif
