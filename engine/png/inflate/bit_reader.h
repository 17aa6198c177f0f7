// Reading the stream's bits across its pieces. The common case loads eight
// bytes at once without a branch; near a piece's end bytes are taken one at a
// time, and past the input's end zero bytes are put in and counted, so that
// using one of them can be told apart from merely having read ahead.
#pragma once

#include <cstdint>
#include <cstring>

#include "engine/png/inflate/zlib_inflate.h"

namespace brindle {

// loadLittle64 and refillWord are also compiled into the BMI2 build of the
// fast loop: `static` keeps each build's copy to itself.
static inline uint64_t loadLittle64(const uint8_t* p) {
  uint64_t v;
  std::memcpy(&v, p, 8);
  return v;  // the engine runs on little-endian machines only
}

// Moves to the next non-empty piece; false when there is none.
inline bool enterNextPiece(BitReader& r) {
  while (r.nextPiece < r.input.count) {
    const uint8_t* data = nullptr;
    const size_t size = r.input.piece(r.input.context, r.nextPiece++, &data);
    if (size) {
      r.in = data;
      r.end = data + size;
      return true;
    }
  }
  return false;
}

inline void startBitReader(BitReader& r, const InflateInput& input) {
  r = BitReader{};
  r.input = input;
  r.in = r.end = nullptr;
}

// Brings `count` to 57 or more one byte at a time; false once more than eight
// zero bytes past the input's end would be needed, which means one of them
// has been used.
inline bool refillByBytes(BitReader& r) {
  while (r.count <= 56) {
    if (r.in == r.end && !enterNextPiece(r)) {
      if (++r.overrun > 8) return false;
      r.count += 8;
      continue;
    }
    r.bits |= static_cast<uint64_t>(*r.in++) << r.count;
    r.count += 8;
  }
  return true;
}

// Eight bytes loaded at once: afterwards 56 to 63 bits are ready. The bits
// above them are the next input bits, which the next load puts in again.
// Only the low six bits of `count` are read, so that the fast loop may keep
// others there.
static inline void refillWord(uint64_t& bits, uint32_t& count, const uint8_t*& in) {
  bits |= loadLittle64(in) << (count & 63);
  in += (63 - (count & 63)) >> 3;
  count |= 56;
}

// At least 57 bits ready; false as for refillByBytes.
inline bool refill(BitReader& r) {
  if (r.end - r.in >= 8) {
    refillWord(r.bits, r.count, r.in);
    return true;
  }
  return refillByBytes(r);
}

inline void dropBits(BitReader& r, uint32_t n) {
  r.bits >>= n;
  r.count -= n;
}

// True while no zero byte past the input's end has been used.
inline bool withinInput(const BitReader& r) { return r.count >= 8 * r.overrun; }

// Skips to the next byte boundary.
inline void alignToByte(BitReader& r) { dropBits(r, r.count & 7); }

// The next whole byte, at a byte boundary; false when the input has ended.
inline bool takeByte(BitReader& r, uint8_t& byte) {
  if (r.count >= 8) {
    if (r.count / 8 <= r.overrun) return false;  // only zeros past the end are left
    byte = static_cast<uint8_t>(r.bits);
    dropBits(r, 8);
    return true;
  }
  if (r.in == r.end && !enterNextPiece(r)) return false;
  byte = *r.in++;
  r.bits = 0;  // what was read ahead is now behind `in`
  return true;
}

// Copies `n` bytes of the stream to `out`, at a byte boundary; false when
// the input ends first.
inline bool takeBytes(BitReader& r, uint8_t* out, size_t n) {
  while (n && r.count >= 8) {
    if (!takeByte(r, *out++)) return false;
    --n;
  }
  if (n == 0) return true;
  r.bits = 0;  // what was read ahead is now behind `in`
  while (n) {
    if (r.in == r.end && !enterNextPiece(r)) return false;
    size_t part = static_cast<size_t>(r.end - r.in);
    if (part > n) part = n;
    std::memcpy(out, r.in, part);
    r.in += part;
    out += part;
    n -= part;
  }
  return true;
}

}  // namespace brindle
