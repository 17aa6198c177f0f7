// The vector filter chooser, written once over a set of byte-lane operations
// (`Ops`) that each instruction-set file supplies. Every step is exact in
// 8-bit lanes, so the kernels agree with the plain rule bit for bit:
// - the floor average is the rounded-up average less the low bit of a ^ b;
// - Paeth's distances |b - c| and |a - c| are saturating differences, and
//   |a + b - 2c| is their saturating sum when a - c and b - c share a sign and
//   their difference otherwise (saturation never changes a comparison with a
//   distance that is itself at most 255);
// - the magnitude of a signed byte v is min(v, -v) taken unsigned.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/png/png_write_filter.h"

namespace brindle {
namespace filterkernel {

template <class Ops>
struct Kernel {
  using V = typename Ops::V;
  static constexpr size_t kWidth = Ops::kWidth;

  static V select(V mask, V yes, V no) { return Ops::or_(Ops::and_(mask, yes), Ops::andnot(mask, no)); }
  static V absDiff(V x, V y) { return Ops::or_(Ops::subsU(x, y), Ops::subsU(y, x)); }
  static V lessOrEqual(V x, V y) { return Ops::eq(Ops::minU(x, y), x); }

  static V averageFloor(V a, V b) {
    return Ops::sub(Ops::avgUp(a, b), Ops::and_(Ops::xor_(a, b), Ops::set1(1)));
  }

  static V paeth(V a, V b, V c) {
    const V pa = absDiff(b, c), pb = absDiff(a, c);
    const V sameSign = Ops::eq(Ops::eq(Ops::maxU(a, c), a), Ops::eq(Ops::maxU(b, c), b));
    const V pc = select(sameSign, Ops::addsU(pa, pb), absDiff(pa, pb));
    const V useA = Ops::and_(lessOrEqual(pa, pb), lessOrEqual(pa, pc));
    return select(useA, a, select(lessOrEqual(pb, pc), b, c));
  }

  template <int32_t kType>
  static V filtered(V x, V a, V b, V c) {
    if (kType == 1) return Ops::sub(x, a);
    if (kType == 2) return Ops::sub(x, b);
    if (kType == 3) return Ops::sub(x, averageFloor(a, b));
    if (kType == 4) return Ops::sub(x, paeth(a, b, c));
    return x;
  }

  static V magnitudes(V v) { return Ops::sumBytes(Ops::minU(v, Ops::sub(Ops::zero(), v))); }

  template <int32_t kType>
  static void writeRow(const uint8_t* row, const uint8_t* above, size_t length, size_t stride,
                       uint8_t* out) {
    // The left neighbours start in the padding, which stands in for the
    // missing neighbours of the first bytes.
    const uint8_t* left = row - stride;
    const uint8_t* upperLeft = above - stride;
    size_t i = 0;
    for (; i + kWidth <= length; i += kWidth) {
      const V v = filtered<kType>(Ops::load(row + i), Ops::load(left + i), Ops::load(above + i),
                                  Ops::load(upperLeft + i));
      Ops::store(out + i, v);
    }
    for (; i < length; ++i) out[i] = filterByte(kType, row[i], left[i], above[i], upperLeft[i]);
  }

  static int32_t choose(const uint8_t* row, const uint8_t* above, size_t length, int32_t stride,
                        uint8_t* out) {
    const uint8_t* left = row - stride;
    const uint8_t* upperLeft = above - stride;
    V sum0 = Ops::zero(), sum1 = Ops::zero(), sum2 = Ops::zero(), sum3 = Ops::zero(),
      sum4 = Ops::zero();
    size_t i = 0;
    for (; i + kWidth <= length; i += kWidth) {
      const V x = Ops::load(row + i), a = Ops::load(left + i);
      const V b = Ops::load(above + i), c = Ops::load(upperLeft + i);
      sum0 = Ops::add64(sum0, magnitudes(x));
      sum1 = Ops::add64(sum1, magnitudes(filtered<1>(x, a, b, c)));
      sum2 = Ops::add64(sum2, magnitudes(filtered<2>(x, a, b, c)));
      sum3 = Ops::add64(sum3, magnitudes(filtered<3>(x, a, b, c)));
      sum4 = Ops::add64(sum4, magnitudes(filtered<4>(x, a, b, c)));
    }
    uint64_t sums[5] = {Ops::total(sum0), Ops::total(sum1), Ops::total(sum2), Ops::total(sum3),
                        Ops::total(sum4)};
    for (; i < length; ++i) {
      for (int32_t type = 0; type < 5; ++type) {
        const uint8_t v = filterByte(type, row[i], left[i], above[i], upperLeft[i]);
        sums[type] += v < 128 ? v : 256u - v;
      }
    }
    int32_t best = 0;
    for (int32_t type = 1; type < 5; ++type)
      if (sums[type] < sums[best]) best = type;
    apply(best, row, above, length, stride, out);
    return best;
  }

  static void apply(int32_t type, const uint8_t* row, const uint8_t* above, size_t length,
                    int32_t stride, uint8_t* out) {
    const size_t step = static_cast<size_t>(stride);
    switch (type) {
      case 0: writeRow<0>(row, above, length, step, out); break;
      case 1: writeRow<1>(row, above, length, step, out); break;
      case 2: writeRow<2>(row, above, length, step, out); break;
      case 3: writeRow<3>(row, above, length, step, out); break;
      default: writeRow<4>(row, above, length, step, out); break;
    }
  }
};

}  // namespace filterkernel
}  // namespace brindle
