// The block inflater. A Huffman block runs in the fast loop (inflate_fast_loop.h)
// while the current piece holds a word of input and the window has room for
// the longest match and its overshoot; near either end it takes one symbol
// at a time with every check.
#include "engine/png/inflate/inflate_blocks.h"

#include <cstring>

#include "engine/png/inflate/bit_reader.h"
#include "engine/png/inflate/inflate_fast_loop.h"
#include "platform/last_error.h"

namespace brindle {

namespace {

// Stores the reason for lastError() and gives back kBroken, so a check can refuse in one return
// statement. carefulStep drops that value through the comma operator and returns its own
// Step::kBroken.
BlockOutcome refuse(const char* reason) {
  setLastError("zlib stream: %s", reason);
  return BlockOutcome::kBroken;
}

// The entry for the next codeword, through its subtable when it has one.
inline uint32_t lookUp(const uint32_t* table, uint32_t bits, uint64_t next) {
  uint32_t e = table[next & ((1u << bits) - 1)];
  if (e & kEntrySubtable) {
    // A subtable entry holds the subtable's start in its upper half and its index width in bits
    // 8-11; the index is the stream bits just after the main table's.
    e = table[(e >> 16) + ((next >> bits) & ((1u << ((e >> 8) & 15)) - 1))];
  }
  return e;
}

// The value of an entry with extra bits: its base plus the bits that follow
// the codeword.
inline uint32_t valueOf(uint32_t e, uint64_t next) {
  // The low byte counts codeword and extra bits together, bits 8-11 the codeword alone. Symbol 265
  // (base 11, one extra bit) with a 7-bit codeword keeps 8 bits, shifts out 7 and gives 11 or 12.
  const uint64_t taken = next & ((uint64_t{1} << (e & 0xFF)) - 1);
  return (e >> 16) + static_cast<uint32_t>(taken >> ((e >> 8) & 15));
}

// One symbol with every check, for the stretches near the end of a piece or
// of the window. kDone here means the end of the block.
enum class Step { kGoOn, kEnd, kNoRoom, kBroken };

Step carefulStep(BitReader& r, const BlockTables& t, uint8_t* window, uint8_t*& out,
                 uint8_t* outEnd) {
  // One refill serves the whole step: a length takes at most 15 + 5 bits and its distance 15 + 13,
  // 48 of the 57 or more that are ready.
  if (!refill(r)) return refuse("data ends early"), Step::kBroken;
  const uint32_t e = lookUp(t.litLen, t.litLenBits, r.bits);
  uint32_t length;
  if (e & kEntryLiterals) {
    const bool lengthFollows = (e & kEntryLengthFollows) != 0;
    const uint32_t n = (e >> 12) & 3;
    if (static_cast<size_t>(outEnd - out) < n) return Step::kNoRoom;
    out[0] = static_cast<uint8_t>(e >> 16);
    if (n == 2) out[1] = static_cast<uint8_t>(e >> 24);
    out += n;
    dropBits(r, e & 0xFF);
    if (!lengthFollows) return Step::kGoOn;
    // The top byte holds the length less 3, so that 258 fits as 255. Its extra bits were part of
    // the low byte and are already dropped.
    length = (e >> 24) + 3;
  } else if (e & kEntryExceptional) {
    // The builder adds the codeword's length to the entries of symbols 286 and 287, so comparing
    // with kEntryInvalid alone would miss them. Only the fixed code can reach them, since a
    // dynamic block stops at symbol 285.
    if (e == kEntryInvalid || (e >> 16) == 0) {
      return refuse("invalid literal/length code"), Step::kBroken;
    }
    dropBits(r, (e >> 8) & 15);
    return Step::kEnd;
  } else {
    length = valueOf(e, r.bits);
    dropBits(r, e & 0xFF);
  }
  const uint32_t d = lookUp(t.distance, t.distanceBits, r.bits);
  if (d & kEntryExceptional) return refuse("invalid distance code"), Step::kBroken;
  const uint32_t distance = valueOf(d, r.bits);
  dropBits(r, d & 0xFF);
  if (distance > static_cast<size_t>(out - window)) {
    return refuse("invalid distance too far back"), Step::kBroken;
  }
  if (static_cast<size_t>(outEnd - out) < length) return Step::kNoRoom;
  const uint8_t* from = out - distance;
  // Must run forwards a byte at a time, as a match may read bytes it has just written: distance 2
  // after "ab" with length 5 gives "ababa".
  for (uint32_t i = 0; i < length; ++i) out[i] = from[i];
  out += length;
  return Step::kGoOn;
}

BlockOutcome inflateHuffman(BitReader& r, const BlockTables& t, uint8_t* window, size_t& pos,
                            size_t capacity) {
  const FastLoop fastLoop = activeFastLoop();
  uint8_t* out = window + pos;
  uint8_t* const outEnd = window + capacity;
  for (;;) {
    // The fast loop loads eight bytes before its first check and is handed outEnd -
    // kFastLoopMargin as its limit, so both conditions must hold on entry.
    if (r.end - r.in >= 8 && static_cast<size_t>(outEnd - out) >= kFastLoopMargin) {
      FastLoopState s{r.bits, r.count, r.in, r.end, out};
      const FastLoopExit exit = fastLoop(s, t, window, outEnd - kFastLoopMargin);
      r.bits = s.bits;
      r.count = s.count;
      r.in = s.in;
      out = s.out;
      if (exit == FastLoopExit::kEndOfBlock) break;
      if (exit == FastLoopExit::kInvalidCode) return refuse("invalid literal/length code");
      if (exit == FastLoopExit::kInvalidDistance) return refuse("invalid distance code");
      if (exit == FastLoopExit::kTooFarBack) return refuse("invalid distance too far back");
      if (r.end - r.in >= 8 && static_cast<size_t>(outEnd - out) >= kFastLoopMargin) continue;
    }
    // After a careful step the loop tries the fast path again: its refill may have entered a new
    // piece with plenty of input.
    const Step step = carefulStep(r, t, window, out, outEnd);
    if (step == Step::kEnd) break;
    if (step == Step::kNoRoom) return BlockOutcome::kNoRoom;
    if (step == Step::kBroken) return BlockOutcome::kBroken;
  }
  // Reached only through the end-of-block codeword; on every other exit `pos` keeps its old value.
  pos = static_cast<size_t>(out - window);
  return BlockOutcome::kDone;
}

BlockOutcome inflateStored(BitReader& r, uint8_t* window, size_t& pos, size_t capacity) {
  // Bytes are read ahead whole, so count & 7 is what remains of the current byte: 56 bits less the
  // 3 header bits leaves 53, and 5 are dropped.
  alignToByte(r);
  uint8_t head[4];
  for (uint8_t& b : head) {
    if (!takeByte(r, b)) return refuse("data ends early");
  }
  const uint32_t length = head[0] | head[1] << 8;
  const uint32_t complement = head[2] | head[3] << 8;
  // The mask is needed because ~ also sets the upper 16 bits. Length 5 arrives as 05 00 FA FF.
  if (length != (~complement & 0xFFFF)) return refuse("invalid stored block lengths");
  if (capacity - pos < length) return BlockOutcome::kNoRoom;
  if (!takeBytes(r, window + pos, length)) return refuse("data ends early");
  pos += length;
  return BlockOutcome::kDone;
}

// Output room below which a block's literals are not paired in its table.
constexpr size_t kPairingRoom = 16384;

// Reads a dynamic block's codes into `t`; `room` is the output room left.
BlockOutcome readDynamicCodes(BitReader& r, BlockTables& t, size_t room) {
  if (!refill(r)) return refuse("data ends early");
  const uint32_t litLenCount = static_cast<uint32_t>(r.bits & 31) + 257;
  const uint32_t distanceCount = static_cast<uint32_t>((r.bits >> 5) & 31) + 1;
  const uint32_t lengthCodes = static_cast<uint32_t>((r.bits >> 10) & 15) + 4;
  dropBits(r, 14);
  // These limits also keep the `lengths` array below, 286 + 30 entries, from being overrun.
  if (litLenCount > 286 || distanceCount > 30) {
    return refuse("too many length or distance symbols");
  }
  static const uint8_t kOrder[kCodeLengthSymbols] = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                                     11, 4,  12, 3, 13, 2, 14, 1, 15};
  // Lengths that are not sent stay zero, meaning an unused symbol; with the least count, 4, only
  // 16, 17, 18 and 0 can get a codeword.
  uint8_t codeLengths[kCodeLengthSymbols] = {};
  for (uint32_t i = 0; i < lengthCodes; ++i) {
    if (!refill(r)) return refuse("data ends early");
    codeLengths[kOrder[i]] = static_cast<uint8_t>(r.bits & 7);
    dropBits(r, 3);
  }
  uint32_t codeTable[kCodeLengthTableSize];
  uint32_t codeBits = 0;
  if (!buildCodeLengthTable(codeTable, codeBits, codeLengths)) {
    return refuse("invalid code lengths set");
  }
  uint8_t lengths[286 + 30];
  const uint32_t total = litLenCount + distanceCount;
  // Both codes' lengths form one sequence, so a repeat may run from the literal/length part into
  // the distance part.
  for (uint32_t i = 0; i < total;) {
    if (!refill(r)) return refuse("data ends early");
    const uint32_t e = codeTable[r.bits & ((1u << codeBits) - 1)];
    dropBits(r, e & 0xFF);
    const uint32_t symbol = e >> 16;
    if (symbol < 16) {
      lengths[i++] = static_cast<uint8_t>(symbol);
      continue;
    }
    uint8_t value = 0;
    uint32_t repeat;
    if (symbol == 16) {
      if (i == 0) return refuse("invalid bit length repeat");
      value = lengths[i - 1];
      repeat = 3 + static_cast<uint32_t>(r.bits & 3);
      dropBits(r, 2);
    } else if (symbol == 17) {
      repeat = 3 + static_cast<uint32_t>(r.bits & 7);
      dropBits(r, 3);
    } else {
      repeat = 11 + static_cast<uint32_t>(r.bits & 127);
      dropBits(r, 7);
    }
    // Checked before the memset; `i` is below `total` here, so the subtraction cannot wrap.
    if (repeat > total - i) return refuse("invalid bit length repeat");
    std::memset(lengths + i, value, repeat);
    i += repeat;
  }
  if (lengths[kEndOfBlockSymbol] == 0) return refuse("invalid code -- missing end-of-block");
  if (!buildLitLenTable(t.litLen, t.litLenBits, lengths, litLenCount, room >= kPairingRoom))
    return refuse("invalid literal/lengths set");
  if (!buildDistanceTable(t.distance, t.distanceBits, lengths + litLenCount, distanceCount)) {
    return refuse("invalid distances set");
  }
  return BlockOutcome::kDone;
}

}  // namespace

BlockOutcome inflateBlock(BitReader& r, BlockTables& tables, uint8_t* window, size_t& pos,
                          size_t capacity, bool& last) {
  if (!refill(r)) return refuse("data ends early");
  last = (r.bits & 1) != 0;
  const uint32_t type = static_cast<uint32_t>(r.bits >> 1) & 3;
  dropBits(r, 3);
  BlockOutcome outcome;
  switch (type) {
    case 0:
      outcome = inflateStored(r, window, pos, capacity);
      break;
    case 1:
      outcome = inflateHuffman(r, fixedBlockTables(), window, pos, capacity);
      break;
    case 2:
      outcome = readDynamicCodes(r, tables, capacity - pos);
      if (outcome == BlockOutcome::kDone)
        outcome = inflateHuffman(r, tables, window, pos, capacity);
      break;
    default:
      return refuse("invalid block type");
  }
  // refill supplies up to eight zero bytes past the input's end without failing, so a block may
  // decode to its end out of them. With 2 such bytes and 12 bits left, 12 < 16 shows that some
  // were used.
  if (outcome == BlockOutcome::kDone && !withinInput(r)) return refuse("data ends early");
  return outcome;
}

}  // namespace brindle
