// The decode tables of a deflate block: one 32-bit entry per table index tells
// what the next bits of the stream mean, so a symbol costs one lookup (two for
// the rare codes longer than the table's index).
//
// An entry holds, from the lowest bit up:
//   bits 0-7    bits to consume: the codeword's length plus the extra bits
//               that follow it (a length's or a distance's), or for two
//               literals both codewords' lengths;
//   bits 8-11   the codeword's length, where the extra bits begin; in a
//               subtable pointer, the subtable's index bits; in a literal
//               entry zero, or bit 8 alone where a match length follows the
//               literal (its extra bits counted in bits 0-7);
//   bits 12-13  the number of literals the entry gives (0, 1 or 2);
//   bit 14      an exceptional entry: end of block (value 1) or a codeword
//               no symbol has (value 0);
//   bit 15      a pointer to a subtable that starts at the value;
//   bits 16-31  the value: literal byte(s), base length, base distance,
//               code-length symbol or subtable offset; a literal followed by
//               a length has the literal in bits 16-23 and the length less 3
//               in bits 24-31.
#pragma once

#include <cstddef>
#include <cstdint>

namespace brindle {

constexpr uint32_t kEntryOneLiteral = 0x1000;
constexpr uint32_t kEntryTwoLiterals = 0x2000;
constexpr uint32_t kEntryLiterals = 0x3000;
constexpr uint32_t kEntryLengthFollows = 0x0100;
constexpr uint32_t kEntryExceptional = 0x4000;
constexpr uint32_t kEntrySubtable = 0x8000;
constexpr uint32_t kEntryEndOfBlock = kEntryExceptional | (1u << 16);
constexpr uint32_t kEntryInvalid = kEntryExceptional;

constexpr uint32_t kMaxCodewordLength = 15;

// Most index bits of the main tables: codewords up to this long are decoded
// in one lookup, longer ones through a subtable. A code whose codewords are
// all shorter gets a main table only as long as its longest codeword, so
// that the many small blocks of small images are cheap to set up.
constexpr uint32_t kLitLenTableBits = 11;
// A block whose literals often pair with the codeword after them only in one
// more index bit (short and long literal codewords taking turns, as in
// 16-bit samples; long literals before short lengths, as in palette images)
// gets a main table that wide; for others it costs more than it saves.
constexpr uint32_t kLitLenWideTableBits = 12;
constexpr uint32_t kDistanceTableBits = 8;
constexpr uint32_t kCodeLengthTableBits = 7;

// Room for the main table and every subtable a complete code can need: a
// subtable of 2^k entries serves at least k + 1 codewords, and k is at most
// 15 less the main table's bits, so n codewords need at most
// n * 2^k / (k + 1) entries beyond the main table.
constexpr size_t subtableRoom(size_t codewords, uint32_t mainBits) {
  return codewords * (size_t{1} << (kMaxCodewordLength - mainBits)) /
         (kMaxCodewordLength - mainBits + 1);
}
constexpr size_t kLitLenTableSize =
    (size_t{1} << kLitLenWideTableBits) + subtableRoom(288, kLitLenTableBits);
constexpr size_t kDistanceTableSize =
    (size_t{1} << kDistanceTableBits) + subtableRoom(30, kDistanceTableBits);
constexpr size_t kCodeLengthTableSize = size_t{1} << kCodeLengthTableBits;

constexpr uint32_t kLitLenSymbols = 288;
constexpr uint32_t kDistanceSymbols = 32;
constexpr uint32_t kCodeLengthSymbols = 19;
constexpr uint32_t kEndOfBlockSymbol = 256;

// The tables of one Huffman block.
struct BlockTables {
  uint32_t litLen[kLitLenTableSize];
  uint32_t distance[kDistanceTableSize];
  uint32_t litLenBits, distanceBits;  // index bits of each main table
};

// Builds the literal/length table from `count` codeword lengths (symbols
// past `count` are unused) and sets `bits` to its main table's index bits. False when the code is
// over-subscribed, or incomplete other than by a single one-bit codeword, or has no end of block.
// Pairs (two literals, or a literal and a length) in one entry only with
// `pairs`: a small block does not earn back their cost.
bool buildLitLenTable(uint32_t* table, uint32_t& bits, const uint8_t* lengths, uint32_t count,
                      bool pairs);
// The same for distances; an empty code is allowed (using it fails).
bool buildDistanceTable(uint32_t* table, uint32_t& bits, const uint8_t* lengths, uint32_t count);
// The code-length code of a dynamic block's header: 19 lengths by symbol,
// which must form a complete code.
bool buildCodeLengthTable(uint32_t* table, uint32_t& bits, const uint8_t* lengths);

// The tables of the fixed code, built on first use and never changed.
const BlockTables& fixedBlockTables();

}  // namespace brindle
