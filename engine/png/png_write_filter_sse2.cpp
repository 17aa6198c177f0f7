// The SSE2 filter chooser: 16 bytes per step. Every x86-64 processor runs it.
#include "engine/png/png_write_filter.h"

#if defined(__SSE2__)

#include <emmintrin.h>

#include "engine/png/png_write_filter_body.h"

namespace brindle {
namespace {

// Binds the shared Kernel template to 128-bit registers, giving a chooser and an applier that work
// on 16 bytes per step. The template holds the whole algorithm; these wrappers only fix the
// register type, the width and the meaning of each operation, and the pointers at the end make the
// results visible to other files, or are null when SSE2 is not compiled in.
struct Sse2Ops {
  using V = __m128i;
  static constexpr size_t kWidth = 16;
  static V load(const uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const V*>(p)); }
  static void store(uint8_t* p, V v) { _mm_storeu_si128(reinterpret_cast<V*>(p), v); }
  static V zero() { return _mm_setzero_si128(); }
  static V set1(int8_t v) { return _mm_set1_epi8(v); }
  static V sub(V x, V y) { return _mm_sub_epi8(x, y); }
  // Rounds up, while the PNG average rounds down; averageFloor takes the odd bit off again: 3 and
  // 6 give 5 here and 4 there.
  static V avgUp(V x, V y) { return _mm_avg_epu8(x, y); }
  static V and_(V x, V y) { return _mm_and_si128(x, y); }
  static V or_(V x, V y) { return _mm_or_si128(x, y); }
  static V xor_(V x, V y) { return _mm_xor_si128(x, y); }
  // Complements the first operand, not the second; select needs that order to keep its `no` lanes
  // where the mask is zero.
  static V andnot(V mask, V x) { return _mm_andnot_si128(mask, x); }
  static V minU(V x, V y) { return _mm_min_epu8(x, y); }
  static V maxU(V x, V y) { return _mm_max_epu8(x, y); }
  static V subsU(V x, V y) { return _mm_subs_epu8(x, y); }
  static V addsU(V x, V y) { return _mm_adds_epu8(x, y); }
  // The template builds its unsigned less-or-equal from this and minU, since the SSE2 byte
  // greater-than compares signed values.
  static V eq(V x, V y) { return _mm_cmpeq_epi8(x, y); }
  static V sumBytes(V v) { return _mm_sad_epu8(v, _mm_setzero_si128()); }
  static V add64(V x, V y) { return _mm_add_epi64(x, y); }
  static uint64_t total(V v) {
    alignas(16) uint64_t lanes[2];
    _mm_store_si128(reinterpret_cast<V*>(lanes), v);
    return lanes[0] + lanes[1];
  }
};

int32_t chooseSse2(const uint8_t* row, const uint8_t* above, size_t length, int32_t stride,
                   uint8_t* out) {
  return filterkernel::Kernel<Sse2Ops>::choose(row, above, length, stride, out);
}

void applySse2(int32_t type, const uint8_t* row, const uint8_t* above, size_t length,
               int32_t stride, uint8_t* out) {
  filterkernel::Kernel<Sse2Ops>::apply(type, row, above, length, stride, out);
}

}  // namespace

const FilterChooser chooseFilterSse2 = chooseSse2;
const FilterApplier applyFilterSse2 = applySse2;

}  // namespace brindle

#else

namespace brindle {
// With this null and no usable AVX2 kernel, bestFilterChooser falls back to chooseFilterReference.
const FilterChooser chooseFilterSse2 = nullptr;
const FilterApplier applyFilterSse2 = nullptr;
}  // namespace brindle

#endif
