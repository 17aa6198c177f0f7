// The vector row kernels of the plain blit modes, written once over a
// description `Ops` of one vector instruction set:
//   Vector, kLanes (pixels per vector), kVectorBytes,
//   load/store (unaligned), storeAligned,
//   copyShort (rows of fewer than kVectorBytes bytes),
//   bitAnd/bitOr/bitXor, andNot(a, b) = ~a & b, equal32 (all ones where the
//   32-bit lanes are equal), select(mask, ifSet, ifClear),
//   splat8/splat16/splat32, add16/sub16/mul16 (low half of the product),
//   add8 (wrapping), min8/max8 (unsigned bytes), allOpaque (every pixel's
//   alpha byte 255),
//   shiftLeft16/shiftRight16, addSaturated8/subSaturated8 (unsigned bytes),
//   AlphaSpreader (callable: each pixel's alpha byte into both of its 16-bit
//   lanes, zero above).
// Everything here has internal linkage, so each instruction set keeps its
// own copy. Include only from a translation unit built for that instruction
// set, and include nothing here that other files could share inline.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/blit_kernels.h"

namespace brindle {
namespace {

// A source vector loaded once into a register: without the empty asm the
// compiler may fold the load into each instruction that uses it, and a source
// off the destination's alignment then splits every one of those loads. (An
// x86 concern: WebAssembly's vectors, which the web build maps SSE2 onto,
// have no such folding, nor the register class.)
template <class Ops>
inline typename Ops::Vector loadSource(const uint32_t* p) {
  typename Ops::Vector v = Ops::load(p);
#if defined(__x86_64__) || defined(__i386__)
  asm("" : "+x"(v));
#endif
  return v;
}

// Copies with unaligned loads and aligned stores: one unaligned vector at each
// end, aligned vectors between (the ends may overlap the middle).
template <class Ops>
void copyRow(uint8_t* d, const uint8_t* s, size_t bytes) {
  using V = typename Ops::Vector;
  constexpr size_t kVectorBytes = Ops::kVectorBytes;
  if (bytes < kVectorBytes) {
    Ops::copyShort(d, s, bytes);
    return;
  }
  const V first = Ops::load(s);
  const V last = Ops::load(s + bytes - kVectorBytes);
  size_t i = kVectorBytes - (reinterpret_cast<uintptr_t>(d) & (kVectorBytes - 1));
  for (; i + 4 * kVectorBytes <= bytes; i += 4 * kVectorBytes) {
    const V a = Ops::load(s + i);
    const V b = Ops::load(s + i + kVectorBytes);
    const V c = Ops::load(s + i + 2 * kVectorBytes);
    const V e = Ops::load(s + i + 3 * kVectorBytes);
    Ops::storeAligned(d + i, a);
    Ops::storeAligned(d + i + kVectorBytes, b);
    Ops::storeAligned(d + i + 2 * kVectorBytes, c);
    Ops::storeAligned(d + i + 3 * kVectorBytes, e);
  }
  for (; i + kVectorBytes <= bytes; i += kVectorBytes) Ops::storeAligned(d + i, Ops::load(s + i));
  Ops::store(d, first);
  Ops::store(d + bytes - kVectorBytes, last);
}

// Runs `op` over a row. Rows of a vector or more: the first and last vectors
// are computed from the original pixels before anything is stored, the
// vectors between go at aligned destinations, and the first and last are
// stored after them; where they overlap the middle they hold the same values.
// Shorter rows go through a small buffer. Every pixel gets the same
// arithmetic. The two rows must not overlap. `group`, given four source and
// four destination vectors in a row, writes op's four results; a kernel may
// pass one that decides something once for the four.
template <class Ops, class Op, class Group>
inline void forEachVector(uint32_t* d, const uint32_t* s, size_t n, Op op, Group group) {
  using V = typename Ops::Vector;
  constexpr size_t kLanes = Ops::kLanes;
  constexpr size_t kVectorBytes = Ops::kVectorBytes;
  if (n < kLanes) {
    alignas(kVectorBytes) uint32_t sv[kLanes] = {};
    alignas(kVectorBytes) uint32_t dv[kLanes] = {};
    for (size_t k = 0; k < n; ++k) {
      sv[k] = s[k];
      dv[k] = d[k];
    }
    Ops::storeAligned(dv, op(Ops::load(sv), Ops::load(dv)));
    for (size_t k = 0; k < n; ++k) d[k] = dv[k];
    return;
  }
  const V first = op(Ops::load(s), Ops::load(d));
  const V last = op(Ops::load(s + n - kLanes), Ops::load(d + n - kLanes));
  // Pixels before the first aligned destination vector; none when the row is
  // not word-aligned, and then every store is unaligned.
  const uintptr_t misalignment = reinterpret_cast<uintptr_t>(d) & (kVectorBytes - 1);
  size_t i = misalignment % 4 == 0 ? ((kVectorBytes - misalignment) % kVectorBytes) / 4 : 0;
  for (; i + 4 * kLanes <= n; i += 4 * kLanes) {
    const V sv[4] = {loadSource<Ops>(s + i), loadSource<Ops>(s + i + kLanes),
                     loadSource<Ops>(s + i + 2 * kLanes), loadSource<Ops>(s + i + 3 * kLanes)};
    const V dv[4] = {Ops::load(d + i), Ops::load(d + i + kLanes), Ops::load(d + i + 2 * kLanes),
                     Ops::load(d + i + 3 * kLanes)};
    V r[4];
    group(sv, dv, r);
    Ops::store(d + i, r[0]);
    Ops::store(d + i + kLanes, r[1]);
    Ops::store(d + i + 2 * kLanes, r[2]);
    Ops::store(d + i + 3 * kLanes, r[3]);
  }
  for (; i + kLanes <= n; i += kLanes) {
    Ops::store(d + i, op(loadSource<Ops>(s + i), Ops::load(d + i)));
  }
  Ops::store(d, first);
  Ops::store(d + n - kLanes, last);
}

// The same with op applied to each of the four vectors.
template <class Ops, class Op>
inline void forEachVector(uint32_t* d, const uint32_t* s, size_t n, Op op) {
  using V = typename Ops::Vector;
  forEachVector<Ops>(d, s, n, op, [op](const V* sv, const V* dv, V* r) {
    for (int k = 0; k < 4; ++k) r[k] = op(sv[k], dv[k]);
  });
}

template <class Ops>
void invertRow(uint32_t* d, const uint32_t* s, size_t n, uint32_t) {
  using V = typename Ops::Vector;
  const V ones = Ops::splat32(-1);
  forEachVector<Ops>(d, s, n, [=](V sv, V) { return Ops::bitXor(sv, ones); });
}

// The modes that combine source and destination bit by bit with `kCombine`.
template <class Ops, typename Ops::Vector (*kCombine)(typename Ops::Vector, typename Ops::Vector)>
void bitwiseRow(uint32_t* d, const uint32_t* s, size_t n, uint32_t) {
  using V = typename Ops::Vector;
  forEachVector<Ops>(d, s, n, [](V sv, V dv) { return kCombine(sv, dv); });
}

template <class Ops>
void transparentRow(uint32_t* d, const uint32_t* s, size_t n, uint32_t) {
  using V = typename Ops::Vector;
  const V colourBits = Ops::splat32(0x00FFFFFF);
  const V mask = Ops::splat32(0x00FF00FF);
  forEachVector<Ops>(d, s, n, [=](V sv, V dv) {
    const V colour = Ops::bitAnd(sv, colourBits);
    return Ops::select(Ops::equal32(colour, mask), dv, colour);
  });
}

// Bytes of 16-bit lanes: the low byte is blue or red, the high one green or
// alpha.
template <class Ops>
inline typename Ops::Vector lowBytes() {
  return Ops::splat16(0x00FF);
}

// Per byte (d * 256 + (s - d) * a) >> 8 in 16-bit lanes, the even bytes and
// the odd bytes apart. The sum is taken modulo 2^16, but its true value lies
// in 0..65280, so it is exact; its high byte is d + floor((s - d) a / 256).
//
// Opaque sources, the common case of pictures without transparency, take a
// short cut: with a = 255 the rule gives s where s <= d and s - 1 where
// s > d, which is min(s, max(d, s - 1)). s - 1 may wrap: s = 0 then gives
// max(d, 255) = 255 and min(0, 255) = 0 = s, as it should.
template <class Ops>
void alphaRow(uint32_t* d, const uint32_t* s, size_t n, uint32_t) {
  using V = typename Ops::Vector;
  const typename Ops::AlphaSpreader spreadAlpha{};
  const V low = lowBytes<Ops>();
  const V minusOne = Ops::splat8(-1);
  const auto opaque = [=](V sv, V dv) {
    return Ops::min8(sv, Ops::max8(dv, Ops::add8(sv, minusOne)));
  };
  const auto blend = [=](V sv, V dv) {
    const V a = spreadAlpha(sv);
    const V even = Ops::add16(
        Ops::mul16(Ops::sub16(Ops::bitAnd(sv, low), Ops::bitAnd(dv, low)), a),
        Ops::shiftLeft16(dv, 8));
    const V odd = Ops::add16(
        Ops::mul16(Ops::sub16(Ops::shiftRight16(sv, 8), Ops::shiftRight16(dv, 8)), a),
        Ops::andNot(low, dv));
    return Ops::bitOr(Ops::shiftRight16(even, 8), Ops::andNot(low, odd));
  };
  // Four vectors in a row are told opaque by one test of their alpha bytes
  // together; four with any other alpha take the plain rule, which holds for
  // every alpha, without testing each. Single vectors test themselves.
  const auto single = [=](V sv, V dv) {
    return Ops::allOpaque(sv) ? opaque(sv, dv) : blend(sv, dv);
  };
  forEachVector<Ops>(d, s, n, single, [=](const V* sv, const V* dv, V* r) {
    const V all = Ops::bitAnd(Ops::bitAnd(sv[0], sv[1]), Ops::bitAnd(sv[2], sv[3]));
    if (Ops::allOpaque(all)) {
      for (int k = 0; k < 4; ++k) r[k] = opaque(sv[k], dv[k]);
    } else {
      for (int k = 0; k < 4; ++k) r[k] = blend(sv[k], dv[k]);
    }
  });
}

// Per byte min(255, d + floor(s * alpha / 256)), mask-coloured sources
// skipped (their scaled bytes zeroed). Factor 255, the usual one, needs no
// product: floor(s * 255 / 256) is s - 1 for s >= 1 and 0 for s = 0. Other
// factors multiply in 16-bit lanes, even and odd bytes apart, each floor the
// high byte of its product. Factor 0 changes nothing.
template <class Ops, class Scale>
inline void addRowWith(uint32_t* d, const uint32_t* s, size_t n, Scale scale) {
  using V = typename Ops::Vector;
  const V colourBits = Ops::splat32(0x00FFFFFF);
  const V mask = Ops::splat32(0x00FF00FF);
  forEachVector<Ops>(d, s, n, [=](V sv, V dv) {
    const V skip = Ops::equal32(Ops::bitAnd(sv, colourBits), mask);
    return Ops::addSaturated8(dv, Ops::andNot(skip, scale(sv)));
  });
}

template <class Ops>
void addRow(uint32_t* d, const uint32_t* s, size_t n, uint32_t alpha) {
  using V = typename Ops::Vector;
  if (alpha == 0) return;
  if (alpha == 255) {
    const V ones = Ops::splat8(1);
    addRowWith<Ops>(d, s, n, [=](V sv) { return Ops::subSaturated8(sv, ones); });
    return;
  }
  const V factor = Ops::splat16(static_cast<int16_t>(alpha));
  const V low = lowBytes<Ops>();
  addRowWith<Ops>(d, s, n, [=](V sv) {
    const V even = Ops::shiftRight16(Ops::mul16(Ops::bitAnd(sv, low), factor), 8);
    const V odd = Ops::andNot(low, Ops::mul16(Ops::shiftRight16(sv, 8), factor));
    return Ops::bitOr(even, odd);
  });
}

template <class Ops>
const BlitKernels kVectorBlitKernels = {copyRow<Ops>,
                                        invertRow<Ops>,
                                        transparentRow<Ops>,
                                        bitwiseRow<Ops, Ops::bitAnd>,
                                        bitwiseRow<Ops, Ops::bitOr>,
                                        bitwiseRow<Ops, Ops::bitXor>,
                                        alphaRow<Ops>,
                                        addRow<Ops>};

}  // namespace
}  // namespace brindle
