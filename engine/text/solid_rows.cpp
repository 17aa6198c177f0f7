// The solid alpha row, plainly and with SSE2, and the choice of build.
#include "engine/text/solid_rows.h"

#include "platform/cpu_features.h"

#if defined(__SSE2__)
#include <emmintrin.h>

#include "engine/text/solid_rows_body.h"
#endif

namespace brindle {

// The interior and the two ends do not overlap, so each pixel is blended exactly once: with count
// 5 the row takes pixels 1 to 3, head 0 and tail 4. With count 1 the tail is ignored.
void solidAlphaEdgesRowPlain(uint32_t* destination, int32_t count, uint32_t source, uint32_t head,
                             uint32_t tail) {
  if (count <= 0) return;
  if (count > 2) solidAlphaRowPlain(destination + 1, count - 2, source);
  destination[0] = solidAlphaPixel(head, destination[0]);
  if (count > 1) destination[count - 1] = solidAlphaPixel(tail, destination[count - 1]);
}

void solidAlphaRowPlain(uint32_t* destination, int32_t count, uint32_t source) {
  // At alpha 0 the rule gives (d x 256) >> 8 = d, so the row would not change.
  if ((source >> 24) == 0) return;
  for (int32_t i = 0; i < count; ++i) destination[i] = solidAlphaPixel(source, destination[i]);
}

#if defined(__SSE2__)
namespace {

// The vector operations that the shared row templates take as their parameter, here on four pixels
// or eight 16-bit lanes. Loads and stores are unaligned, so a row may start at any pixel.
struct Sse2 {
  using Vector = __m128i;
  static constexpr int32_t kLanes = 4;
  static Vector load(const uint32_t* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  }
  static void store(uint32_t* p, Vector v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }
  static Vector splat16(int16_t v) { return _mm_set1_epi16(v); }
  static Vector splat32(int32_t v) { return _mm_set1_epi32(v); }
  static Vector add16(Vector a, Vector b) { return _mm_add_epi16(a, b); }
  // Keeps the low 16 bits of each product, which is enough: the rule's largest is 255 x 256 =
  // 65280.
  static Vector mul16(Vector a, Vector b) { return _mm_mullo_epi16(a, b); }
  // A logical shift, because sums above 32767 have their top bit set and an arithmetic one would
  // drag it down.
  static Vector shiftRight16(Vector v, int bits) { return _mm_srli_epi16(v, bits); }
  static Vector bitAnd(Vector a, Vector b) { return _mm_and_si128(a, b); }
  static Vector bitOr(Vector a, Vector b) { return _mm_or_si128(a, b); }
  // Inverts the first operand, not the second: ~a & b.
  static Vector andNot(Vector a, Vector b) { return _mm_andnot_si128(a, b); }
  // Up to three pixels through a small buffer: one step, n pixels back.
  template <class Step>
  static void shortRow(uint32_t* d, int32_t n, Step step) {
    // The row's memory past n is neither read nor written; the spare lanes are blended as zeros
    // and dropped. n must not exceed kLanes.
    alignas(16) uint32_t lanes[kLanes] = {};
    for (int32_t i = 0; i < n; ++i) lanes[i] = d[i];
    store(lanes, step(load(lanes)));
    for (int32_t i = 0; i < n; ++i) d[i] = lanes[i];
  }
};

void solidAlphaRowWithSse2(uint32_t* destination, int32_t count, uint32_t source) {
  solidAlphaRowBody<Sse2>(destination, count, source);
}

void solidAlphaRowWithSse2Edges(uint32_t* destination, int32_t count, uint32_t source,
                                uint32_t head, uint32_t tail) {
  solidAlphaEdgesRowBody<Sse2>(destination, count, source, head, tail);
}

}  // namespace

const SolidAlphaRow solidAlphaRowSse2 = solidAlphaRowWithSse2;
const SolidAlphaEdgesRow solidAlphaEdgesRowSse2 = solidAlphaRowWithSse2Edges;
#else
const SolidAlphaRow solidAlphaRowSse2 = nullptr;
const SolidAlphaEdgesRow solidAlphaEdgesRowSse2 = nullptr;
#endif

// Chosen at the first call and kept. The widest build comes first, and each pointer is tested for
// null before the processor is asked, so the result is never null.
SolidAlphaRow activeSolidAlphaRow() {
  static const SolidAlphaRow row = [] {
    if (solidAlphaRowAvx512 && processorHasAvx512Bw()) return solidAlphaRowAvx512;
    if (solidAlphaRowAvx2 && processorHasAvx2()) return solidAlphaRowAvx2;
#if defined(__SSE2__)
    return solidAlphaRowSse2;
#else
    return &solidAlphaRowPlain;
#endif
  }();
  return row;
}

SolidAlphaEdgesRow activeSolidAlphaEdgesRow() {
  static const SolidAlphaEdgesRow row = [] {
    if (solidAlphaEdgesRowAvx512 && processorHasAvx512Bw()) return solidAlphaEdgesRowAvx512;
    if (solidAlphaEdgesRowAvx2 && processorHasAvx2()) return solidAlphaEdgesRowAvx2;
#if defined(__SSE2__)
    return solidAlphaEdgesRowSse2;
#else
    return &solidAlphaEdgesRowPlain;
#endif
  }();
  return row;
}

// Unlike the single-row choices this may yield null, which callers must test before calling.
SolidAlphaEdgesRows activeSolidAlphaEdgesRows() {
  static const SolidAlphaEdgesRows rows =
      solidAlphaEdgesRowsAvx512 && processorHasAvx512Bw() ? solidAlphaEdgesRowsAvx512 : nullptr;
  return rows;
}

AlphaPixelsRow activeAlphaPixelsRow() {
  static const AlphaPixelsRow row =
      alphaPixelsRowAvx512 && processorHasAvx512Bw() ? alphaPixelsRowAvx512 : nullptr;
  return row;
}

AlphaPixelsRows activeAlphaPixelsRows() {
  static const AlphaPixelsRows rows =
      alphaPixelsRowsAvx512 && processorHasAvx512Bw() ? alphaPixelsRowsAvx512 : nullptr;
  return rows;
}

}  // namespace brindle
