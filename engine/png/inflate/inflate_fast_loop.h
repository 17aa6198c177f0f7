// The fast loop of a Huffman block, compiled once for every x86-64 processor
// and once more for those with BMI2 and AVX2 (shifts by a variable count
// that leave the flags alone, wider copies).
//
// It runs while the piece holds a word of input and the window has room for
// the longest match and its overshoot. A refill loads a whole word, so right
// after it all 64 bits are input, though only 56 or more are counted; a
// round takes at most 48 of them (four literal entries of up to 12 bits; a
// length of up to 20 bits and its distance of up to 28; or one entry of a
// literal and a length, 12 bits at most, and a distance), so the 16 left are
// enough to look up the next codeword (main table and subtable) before the
// refill: the load of the next entry does not wait for the next input word.
// A literal and a length met after other literals wait for a refill before
// their distance.
#pragma once

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__BMI2__) || defined(__AVX2__)
#include <immintrin.h>
#endif

#include "engine/png/inflate/bit_reader.h"
#include "engine/png/inflate/inflate_tables.h"

namespace brindle {

// Room the fast loop keeps at the window's end: a round's literals before
// its match (up to seven bytes), the longest match and the 31 bytes its last
// copy may write past it.
constexpr size_t kFastLoopMargin = 258 + 32 + 8;

struct FastLoopState {
  uint64_t bits;
  uint32_t count;
  const uint8_t* in;
  const uint8_t* inEnd;
  uint8_t* out;
};

enum class FastLoopExit { kMargin, kEndOfBlock, kInvalidCode, kInvalidDistance, kTooFarBack };

using FastLoop = FastLoopExit (*)(FastLoopState& state, const BlockTables& tables, uint8_t* window,
                                  uint8_t* outLimit);

// Everything below is compiled into each build on its own: an anonymous
// namespace, so that the linker never takes one build's copy for the other.
namespace {
namespace fastloop {

inline void store64(uint8_t* p, uint64_t v) { std::memcpy(p, &v, 8); }
inline void store16(uint8_t* p, uint32_t v) {
  const uint16_t h = static_cast<uint16_t>(v);
  std::memcpy(p, &h, 2);
}

inline void copy16(uint8_t* to, const uint8_t* from) {
#if defined(__SSE2__)
  _mm_storeu_si128(reinterpret_cast<__m128i*>(to),
                   _mm_loadu_si128(reinterpret_cast<const __m128i*>(from)));
#else
  std::memcpy(to, from, 16);
#endif
}

// Copies a match of `length` bytes from `distance` back, writing up to 31
// bytes past its end. A match of 8 bytes or fewer from 8 back or more is one
// 8-byte copy: the short matches of image data often read bytes that recent
// copies wrote, and a load that spans several stores still in flight must
// wait for them, which wide copies make far more likely. Otherwise 32 bytes
// a step from 32 back or more (AVX2 build), 16
// from 16 back, 8 from 8 back. A distance under 8 repeats a pattern: one
// byte filled across the steps, or the first 8 bytes made one at a time, the
// next 8 copied from the nearest multiple of the distance that is 8 or more,
// and the rest 16 bytes a step from the nearest multiple that is 16 or more.
inline void copyMatch(uint8_t* out, uint32_t distance, uint32_t length) {
  const uint8_t* from = out - distance;
  uint8_t* const stop = out + length;
  if (length <= 8 && distance >= 8) {
    store64(out, loadLittle64(from));
    return;
  }
#if defined(__AVX2__)
  if (distance >= 32) {
    do {
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(out),
                          _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from)));
      out += 32;
      from += 32;
    } while (out < stop);
    return;
  }
#endif
  if (distance >= 16) {
    do {
      copy16(out, from);
      out += 16;
      from += 16;
    } while (out < stop);
  } else if (distance >= 8) {
    do {
      store64(out, loadLittle64(from));
      out += 8;
      from += 8;
    } while (out < stop);
  } else if (distance == 1) {
    const uint64_t fill = from[0] * 0x0101010101010101ull;
    do {
      store64(out, fill);
      store64(out + 8, fill);
      out += 16;
    } while (out < stop);
  } else {
    static constexpr uint8_t kPeriods8[8] = {0, 0, 8, 9, 8, 10, 12, 14};
    static constexpr uint8_t kPeriods16[8] = {0, 0, 16, 18, 16, 20, 18, 21};
    for (int i = 0; i < 8; ++i) out[i] = from[i];
    if (length <= 8) return;
    store64(out + 8, loadLittle64(out + 8 - kPeriods8[distance]));
    const uint32_t period = kPeriods16[distance];
    for (out += 16; out < stop; out += 16) copy16(out, out - period);
  }
}

// The value of a length or distance entry: its base plus the extra bits
// after the codeword. Such entries have no flags, so bits 8-13 are the
// codeword's length alone, and BZHI reads only the entry's low byte.
inline uint32_t extraValue(uint32_t e, uint64_t bits) {
#if defined(__BMI2__)
  return (e >> 16) + static_cast<uint32_t>(_bzhi_u64(bits, e) >> ((e >> 8) & 63));
#else
  const uint64_t taken = bits & ((uint64_t{1} << (e & 63)) - 1);
  return (e >> 16) + static_cast<uint32_t>(taken >> ((e >> 8) & 15));
#endif
}

__attribute__((always_inline)) inline FastLoopExit run(FastLoopState& s, const BlockTables& t,
                                                       uint8_t* window, uint8_t* outLimit) {
  uint64_t bits = s.bits;
  uint32_t count = s.count;
  const uint8_t* in = s.in;
  const uint8_t* const inLimit = s.inEnd - 8;
  uint8_t* out = s.out;
  FastLoopExit exit = FastLoopExit::kMargin;
  const uint32_t litLenBits = t.litLenBits, distanceBits = t.distanceBits;
  const uint32_t litLenMask = (1u << litLenBits) - 1;
  const uint32_t distanceMask = (1u << distanceBits) - 1;
  refillWord(bits, count, in);
  uint32_t e = t.litLen[bits & litLenMask];
  // Consumes the bits of entry `x` (its low byte, never more than 63). The
  // whole entry is taken from `count`: its low byte stays exact (it never
  // goes below zero) and only that byte is ever read.
#define BRINDLE_TAKE(x) \
  do {                  \
    bits >>= (x)&63;    \
    count -= (x);       \
  } while (0)
  // The match after its length: the distance, the copy, the next entry
  // and a refill; false when the distance is broken.
  const auto match = [&](uint32_t length) __attribute__((always_inline)) {
    uint32_t d = t.distance[bits & distanceMask];
    if (d & (kEntrySubtable | kEntryExceptional)) {
      if (d & kEntrySubtable) {
        d = t.distance[(d >> 16) + ((bits >> distanceBits) & ((1u << ((d >> 8) & 15)) - 1))];
      }
      if (d & kEntryExceptional) {
        exit = FastLoopExit::kInvalidDistance;
        return false;
      }
    }
    const uint32_t distance = extraValue(d, bits);
    BRINDLE_TAKE(d);
    if (distance > static_cast<size_t>(out - window)) {
      exit = FastLoopExit::kTooFarBack;
      return false;
    }
    // The next entry is loaded before the copy's stores, which the
    // compiler must otherwise keep it behind (they may alias the table).
    e = t.litLen[bits & litLenMask];
    copyMatch(out, distance, length);
    out += length;
    refillWord(bits, count, in);
    return true;
  };
  while (in <= inLimit && out <= outLimit) {
    if (e & kEntryLiterals) {
      // Up to four literal entries before the refill; a literal followed by
      // a length goes on to the match.
      int taken = 0;
      bool lengthFollows = false;
      for (;;) {
        store16(out, e >> 16);
        out += (e >> 12) & 3;
        BRINDLE_TAKE(e);
        if (e & kEntryLengthFollows) {
          lengthFollows = true;
          break;
        }
        e = t.litLen[bits & litLenMask];
        if (++taken == 4 || !(e & kEntryLiterals)) break;
      }
      if (!lengthFollows) {
        refillWord(bits, count, in);
        continue;
      }
      // A literal and a length first in the round leave enough bits for
      // the distance and the next entry; after other literals a refill.
      if (taken) refillWord(bits, count, in);
      if (!match((e >> 24) + 3)) break;
      continue;
    }
    if (e & (kEntrySubtable | kEntryExceptional)) {
      if (e & kEntrySubtable) {
        e = t.litLen[(e >> 16) + ((bits >> litLenBits) & ((1u << ((e >> 8) & 15)) - 1))];
        if (e & kEntryLiterals) {
          *out++ = static_cast<uint8_t>(e >> 16);
          BRINDLE_TAKE(e);
          e = t.litLen[bits & litLenMask];
          refillWord(bits, count, in);
          continue;
        }
      }
      if (e & kEntryExceptional) {
        if ((e >> 16) == 0) {
          exit = FastLoopExit::kInvalidCode;
        } else {
          const uint32_t length = (e >> 8) & 15;
          bits >>= length;
          count -= length;
          exit = FastLoopExit::kEndOfBlock;
        }
        break;
      }
    }
    const uint32_t length = extraValue(e, bits);
    BRINDLE_TAKE(e);
    if (!match(length)) break;
  }
#undef BRINDLE_TAKE
  s.bits = bits;
  s.count = count & 0xFF;
  s.in = in;
  s.out = out;
  return exit;
}

}  // namespace fastloop
}  // namespace

enum class FastLoopBuild : int32_t { kPlain, kBmi2 };

// Whether this build and processor can run `build`.
bool fastLoopBuildAvailable(FastLoopBuild build);
// The loop Huffman blocks use: the best available build unless tests or
// benchmarks selected one (selectFastLoopBuild, false when unavailable).
FastLoop activeFastLoop();
bool selectFastLoopBuild(FastLoopBuild build);

}  // namespace brindle
