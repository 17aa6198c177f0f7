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

// The edge pixels ride in the vectors of the row, each lane with its own
// source products and inverse alpha: lane 0 of the first vector takes
// `head`'s, the row's last lane `tail`'s, so a row is its vector steps and
// nothing more; over many rows the lanes' values are made once.
void solidAlphaRowsWithAvx512Edges(uint32_t* firstRow, ptrdiff_t pitch, int32_t rows, int32_t count,
                                   uint32_t source, uint32_t head, uint32_t tail) {
  const int32_t n = count;
  if (n < 3) {
    auto* at = reinterpret_cast<uint8_t*>(firstRow);
    for (int32_t row = 0; row < rows; ++row, at += pitch)
      solidAlphaEdgesRowBody<Avx512>(reinterpret_cast<uint32_t*>(at), n, source, head, tail);
    return;
  }
  const auto inverseOf = [](uint32_t p) {
    const uint32_t i = 256 - (p >> 24);
    return static_cast<int32_t>(i | (i << 16));
  };
  struct Lanes {
    __m512i inverse, even, odd;
  };
  const Lanes solid{_mm512_set1_epi32(inverseOf(source)),
                    _mm512_set1_epi32(static_cast<int32_t>(solidEvenProducts(source))),
                    _mm512_set1_epi32(static_cast<int32_t>(solidOddProducts(source)))};
  // The constants with the lanes in `lanes` taken from pixel p.
  const auto withPixel = [](const Lanes& l, __mmask16 lanes, uint32_t p, int32_t inverse) {
    return Lanes{_mm512_mask_mov_epi32(l.inverse, lanes, _mm512_set1_epi32(inverse)),
                 _mm512_mask_mov_epi32(
                     l.even, lanes, _mm512_set1_epi32(static_cast<int32_t>(solidEvenProducts(p)))),
                 _mm512_mask_mov_epi32(
                     l.odd, lanes, _mm512_set1_epi32(static_cast<int32_t>(solidOddProducts(p))))};
  };
  const __m512i high = _mm512_set1_epi16(static_cast<int16_t>(0xFF00));
  const auto step = [=](__m512i v, const Lanes& l) {
    const __m512i e =
        _mm512_add_epi16(_mm512_mullo_epi16(_mm512_andnot_si512(high, v), l.inverse), l.even);
    const __m512i o =
        _mm512_add_epi16(_mm512_mullo_epi16(_mm512_srli_epi16(v, 8), l.inverse), l.odd);
    return _mm512_or_si512(_mm512_srli_epi16(e, 8), _mm512_and_si512(o, high));
  };
  const int32_t headInverse = inverseOf(head), tailInverse = inverseOf(tail);
  if (n <= 16) {
    const auto lanes = static_cast<__mmask16>((1u << n) - 1);
    const Lanes l = withPixel(withPixel(solid, 1, head, headInverse),
                              static_cast<__mmask16>(1u << (n - 1)), tail, tailInverse);
    auto* at = reinterpret_cast<uint8_t*>(firstRow);
    for (int32_t row = 0; row < rows; ++row, at += pitch) {
      auto* d = reinterpret_cast<uint32_t*>(at);
      _mm512_mask_storeu_epi32(d, lanes, step(_mm512_maskz_loadu_epi32(lanes, d), l));
    }
    return;
  }
  const Lanes h = withPixel(solid, 1, head, headInverse);
  const Lanes t = withPixel(solid, 0x8000, tail, tailInverse);
  auto* at = reinterpret_cast<uint8_t*>(firstRow);
  for (int32_t row = 0; row < rows; ++row, at += pitch) {
    // The row two ahead is fetched while this one is drawn: each row is a
    // read before the write, and rows are far apart.
    if (row + 2 < rows) __builtin_prefetch(at + 2 * pitch, 1);
    auto* d = reinterpret_cast<uint32_t*>(at);
    const __m512i first = step(_mm512_loadu_si512(d), h);
    const __m512i last = step(_mm512_loadu_si512(d + n - 16), t);
    // The vectors between the first and the last, at aligned destinations
    // (made from the pixels as they were, as the first and last are,
    // which are stored after them over whatever they share).
    const uintptr_t misalignment = reinterpret_cast<uintptr_t>(d) & 63;
    int32_t i = misalignment % 4 == 0 ? static_cast<int32_t>(((64 - misalignment) % 64) / 4) : 0;
    if (i == 0) i = 16;
    for (; i + 32 <= n - 16; i += 32) {
      const __m512i a = step(_mm512_loadu_si512(d + i), solid);
      const __m512i b = step(_mm512_loadu_si512(d + i + 16), solid);
      _mm512_storeu_si512(d + i, a);
      _mm512_storeu_si512(d + i + 16, b);
    }
    if (i + 16 <= n - 16) {
      _mm512_storeu_si512(d + i, step(_mm512_loadu_si512(d + i), solid));
      i += 16;
    }
    if (i < n - 16) {
      const auto lanes = static_cast<__mmask16>((1u << (n - 16 - i)) - 1);
      _mm512_mask_storeu_epi32(d + i, lanes, step(_mm512_maskz_loadu_epi32(lanes, d + i), solid));
    }
    _mm512_storeu_si512(d, first);
    _mm512_storeu_si512(d + n - 16, last);
  }
}

void solidAlphaRowWithAvx512Edges(uint32_t* destination, int32_t count, uint32_t source,
                                  uint32_t head, uint32_t tail) {
  if (count > 0) solidAlphaRowsWithAvx512Edges(destination, 0, 1, count, source, head, tail);
}

// The alpha rule with each pixel's own source: per byte (d x 256 + (s - d)
// x a) >> 8 in 16-bit lanes, even and odd bytes apart, a spread from each
// source's alpha byte; the last step masked to the row's end.
// One alpha step over 16 pixels: per byte (d x 256 + (s - d) x a) >> 8.
struct AlphaPixelsStep {
  __m512i low = _mm512_set1_epi16(0x00FF);
  __m512i spread = _mm512_set_epi8(-1, 63, -1, 63, -1, 59, -1, 59, -1, 55, -1, 55, -1, 51, -1, 51,
                                   -1, 47, -1, 47, -1, 43, -1, 43, -1, 39, -1, 39, -1, 35, -1, 35,
                                   -1, 31, -1, 31, -1, 27, -1, 27, -1, 23, -1, 23, -1, 19, -1, 19,
                                   -1, 15, -1, 15, -1, 11, -1, 11, -1, 7, -1, 7, -1, 3, -1, 3);
  __m512i operator()(__m512i s, __m512i d) const {
    const __m512i a = _mm512_shuffle_epi8(s, spread);
    const __m512i even = _mm512_add_epi16(
        _mm512_mullo_epi16(_mm512_sub_epi16(_mm512_and_si512(s, low), _mm512_and_si512(d, low)), a),
        _mm512_slli_epi16(d, 8));
    const __m512i odd = _mm512_add_epi16(
        _mm512_mullo_epi16(_mm512_sub_epi16(_mm512_srli_epi16(s, 8), _mm512_srli_epi16(d, 8)), a),
        _mm512_andnot_si512(low, d));
    return _mm512_or_si512(_mm512_srli_epi16(even, 8), _mm512_andnot_si512(low, odd));
  }
};

// The alpha rule with each pixel's own source: even and odd bytes apart in
// 16-bit lanes, a spread from each source's alpha byte; the last step
// masked to the row's end.
void alphaPixelsWithAvx512(uint32_t* destination, const uint32_t* source, int32_t count) {
  const AlphaPixelsStep step;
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

// The same sources over many rows (the sides of a frame): a run of up to 16
// pixels is held in one register for every row, its lanes masked once.
void alphaPixelsRowsWithAvx512(uint32_t* firstRow, ptrdiff_t pitch, int32_t rows,
                               const uint32_t* source, int32_t count) {
  auto* at = reinterpret_cast<uint8_t*>(firstRow);
  if (count > 16) {
    for (int32_t row = 0; row < rows; ++row, at += pitch)
      alphaPixelsWithAvx512(reinterpret_cast<uint32_t*>(at), source, count);
    return;
  }
  if (count <= 0) return;
  const AlphaPixelsStep step;
  const auto lanes = static_cast<__mmask16>((1u << count) - 1);
  const __m512i s = _mm512_maskz_loadu_epi32(lanes, source);
  for (int32_t row = 0; row < rows; ++row, at += pitch) {
    // Two rows ahead fetched while this one is drawn: a read before the
    // write each, far apart.
    if (row + 2 < rows) __builtin_prefetch(at + 2 * pitch, 1);
    auto* d = reinterpret_cast<uint32_t*>(at);
    _mm512_mask_storeu_epi32(d, lanes, step(s, _mm512_maskz_loadu_epi32(lanes, d)));
  }
}

}  // namespace

const SolidAlphaRow solidAlphaRowAvx512 = solidAlphaRowWithAvx512;
const SolidAlphaEdgesRow solidAlphaEdgesRowAvx512 = solidAlphaRowWithAvx512Edges;
const SolidAlphaEdgesRows solidAlphaEdgesRowsAvx512 = solidAlphaRowsWithAvx512Edges;
const AlphaPixelsRow alphaPixelsRowAvx512 = alphaPixelsWithAvx512;
const AlphaPixelsRows alphaPixelsRowsAvx512 = alphaPixelsRowsWithAvx512;

}  // namespace brindle

#else

namespace brindle {
const SolidAlphaRow solidAlphaRowAvx512 = nullptr;
const SolidAlphaEdgesRow solidAlphaEdgesRowAvx512 = nullptr;
const SolidAlphaEdgesRows solidAlphaEdgesRowsAvx512 = nullptr;
const AlphaPixelsRow alphaPixelsRowAvx512 = nullptr;
const AlphaPixelsRows alphaPixelsRowsAvx512 = nullptr;
}  // namespace brindle

#endif
