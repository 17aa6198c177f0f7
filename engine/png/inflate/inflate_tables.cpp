// Building the decode tables from codeword lengths. A code is accepted exactly
// when zlib's inflate accepts it: never over-subscribed; complete, except that
// a literal/length or distance code may be empty or hold a single one-bit
// codeword, whose unused codewords then decode as invalid.
#include "engine/png/inflate/inflate_tables.h"

#include <cstring>

namespace brindle {

namespace {

// What each symbol means, without its codeword: the entry's value, flags and
// extra-bit count, to which the builder adds the codeword's length.
struct SymbolMeanings {
  uint32_t litLen[kLitLenSymbols];
  uint32_t distance[kDistanceSymbols];
  uint32_t codeLength[kCodeLengthSymbols];
};

SymbolMeanings makeMeanings() {
  SymbolMeanings m{};
  for (uint32_t s = 0; s < 256; ++s) m.litLen[s] = s << 16 | kEntryOneLiteral;
  m.litLen[kEndOfBlockSymbol] = kEntryEndOfBlock;
  // Lengths 3 to 10 have no extra bits, then every four symbols one more,
  // up to 5; symbol 285 is 258 exactly; 286 and 287 mean nothing.
  uint32_t base = 3;
  for (uint32_t i = 0; i < 28; ++i) {
    const uint32_t extra = i < 8 ? 0 : (i - 4) / 4;
    m.litLen[257 + i] = base << 16 | extra;
    base += 1u << extra;
  }
  m.litLen[285] = 258u << 16;
  m.litLen[286] = m.litLen[287] = kEntryInvalid;
  // Distances 1 to 4 have no extra bits, then every two symbols one more, up
  // to 13; 30 and 31 mean nothing.
  base = 1;
  for (uint32_t i = 0; i < 30; ++i) {
    const uint32_t extra = i < 4 ? 0 : (i - 2) / 2;
    m.distance[i] = base << 16 | extra;
    base += 1u << extra;
  }
  m.distance[30] = m.distance[31] = kEntryInvalid;
  for (uint32_t s = 0; s < kCodeLengthSymbols; ++s) m.codeLength[s] = s << 16;
  return m;
}

const SymbolMeanings& meanings() {
  static const SymbolMeanings m = makeMeanings();
  return m;
}

struct ByteReversals {
  uint8_t of[256];
};

constexpr ByteReversals makeByteReversals() {
  ByteReversals r{};
  for (uint32_t b = 0; b < 256; ++b) {
    uint32_t reversed = 0;
    for (uint32_t i = 0; i < 8; ++i) reversed |= ((b >> i) & 1u) << (7 - i);
    r.of[b] = static_cast<uint8_t>(reversed);
  }
  return r;
}

constexpr ByteReversals kByteReversals = makeByteReversals();

// The `length` low bits of `code` in reverse order (length 1 to 15).
uint32_t reverseBits(uint32_t code, uint32_t length) {
  const uint32_t reversed16 =
      static_cast<uint32_t>(kByteReversals.of[code & 0xFF]) << 8 | kByteReversals.of[code >> 8];
  return reversed16 >> (16 - length);
}

// How many of the `count` symbols have each codeword length, in four
// interleaved tallies: one alone makes each count wait for the one before
// when neighbouring symbols share a length.
void countLengths(const uint8_t* lengths, uint32_t count, uint32_t* perLength) {
  uint32_t tallies[4][kMaxCodewordLength + 1] = {};
  uint32_t s = 0;
  for (; s + 4 <= count; s += 4) {
    ++tallies[0][lengths[s]];
    ++tallies[1][lengths[s + 1]];
    ++tallies[2][lengths[s + 2]];
    ++tallies[3][lengths[s + 3]];
  }
  for (; s < count; ++s) ++tallies[0][lengths[s]];
  for (uint32_t l = 0; l <= kMaxCodewordLength; ++l) {
    perLength[l] = tallies[0][l] + tallies[1][l] + tallies[2][l] + tallies[3][l];
  }
}

// The symbols in canonical order (by codeword length, then by symbol).
struct CanonicalOrder {
  uint16_t sorted[kLitLenSymbols];
  uint32_t used;
};

// Fills `table` (main table of 2^`bits` entries, then subtables, `capacity`
// entries in all) for the code of `lengths`, with `bits` the longest
// codeword's length (at least 1) up to `mostBits`. Entries of codewords are
// laid out least significant bit first, as the stream delivers them;
// `order` receives the symbols in canonical order.
bool buildTable(uint32_t* table, uint32_t mostBits, uint32_t& bits, size_t capacity,
                const uint8_t* lengths, uint32_t count, const uint32_t* meaning,
                bool emptyOrOneBitAllowed, CanonicalOrder& order) {
  uint32_t perLength[kMaxCodewordLength + 1];
  countLengths(lengths, count, perLength);
  perLength[0] = 0;
  int32_t left = 1;
  uint32_t longest = 0;
  for (uint32_t l = 1; l <= kMaxCodewordLength; ++l) {
    left = 2 * left - static_cast<int32_t>(perLength[l]);
    if (left < 0) return false;  // over-subscribed
    if (perLength[l]) longest = l;
  }
  bits = longest < 1 ? 1 : longest < mostBits ? longest : mostBits;
  const uint32_t mainSize = 1u << bits;
  if (left > 0) {
    if (!emptyOrOneBitAllowed || longest > 1) return false;  // incomplete
    for (uint32_t i = 0; i < mainSize; ++i) table[i] = kEntryInvalid;
  }
  // Symbols in canonical order (by length, then by symbol) and the first
  // codeword of each length.
  uint32_t offset[kMaxCodewordLength + 2] = {};
  for (uint32_t l = 1; l <= kMaxCodewordLength; ++l) offset[l + 1] = offset[l] + perLength[l];
  uint16_t* const sorted = order.sorted;
  for (uint32_t s = 0; s < count; ++s) {
    if (lengths[s]) sorted[offset[lengths[s]]++] = static_cast<uint16_t>(s);
  }
  const uint32_t used = offset[kMaxCodewordLength + 1];
  order.used = used;
  uint32_t code = 0, previousLength = 0;
  size_t nextSubtable = mainSize;
  uint32_t subtablePrefix = ~0u, subtableBits = 0;
  size_t subtableStart = 0;
  // The main table grows by doubling: once the codewords of length l are
  // in its first 2^l entries, those entries repeat for every longer index,
  // so a copy of them gives the next 2^l (a codeword of length l + 1 or more
  // overwrites its own entries later).
  uint32_t filled = 2;
  for (uint32_t i = 0; i < used; ++i) {
    const uint32_t symbol = sorted[i];
    const uint32_t l = lengths[symbol];
    if (i) code = (code + 1) << (l - previousLength);
    previousLength = l;
    const uint32_t reversed = reverseBits(code, l);
    // A literal's entry leaves bits 8-11 clear: a paired entry uses them
    // for its flag.
    const uint32_t entry =
        meaning[symbol] + ((meaning[symbol] & kEntryLiterals) ? 0 : l << 8) + l;
    const uint32_t reach = l < bits ? 1u << l : mainSize;
    for (; filled < reach; filled *= 2) std::memcpy(table + filled, table, filled * 4);
    if (l <= bits) {
      table[reversed] = entry;
      continue;
    }
    // Codewords sharing their first `bits` bits come one after another; the
    // last of them is the longest and sets the subtable's size.
    const uint32_t prefix = reversed & (mainSize - 1);
    if (prefix != subtablePrefix) {
      uint32_t last = i, lastCode = code, lastLength = l;
      while (last + 1 < used) {
        const uint32_t nextLength = lengths[sorted[last + 1]];
        const uint32_t nextCode = (lastCode + 1) << (nextLength - lastLength);
        if ((nextCode >> (nextLength - bits)) != (code >> (l - bits))) break;
        lastCode = nextCode;
        lastLength = nextLength;
        ++last;
      }
      subtablePrefix = prefix;
      subtableBits = lastLength - bits;
      subtableStart = nextSubtable;
      nextSubtable += size_t{1} << subtableBits;
      if (nextSubtable > capacity) return false;  // cannot happen for a complete code
      table[prefix] =
          static_cast<uint32_t>(subtableStart) << 16 | kEntrySubtable | subtableBits << 8;
    }
    for (size_t at = reversed >> bits; at < (size_t{1} << subtableBits);
         at += size_t{1} << (l - bits)) {
      table[subtableStart + at] = entry;
    }
  }
  for (; filled < mainSize; filled *= 2) std::memcpy(table + filled, table, filled * 4);
  return true;
}

// Where a literal's codeword and the next codeword together fit in the
// index, one entry gives both: two literals, or a literal and a match length
// whose extra bits fit too. The pairs are enumerated by codeword rather than
// by index, so that a block with few short codewords pays little for them.
void pairSymbols(uint32_t* table, uint32_t bits, const uint8_t* lengths,
                 const CanonicalOrder& order) {
  // A codeword that may come first (a literal) or second (a literal, or a
  // length with its extra bits), in canonical order, so shortest first.
  struct Part {
    uint16_t index;  // the codeword's index bits
    uint8_t length;  // the codeword's length
    uint8_t extra;   // extra bits after it
    uint16_t value;  // literal byte, or base length
    bool literal;
  };
  Part firsts[256], seconds[256 + 29];
  uint32_t firstCount = 0, secondCount = 0;
  const SymbolMeanings& m = meanings();
  uint32_t code = 0, previousLength = 0;
  for (uint32_t i = 0; i < order.used; ++i) {
    const uint32_t s = order.sorted[i];
    const uint32_t l = lengths[s];
    if (l >= bits) break;
    if (i) code = (code + 1) << (l - previousLength);
    previousLength = l;
    const uint16_t index = static_cast<uint16_t>(reverseBits(code, l));
    if (s < 256) {
      const Part p{index, static_cast<uint8_t>(l), 0, static_cast<uint16_t>(s), true};
      firsts[firstCount++] = p;
      seconds[secondCount++] = p;
    } else if (s > kEndOfBlockSymbol && s < 286) {
      const uint32_t extra = m.litLen[s] & 0xFF;
      seconds[secondCount++] = {index, static_cast<uint8_t>(l), static_cast<uint8_t>(extra),
                                static_cast<uint16_t>(m.litLen[s] >> 16), false};
    }
  }
  const uint32_t mainSize = 1u << bits;
  for (uint32_t f = 0; f < firstCount; ++f) {
    const Part& a = firsts[f];
    const uint32_t room = bits - a.length;
    for (uint32_t k = 0; k < secondCount && seconds[k].length <= room; ++k) {
      const Part& b = seconds[k];
      if (b.length + b.extra > room) continue;
      const uint32_t both = a.length + b.length + b.extra;
      const uint32_t stride = 1u << both;
      if (b.literal) {
        const uint32_t entry =
            static_cast<uint32_t>(a.value | b.value << 8) << 16 | kEntryTwoLiterals | both;
        for (uint32_t at = a.index | static_cast<uint32_t>(b.index) << a.length; at < mainSize;
             at += stride) {
          table[at] = entry;
        }
        continue;
      }
      for (uint32_t v = 0; v < (1u << b.extra); ++v) {
        const uint32_t entry = static_cast<uint32_t>(b.value + v - 3) << 24 |
                               static_cast<uint32_t>(a.value) << 16 | kEntryOneLiteral |
                               kEntryLengthFollows | both;
        const uint32_t second = b.index | v << b.length;
        for (uint32_t at = a.index | second << a.length; at < mainSize; at += stride) {
          table[at] = entry;
        }
      }
    }
  }
}

BlockTables makeFixedTables() {
  BlockTables t;
  uint8_t lengths[kLitLenSymbols];
  std::memset(lengths, 8, 144);
  std::memset(lengths + 144, 9, 112);
  std::memset(lengths + 256, 7, 24);
  std::memset(lengths + 280, 8, 8);
  buildLitLenTable(t.litLen, t.litLenBits, lengths, kLitLenSymbols, true);
  std::memset(lengths, 5, kDistanceSymbols);
  buildDistanceTable(t.distance, t.distanceBits, lengths, kDistanceSymbols);
  return t;
}


// Whether a literal and the codeword after it (a literal, or a length with
// its extra bits) fill exactly one index bit more than the main table's
// often enough to earn the wider table: in one symbol pair of 64 or more,
// reckoned from the codeword lengths as if symbols were independent.
bool widerTablePays(const uint8_t* lengths, uint32_t count) {
  constexpr uint32_t wide = kLitLenWideTableBits;
  uint32_t literals[kMaxCodewordLength + 1];
  countLengths(lengths, 256, literals);
  uint32_t pairs = 0;  // in units of 2^-wide
  for (uint32_t a = 1; a < wide; ++a) pairs += literals[a] * literals[wide - a];
  for (uint32_t s = kEndOfBlockSymbol + 1; s < count && s < 286; ++s) {
    const uint32_t extra = meanings().litLen[s] & 0xFF;
    const uint32_t taken = lengths[s] + extra;
    if (lengths[s] && taken < wide) pairs += literals[wide - taken] << extra;
  }
  return pairs * 64 >= (1u << wide);
}

}  // namespace

bool buildLitLenTable(uint32_t* table, uint32_t& bits, const uint8_t* lengths, uint32_t count,
                      bool pairs) {
  if (count <= kEndOfBlockSymbol || lengths[kEndOfBlockSymbol] == 0) return false;
  CanonicalOrder order;
  const uint32_t mostBits = pairs && widerTablePays(lengths, count) ? kLitLenWideTableBits
                                                             : kLitLenTableBits;
  if (!buildTable(table, mostBits, bits, kLitLenTableSize, lengths, count,
                  meanings().litLen, true, order)) {
    return false;
  }
  if (pairs) pairSymbols(table, bits, lengths, order);
  return true;
}

bool buildDistanceTable(uint32_t* table, uint32_t& bits, const uint8_t* lengths, uint32_t count) {
  CanonicalOrder order;
  return buildTable(table, kDistanceTableBits, bits, kDistanceTableSize, lengths, count,
                    meanings().distance, true, order);
}

bool buildCodeLengthTable(uint32_t* table, uint32_t& bits, const uint8_t* lengths) {
  CanonicalOrder order;
  return buildTable(table, kCodeLengthTableBits, bits, kCodeLengthTableSize, lengths,
                    kCodeLengthSymbols, meanings().codeLength, false, order);
}

const BlockTables& fixedBlockTables() {
  static const BlockTables tables = makeFixedTables();
  return tables;
}

}  // namespace brindle
