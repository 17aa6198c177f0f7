// The Paeth row loop, written once over the vector operations (`Ops`) that
// each instruction-set file supplies.
//
// Only the left pixel a waits for the pixel before; b (above) and d (upper
// left) are known for the whole row. With p = b - d and x = a - d the rule
// takes a unless |p| > |x| or |p| > |x + p|, which holds exactly for x
// strictly between min(p, -2p) and max(p, -2p); there it takes b when
// p * (2x + p) >= 0, which is x above a threshold for p > 0 and x at or below
// one for p < 0, else d. So everything is first worked out from b, d and the
// filtered byte, a run of pixels at a time across all lanes: the interval and
// threshold as values of a itself, and the two results raw + b and raw + d
// sorted by which side of the threshold takes them. The chain from one pixel
// to the next is then three comparisons of a, one AND and two selects, with
// every channel of the pixel in one vector.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/png/png_unfilter.h"

namespace brindle {
namespace paethkernel {

// Pixels worked out per run: two runs' tables stay in the first-level cache.
constexpr size_t kRunPixels = 64;

template <class Ops>
struct PaethRows {
  using W = typename Ops::W;  // 16-bit lanes, Ops::kLanes of them
  using C = typename Ops::C;  // 8 lanes of 16 bits: one pixel of up to 8 bytes
  static constexpr size_t kLanes = Ops::kLanes;
  static constexpr size_t kRunBytes = kRunPixels * 8;
  // Room for a full vector read past the last byte of a run.
  static constexpr size_t kTableBytes = kRunBytes + 16;

  // What the chain needs for each byte of a run, as 16-bit values.
  struct Tables {
    int16_t above[kTableBytes];  // a greater than this: inside the interval ...
    int16_t below[kTableBytes];  // ... and less than this
    int16_t split[kTableBytes];  // a greater than this takes `high`
    int16_t high[kTableBytes];   // (raw + b or raw + d) mod 256
    int16_t low[kTableBytes];    // the other of the two
    int16_t raw[kTableBytes];    // the filtered byte
    int16_t out[kTableBytes];    // the unfiltered byte
  };

  // The tables of kLanes bytes from the filtered bytes, those above and
  // those above-left.
  static void prepare(Tables& t, size_t at, const uint8_t* raw, const uint8_t* up,
                      const uint8_t* upLeft) {
    const W r = Ops::loadBytes(raw), b = Ops::loadBytes(up), d = Ops::loadBytes(upLeft);
    const W p = Ops::sub(b, d), q = Ops::sub(d, b);
    const W twiceQ = Ops::add(q, q);
    const W positive = Ops::greater(p, Ops::zero());
    Ops::store(t.above + at, Ops::add(d, Ops::min(p, twiceQ)));
    Ops::store(t.below + at, Ops::add(d, Ops::max(p, twiceQ)));
    // floor((3d - b - [p > 0]) / 2), written around d: for p > 0, a above
    // it (at or above (3d - b) / 2) takes b; for p < 0, a above it takes d.
    Ops::store(t.split + at, Ops::add(d, Ops::halfDown(Ops::add(q, positive))));
    const W mask = Ops::set1(0xFF);
    const W withB = Ops::and_(Ops::add(r, b), mask), withD = Ops::and_(Ops::add(r, d), mask);
    const W swap = Ops::and_(Ops::xor_(withB, withD), positive);
    Ops::store(t.high + at, Ops::xor_(withD, swap));
    Ops::store(t.low + at, Ops::xor_(withB, swap));
    Ops::store(t.raw + at, r);
  }

  // The tables of bytes [start + from, start + count) of the row, `from` a
  // multiple of kLanes.
  template <int S>
  static void prepareRun(Tables& t, const uint8_t* row, const uint8_t* up, size_t start,
                         size_t count, size_t from = 0) {
    size_t k = from;
    // The row's first pixel has no upper-left neighbour: zeros stand in.
    if (start == 0 && k == 0 && count >= kLanes) {
      uint8_t upLeft[kLanes] = {};
      for (size_t i = S; i < kLanes; ++i) upLeft[i] = up[i - S];
      prepare(t, 0, row, up, upLeft);
      k = kLanes;
    }
    for (; k + kLanes <= count; k += kLanes) {
      prepare(t, k, row + start + k, up + start + k, up + start + k - S);
    }
    if (k >= count) return;
    // The tail, through copies padded with zeros so nothing past the row is
    // read.
    uint8_t r[kLanes] = {}, b[kLanes] = {}, d[kLanes] = {};
    for (size_t i = 0; k + i < count; ++i) {
      const size_t j = start + k + i;
      r[i] = row[j];
      b[i] = up[j];
      d[i] = j >= static_cast<size_t>(S) ? up[j - S] : 0;
    }
    prepare(t, k, r, b, d);
  }

  // Runs take turns in two sets of tables: while the chain goes through one
  // run, the next one's tables are prepared a vector at a time between its
  // steps, in the slots the chain leaves idle.
  template <int S>
  static void unfilter(uint8_t* row, const uint8_t* up, size_t length) {
    Tables tables[2];
    C a = Ops::zeroChain();
    const C mask = Ops::chainSet1(0xFF);
    const size_t runBytes = kRunPixels * S;
    size_t count = length < runBytes ? length : runBytes;
    prepareRun<S>(tables[0], row, up, 0, count);
    for (size_t start = 0, turn = 0; start < length; start += runBytes, turn ^= 1) {
      const Tables& t = tables[turn];
      Tables& next = tables[turn ^ 1];
      const size_t nextStart = start + runBytes;
      const size_t nextCount =
          nextStart >= length ? 0 : length - nextStart < runBytes ? length - nextStart : runBytes;
      // Whole vectors of the next run go between the steps; its tail after.
      const size_t along = nextCount / kLanes * kLanes;
      size_t prepared = 0;
      for (size_t o = 0; o < count; o += S) {
        const C inside = Ops::chainAnd(Ops::chainGreater(a, Ops::chainLoad(t.above + o)),
                                       Ops::chainGreater(Ops::chainLoad(t.below + o), a));
        const C bOrD = Ops::chainSelect(Ops::chainGreater(a, Ops::chainLoad(t.split + o)),
                                        Ops::chainLoad(t.high + o), Ops::chainLoad(t.low + o));
        const C withA = Ops::chainAnd(Ops::chainAdd(Ops::chainLoad(t.raw + o), a), mask);
        a = Ops::chainSelect(inside, bOrD, withA);
        Ops::chainStore(tables[turn].out + o, a);
        if (prepared < along && o >= prepared) {
          const size_t j = nextStart + prepared;
          prepare(next, prepared, row + j, up + j, up + j - S);
          prepared += kLanes;
        }
      }
      if (nextCount) prepareRun<S>(next, row, up, nextStart, nextCount, prepared);
      size_t k = 0;
      for (; k + kLanes <= count; k += kLanes) {
        Ops::storeBytes(row + start + k, Ops::load(t.out + k));
      }
      for (; k < count; ++k) row[start + k] = static_cast<uint8_t>(t.out[k]);
      count = nextCount;
    }
  }
};

// The loop for a pixel of `stride` bytes, or null.
template <class Ops>
UnfilterRow rowForStride(int32_t stride) {
  using Rows = PaethRows<Ops>;
  switch (stride) {
    case 1: return Rows::template unfilter<1>;
    case 2: return Rows::template unfilter<2>;
    case 3: return Rows::template unfilter<3>;
    case 4: return Rows::template unfilter<4>;
    case 6: return Rows::template unfilter<6>;
    case 8: return Rows::template unfilter<8>;
    default: return nullptr;
  }
}

}  // namespace paethkernel
}  // namespace brindle
