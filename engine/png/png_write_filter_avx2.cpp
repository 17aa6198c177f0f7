// The AVX2 filter chooser: 32 bytes per step. Chosen only after the processor
// reports AVX2.
#include "engine/png/png_write_filter.h"

#if defined(__AVX2__)

#include <immintrin.h>

#include "engine/png/png_write_filter_body.h"

namespace brindle {
namespace {

// Supplies byte arithmetic on 32 lanes to the shared Kernel template and publishes the two
// resulting functions through constant pointers. A row passes straight from chooseAvx2 or
// applyAvx2 into the template, which reaches the processor only through these wrappers. Each must
// therefore keep the meaning the template counts on: sub wraps, subsU and addsU saturate, minU and
// maxU are unsigned, and eq yields all ones or all zeros per byte.
struct Avx2Ops {
  using V = __m256i;
  static constexpr size_t kWidth = 32;
  // Unaligned, because the left-neighbour pointers lie stride bytes before the row and so have no
  // fixed alignment.
  static V load(const uint8_t* p) { return _mm256_loadu_si256(reinterpret_cast<const V*>(p)); }
  static void store(uint8_t* p, V v) { _mm256_storeu_si256(reinterpret_cast<V*>(p), v); }
  static V zero() { return _mm256_setzero_si256(); }
  static V set1(int8_t v) { return _mm256_set1_epi8(v); }
  static V sub(V x, V y) { return _mm256_sub_epi8(x, y); }
  static V avgUp(V x, V y) { return _mm256_avg_epu8(x, y); }
  static V and_(V x, V y) { return _mm256_and_si256(x, y); }
  static V or_(V x, V y) { return _mm256_or_si256(x, y); }
  static V xor_(V x, V y) { return _mm256_xor_si256(x, y); }
  static V andnot(V mask, V x) { return _mm256_andnot_si256(mask, x); }
  static V minU(V x, V y) { return _mm256_min_epu8(x, y); }
  static V maxU(V x, V y) { return _mm256_max_epu8(x, y); }
  static V subsU(V x, V y) { return _mm256_subs_epu8(x, y); }
  static V addsU(V x, V y) { return _mm256_adds_epu8(x, y); }
  static V eq(V x, V y) { return _mm256_cmpeq_epi8(x, y); }
  // Sums each group of eight bytes into its own 64-bit lane. Magnitudes are at most 128, so one
  // step adds at most 1024 to a lane.
  static V sumBytes(V v) { return _mm256_sad_epu8(v, _mm256_setzero_si256()); }
  static V add64(V x, V y) { return _mm256_add_epi64(x, y); }
  static uint64_t total(V v) {
    // The aligned store below requires this alignment.
    alignas(32) uint64_t lanes[4];
    _mm256_store_si256(reinterpret_cast<V*>(lanes), v);
    return lanes[0] + lanes[1] + lanes[2] + lanes[3];
  }
};

int32_t chooseAvx2(const uint8_t* row, const uint8_t* above, size_t length, int32_t stride,
                   uint8_t* out) {
  return filterkernel::Kernel<Avx2Ops>::choose(row, above, length, stride, out);
}

void applyAvx2(int32_t type, const uint8_t* row, const uint8_t* above, size_t length,
               int32_t stride, uint8_t* out) {
  filterkernel::Kernel<Avx2Ops>::apply(type, row, above, length, stride, out);
}

}  // namespace

const FilterChooser chooseFilterAvx2 = chooseAvx2;
const FilterApplier applyFilterAvx2 = applyAvx2;

}  // namespace brindle

#else

namespace brindle {
// bestFilterChooser tests for this null before it asks about the processor.
const FilterChooser chooseFilterAvx2 = nullptr;
const FilterApplier applyFilterAvx2 = nullptr;
}  // namespace brindle

#endif
