// The AVX2 row planner and the planned alpha drawers. The planner runs, four
// rows in the lanes of a vector, the double-precision operations the drawing
// runs for one row (the same products and sums in the same order, floors in
// place of its floors and ceilings), so its runs and walks are the drawing's
// own. Chosen only after the processor reports AVX2.
#include "engine/image/transform_rows.h"

#if defined(__AVX2__)

#include "engine/image/transform_blocks_avx2.h"
#include "engine/image/transform_sampling_paths.h"

namespace brindle {

namespace {

// Crossings beyond this are outside any target (whose columns are below
// 2^30) whichever way they are rounded: limiting them changes no run.
constexpr double kCrossingLimit = 1073741824.0;
// Added to a whole number below 2^51 in size, leaves it in the low bits of
// the sum: the conversion of a double to 64 bits that AVX2 has not.
constexpr double kToBits = 6755399441055744.0;  // 2^52 + 2^51

// One edge of an axis on four rows: sign * floor(at + perRow * y) + offset.
__m256d crossing(double at, double perRow, double sign, double offset, __m256d y) {
  __m256d x = _mm256_add_pd(_mm256_set1_pd(at), _mm256_mul_pd(_mm256_set1_pd(perRow), y));
  x = _mm256_min_pd(_mm256_max_pd(x, _mm256_set1_pd(-kCrossingLimit)),
                    _mm256_set1_pd(kCrossingLimit));
  return _mm256_add_pd(_mm256_mul_pd(_mm256_set1_pd(sign), _mm256_floor_pd(x)),
                       _mm256_set1_pd(offset));
}

// The walk at column `x` of four rows: the coordinate in 32.32 fixed point,
// its fraction cut toward zero.
__m256i walkAt(const AxisEdges& axis, __m256d y, __m256d x) {
  const __m256d at = _mm256_add_pd(
      _mm256_add_pd(_mm256_set1_pd(axis.start), _mm256_mul_pd(_mm256_set1_pd(axis.perRow), y)),
      _mm256_mul_pd(_mm256_set1_pd(axis.perColumn), x));
  const __m256d whole = _mm256_round_pd(_mm256_mul_pd(at, _mm256_set1_pd(kWalkOne)),
                                        _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC);
  const __m256d bias = _mm256_set1_pd(kToBits);
  return _mm256_sub_epi64(_mm256_castpd_si256(_mm256_add_pd(whole, bias)),
                          _mm256_castpd_si256(bias));
}

template <class Block>
void drawPlannedAlpha(const SourcePart& part, const LaneSteps& steps, int32_t count, int64_t u,
                      int64_t v, uint32_t* target) {
  drawAlphaRun(Block(part), Positions(Block::origin(u), steps.u, steps.blockU),
               Positions(Block::origin(v), steps.v, steps.blockV), count, target);
}

}  // namespace

void planRowsAvx2(const AxisEdges& u, const AxisEdges& v, int32_t left, int32_t right, int32_t top,
                  int32_t rows, PlannedRows& plan) {
  const __m256d firstColumn = _mm256_set1_pd(left);
  const __m256d lastColumn = _mm256_set1_pd(right - 1);
  const __m256d one = _mm256_set1_pd(1);
  for (int32_t k = 0; k < rows; k += 4) {
    const __m256d y = _mm256_add_pd(_mm256_set1_pd(top + k), _mm256_setr_pd(0, 1, 2, 3));
    const __m256d first = _mm256_max_pd(
        firstColumn,
        _mm256_max_pd(crossing(u.firstAt, u.firstPerRow, u.firstSign, u.firstOffset, y),
                      crossing(v.firstAt, v.firstPerRow, v.firstSign, v.firstOffset, y)));
    const __m256d last = _mm256_min_pd(
        lastColumn, _mm256_min_pd(crossing(u.lastAt, u.lastPerRow, u.lastSign, u.lastOffset, y),
                                  crossing(v.lastAt, v.lastPerRow, v.lastSign, v.lastOffset, y)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(plan.first + k), _mm256_cvttpd_epi32(first));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(plan.count + k),
                     _mm256_cvttpd_epi32(_mm256_add_pd(_mm256_sub_pd(last, first), one)));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(plan.u + k), walkAt(u, y, first));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(plan.v + k), walkAt(v, y, first));
  }
}

void drawPlannedNearestAlphaAvx2(const SourcePart& part, const LaneSteps& steps, int32_t count,
                                 int64_t u, int64_t v, uint32_t* target) {
  drawPlannedAlpha<NearestBlock>(part, steps, count, u, v, target);
}

void drawPlannedBilinearAlphaAvx2(const SourcePart& part, const LaneSteps& steps, int32_t count,
                                  int64_t u, int64_t v, uint32_t* target) {
  drawPlannedAlpha<BilinearBlock>(part, steps, count, u, v, target);
}

void drawPlannedBorderedBilinearAlphaAvx2(const SourcePart& part, const LaneSteps& steps,
                                          int32_t count, int64_t u, int64_t v, uint32_t* target) {
  drawPlannedAlpha<BorderedBilinearBlock>(part, steps, count, u, v, target);
}

}  // namespace brindle

#endif
