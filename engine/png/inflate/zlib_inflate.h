// The PNG reader's zlib inflater: a whole stream into a block of exactly the
// expected size, or band by band into a window the caller slides. Success has
// one meaning everywhere, the one zlib's uncompress gives: a correct two-byte
// header without a preset dictionary, blocks that zlib's inflate accepts, a
// correct Adler-32, and exactly the expected number of bytes; what follows
// the Adler-32 is ignored.
#pragma once

#include <cstddef>
#include <cstdint>

namespace brindle {

// Piece `index` of a stream held in pieces: stores its first byte in *data
// and returns its size, 0 for a piece to skip.
using StreamPieceFn = size_t (*)(void* context, size_t index, const uint8_t** data);

// A stream made of pieces 0 to count - 1 in order, read where they lie.
struct InflateInput {
  StreamPieceFn piece;
  void* context;
  size_t count;
};

// Reads the stream bit by bit: the bits not yet used, the next one lowest.
// Above `count`, `bits` holds zeros or copies of the input's next bits.
struct BitReader {
  uint64_t bits;
  uint32_t count;
  uint32_t overrun;    // zero bytes put in past the end of the input
  const uint8_t* in;   // next byte of the current piece
  const uint8_t* end;  // end of the current piece
  size_t nextPiece;
  InflateInput input;
};

// Inflates the zlib stream at `in` (`length` bytes) into exactly `expected`
// bytes at `out`; nothing past out + expected is written. False, with the
// reason in lastError(), for anything else.
bool inflateZlibExact(const uint8_t* in, size_t length, uint8_t* out, size_t expected);

// The same for a stream in pieces.
bool inflateZlibPieces(const InflateInput& input, uint8_t* out, size_t expected);

// One stream inflated a band at a time: a plain record the caller holds for
// the load; it owns nothing.
struct BandInflater {
  BitReader reader;
  uint32_t adler;
  bool lastBlockDone;
  bool ended;
  bool broken;
};

enum BandResult : int32_t { kBandMade = 0, kBandFull = 1, kBandBroken = 2 };

// Starts `band` on `input`; false (reason in lastError()) when the zlib
// header is wrong.
bool openBandInflater(BandInflater& band, const InflateInput& input);

// Inflates on into `window`, whose first `history` bytes are the last ones
// made (all of them, or 32 KiB at least), up to `capacity` bytes in all,
// stopping at the first block end at or past `pauseAt`.
// kBandMade: *filled is the window's new length, and *ended is set once the
// stream has ended with a correct Adler-32. kBandFull: the next block does
// not fit in `capacity` and nothing was taken, so the call can be made again
// with more room. kBandBroken: the stream is one zlib refuses, or has ended.
BandResult inflateBand(BandInflater& band, uint8_t* window, size_t history, size_t pauseAt,
                       size_t capacity, size_t* filled, bool* ended);

}  // namespace brindle
