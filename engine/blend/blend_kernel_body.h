// The vector row loop shared by the SSE2 and AVX2 kernels, written once over
// an instruction-set description `Isa`:
//   Pixels, Lanes (unsigned 16-bit GCC vector), Words (unsigned 32-bit GCC
//   vector of the same size), kPixels,
//   load/store, unpackLo/unpackHi (bytes to 16-bit lanes), pack (back, with
//   the same lane order), broadcastAlpha (each pixel's alpha lane into its
//   four lanes), div255 (exact floor(x / 255) for x <= 65152),
// plus channel::Ops<Lanes> for the dividing formulas.
//
// Pixels are unpacked to one 16-bit lane per channel, so a formula runs on
// all four channels of several pixels at once (the alpha lane's result is
// replaced by the source alpha), and the coverage mix runs in the same lanes.
// Include only from a translation unit built for that instruction set.
#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "engine/blend/blend.h"
#include "engine/blend/channel_formulas.h"
#include "engine/blend/coverage.h"
#include "engine/blend/interpolation_pairs.h"

namespace brindle {
namespace {

// -1 in the lanes of channel `kChannel` (0 blue ... 3 alpha), 0 elsewhere.
template <class Mask, int kChannel>
inline Mask channelLanes() {
  Mask m{};
  for (int i = 0; i < static_cast<int>(sizeof(Mask) / 2); ++i) m[i] = (i & 3) == kChannel ? -1 : 0;
  return m;
}

// The mix of the coverage rule on 16-bit lanes:
// (d·(255 - a) + b·a + 127) div 255, which at a = 255 is exactly b. The alpha
// lanes come out meaningless; coverFinish sets them.
template <class Isa>
inline typename Isa::Lanes mixLanes(typename Isa::Lanes b, typename Isa::Lanes d,
                                    typename Isa::Lanes s) {
  using Lanes = typename Isa::Lanes;
  const Lanes a = Isa::broadcastAlpha(s);
  return Isa::div255(d * (255 - a) + b * a + 127);
}

// The rest of the coverage rule on whole pixels: the source alpha in the
// mixed pixels, and the destination kept where the source alpha is 25 or less.
template <class Isa>
inline typename Isa::Pixels coverFinish(typename Isa::Pixels mixed, typename Isa::Pixels s,
                                        typename Isa::Pixels d) {
  using Words = typename Isa::Words;
  using SignedWords = decltype(Words{} < Words{});
  const Words out = (Words)Isa::withAlphaOf(mixed, s);
  // Alphas are below 256, so the signed compare (one instruction) serves.
  const SignedWords covered =
      SignedWords((Words)s >> 24) > static_cast<int32_t>(kCoverageKeepMaxAlpha);
  return (typename Isa::Pixels)(covered ? out : (Words)d);
}

// Drawing mode 17 by table: the lanes (s << 8 | d) index the pair table
// directly. Vector processors have no fast byte lookup of this size, so the
// lookups are plain loads.
template <class Isa, class Lanes>
inline Lanes interpolatePairs(Lanes s, Lanes d) {
  // Four lanes (one pixel) per 64-bit word; the alpha lane's result is
  // replaced by the coverage rule, so it is left 0.
  constexpr int kWords = sizeof(Lanes) / 8;
  const Lanes index = (s << 8) | d;
  uint64_t words[kWords];
  std::memcpy(words, &index, sizeof words);
  for (int i = 0; i < kWords; ++i) {
    const uint64_t w = words[i];
    words[i] = uint64_t{interpolationPairs[w & 0xFFFF]} |
               uint64_t{interpolationPairs[(w >> 16) & 0xFFFF]} << 16 |
               uint64_t{interpolationPairs[(w >> 32) & 0xFFFF]} << 32;
  }
  // Assembled in registers: a vector load over separate word stores would
  // stall store forwarding.
  return Isa::lanesFromWords(words);
}

// The coverage rule for one block whose blended lanes are b.
template <class Isa>
inline typename Isa::Pixels coverBlock(typename Isa::Lanes bLo, typename Isa::Lanes bHi,
                                       typename Isa::Pixels s, typename Isa::Pixels d) {
  const typename Isa::Lanes sLo = Isa::unpackLo(s), sHi = Isa::unpackHi(s);
  const typename Isa::Lanes dLo = Isa::unpackLo(d), dHi = Isa::unpackHi(d);
  return coverFinish<Isa>(Isa::pack(mixLanes<Isa>(bLo, dLo, sLo), mixLanes<Isa>(bHi, dHi, sHi)),
                          s, d);
}

template <class Isa, class F>
inline typename Isa::Pixels blendBlock(typename Isa::Pixels s, typename Isa::Pixels d,
                                       const typename Isa::CurveState& curve) {
  using Lanes = typename Isa::Lanes;
  using Mask = decltype(Lanes{} < Lanes{});
  const Lanes sLo = Isa::unpackLo(s), sHi = Isa::unpackHi(s);
  const Lanes dLo = Isa::unpackLo(d), dHi = Isa::unpackHi(d);
  Lanes bLo, bHi;
  if constexpr (F::kCopiedChannel >= 0) {
    const Mask copied = channelLanes<Mask, F::kCopiedChannel>();
    bLo = copied ? sLo : dLo;
    bHi = copied ? sHi : dHi;
  } else if constexpr (std::is_same_v<F, channel::Interpolation>) {
    Isa::interpolate(curve, s, d, sLo, dLo, sHi, dHi, bLo, bHi);
  } else {
    bLo = F::apply(sLo, dLo);
    bHi = F::apply(sHi, dHi);
  }
  return coverBlock<Isa>(bLo, bHi, s, d);
}

// Two blocks of drawing mode 17 at once, for an Isa whose interpolateTwo
// shares its table lookups between them.
template <class Isa>
inline void interpolateTwoBlocks(uint32_t* destination, const uint32_t* source,
                                 const typename Isa::CurveState& curve) {
  constexpr int32_t kPixels = Isa::kPixels;
  const typename Isa::Pixels s0 = Isa::load(source), s1 = Isa::load(source + kPixels);
  const typename Isa::Pixels d0 = Isa::load(destination), d1 = Isa::load(destination + kPixels);
  typename Isa::Pixels b0, b1;
  Isa::interpolateTwo(curve, s0, d0, s1, d1, b0, b1);
  Isa::store(destination, coverBlock<Isa>(Isa::unpackLo(b0), Isa::unpackHi(b0), s0, d0));
  Isa::store(destination + kPixels, coverBlock<Isa>(Isa::unpackLo(b1), Isa::unpackHi(b1), s1, d1));
}

// The row kernel of formula F: whole blocks, then the tail through a small
// zero-padded block so nothing outside the row is read or written.
template <class Isa, class F>
void vectorRow(uint32_t* destination, const uint32_t* source, int32_t count, const void*) {
  typename Isa::CurveState curve{};
  if constexpr (std::is_same_v<F, channel::Interpolation>) {
    if (!interpolationCurveReady) buildInterpolationCurve();
    curve = Isa::loadCurve();
  }
  constexpr int32_t kPixels = Isa::kPixels;
  int32_t i = 0;
  for (; count - i >= 2 * kPixels; i += 2 * kPixels) {
    if constexpr (std::is_same_v<F, channel::Interpolation> && Isa::kInterpolatesTwo) {
      interpolateTwoBlocks<Isa>(destination + i, source + i, curve);
      continue;
    }
    const typename Isa::Pixels s0 = Isa::load(source + i), s1 = Isa::load(source + i + kPixels);
    const typename Isa::Pixels d0 = Isa::load(destination + i);
    const typename Isa::Pixels d1 = Isa::load(destination + i + kPixels);
    Isa::store(destination + i, blendBlock<Isa, F>(s0, d0, curve));
    Isa::store(destination + i + kPixels, blendBlock<Isa, F>(s1, d1, curve));
  }
  for (; count - i >= kPixels; i += kPixels) {
    Isa::store(destination + i,
               blendBlock<Isa, F>(Isa::load(source + i), Isa::load(destination + i), curve));
  }
  const int32_t rest = count - i;
  if (rest > 0) {
    uint32_t s[kPixels] = {};
    uint32_t d[kPixels] = {};
    for (int32_t k = 0; k < rest; ++k) {
      s[k] = source[i + k];
      d[k] = destination[i + k];
    }
    Isa::store(d, blendBlock<Isa, F>(Isa::load(s), Isa::load(d), curve));
    for (int32_t k = 0; k < rest; ++k) destination[i + k] = d[k];
  }
}

}  // namespace
}  // namespace brindle
