// The vector step of the solid alpha row, written once over a description
// `Ops` of one instruction set: Vector, kLanes, load/store (unaligned),
// splat16/splat32, add16, mul16 (low half), shiftRight16, bitAnd, bitOr,
// andNot(a, b) = ~a & b, and shortRow(destination, count, step) for rows
// of fewer than kLanes pixels. Internal linkage: include it only from the
// translation unit built for that instruction set.
#pragma once

#include <cstdint>

#include "engine/text/solid_rows.h"

namespace brindle {
namespace {

// Per channel (d x (256 - a) + s x a) >> 8 in 16-bit lanes, even and odd
// bytes apart: at most 255 x 256, so the low half of each product and sum
// is exact. Rows of a vector or more: the first and last vectors are made
// from the pixels as they were before anything is stored, the vectors
// between go at aligned destinations, and the first and last are stored
// after them, holding the same values where they overlap.
template <class Ops>
void solidAlphaRowBody(uint32_t* d, int32_t n, uint32_t source) {
  using V = typename Ops::Vector;
  constexpr int32_t kLanes = Ops::kLanes;
  const uint32_t alpha = source >> 24;
  if (alpha == 0 || n <= 0) return;  // the destination stays as it is
  const V inverse = Ops::splat16(static_cast<int16_t>(256 - alpha));
  const V even = Ops::splat32(static_cast<int32_t>(solidEvenProducts(source)));
  const V odd = Ops::splat32(static_cast<int32_t>(solidOddProducts(source)));
  const V high = Ops::splat16(static_cast<int16_t>(0xFF00));
  const auto step = [=](V v) {
    const V e = Ops::add16(Ops::mul16(Ops::andNot(high, v), inverse), even);
    const V o = Ops::add16(Ops::mul16(Ops::shiftRight16(v, 8), inverse), odd);
    return Ops::bitOr(Ops::shiftRight16(e, 8), Ops::bitAnd(o, high));
  };
  if (n < kLanes) {
    Ops::shortRow(d, n, step);
    return;
  }
  const V first = step(Ops::load(d));
  const V last = step(Ops::load(d + n - kLanes));
  const uintptr_t misalignment = reinterpret_cast<uintptr_t>(d) & (kLanes * 4 - 1);
  int32_t i = misalignment % 4 == 0
                  ? static_cast<int32_t>(((kLanes * 4 - misalignment) % (kLanes * 4)) / 4)
                  : 0;
  for (; i + 2 * kLanes <= n; i += 2 * kLanes) {
    const V a = step(Ops::load(d + i));
    const V b = step(Ops::load(d + i + kLanes));
    Ops::store(d + i, a);
    Ops::store(d + i + kLanes, b);
  }
  if (i + kLanes <= n) Ops::store(d + i, step(Ops::load(d + i)));
  Ops::store(d, first);
  Ops::store(d + n - kLanes, last);
}

// The row with its first pixel from `head` and its last from `tail`: the
// pixels between as above, then the two edge pixels, whose lines the
// row's loads have fetched.
template <class Ops>
void solidAlphaEdgesRowBody(uint32_t* d, int32_t n, uint32_t source, uint32_t head, uint32_t tail) {
  if (n <= 0) return;
  if (n > 2) solidAlphaRowBody<Ops>(d + 1, n - 2, source);
  d[0] = alphaBlendPixel(head, d[0]);
  if (n > 1) d[n - 1] = alphaBlendPixel(tail, d[n - 1]);
}

}  // namespace
}  // namespace brindle
