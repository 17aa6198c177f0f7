// The zlib frame around the deflate blocks: the two-byte header, the blocks
// until the final one, and the Adler-32 after it, which is carried along one
// block at a time while the block's bytes are still in cache.
#include "engine/png/inflate/zlib_inflate.h"

#include <utility>

#include "engine/png/inflate/adler32.h"
#include "engine/png/inflate/bit_reader.h"
#include "engine/png/inflate/inflate_blocks.h"
#include "platform/last_error.h"

namespace brindle {

namespace {

bool refuse(const char* reason) {
  setLastError("zlib stream: %s", reason);
  return false;
}

// Reads the header: deflate with a window of at most 32 KiB, a check that
// holds, and no preset dictionary.
bool readZlibHeader(BitReader& r) {
  uint8_t method = 0, flags = 0;
  if (!takeByte(r, method) || !takeByte(r, flags)) return refuse("data ends early");
  if ((method << 8 | flags) % 31 != 0) return refuse("incorrect header check");
  if ((method & 15) != 8) return refuse("unknown compression method");
  if ((method >> 4) > 7) return refuse("invalid window size");
  if (flags & 0x20) return refuse("needs a preset dictionary");
  return true;
}

// Reads the Adler-32 after the final block and compares it with `adler`.
bool readAdler(BitReader& r, uint32_t adler) {
  alignToByte(r);
  uint32_t stored = 0;
  for (int i = 0; i < 4; ++i) {
    uint8_t b = 0;
    if (!takeByte(r, b)) return refuse("data ends early");
    stored = stored << 8 | b;
  }
  return stored == adler || refuse("incorrect data check");
}

// A single piece: the whole stream.
size_t onlyPiece(void* context, size_t index, const uint8_t** data) {
  const auto* whole = static_cast<const std::pair<const uint8_t*, size_t>*>(context);
  (void)index;
  *data = whole->first;
  return whole->second;
}

}  // namespace

bool inflateZlibPieces(const InflateInput& input, uint8_t* out, size_t expected) {
  BitReader r;
  startBitReader(r, input);
  if (!readZlibHeader(r)) return false;
  BlockTables tables;
  uint32_t adler = 1;
  size_t pos = 0;
  bool last = false;
  while (!last) {
    const size_t start = pos;
    const BlockOutcome outcome = inflateBlock(r, tables, out, pos, expected, last);
    if (outcome == BlockOutcome::kNoRoom) return refuse("more data than expected");
    if (outcome != BlockOutcome::kDone) return false;
    adler = adler32Update(adler, out + start, pos - start);
  }
  if (!readAdler(r, adler)) return false;
  return pos == expected || refuse("less data than expected");
}

bool inflateZlibExact(const uint8_t* in, size_t length, uint8_t* out, size_t expected) {
  std::pair<const uint8_t*, size_t> whole{in, length};
  return inflateZlibPieces(InflateInput{onlyPiece, &whole, 1}, out, expected);
}

bool openBandInflater(BandInflater& band, const InflateInput& input) {
  band = BandInflater{};
  startBitReader(band.reader, input);
  band.adler = 1;
  band.broken = !readZlibHeader(band.reader);
  return !band.broken;
}

BandResult inflateBand(BandInflater& band, uint8_t* window, size_t history, size_t pauseAt,
                       size_t capacity, size_t* filled, bool* ended) {
  if (band.broken || band.ended) return kBandBroken;
  BlockTables tables;
  size_t pos = history;
  while (!band.lastBlockDone) {
    // A block that does not fit is taken again from its start.
    const BitReader before = band.reader;
    const size_t start = pos;
    bool last = false;
    const BlockOutcome outcome = inflateBlock(band.reader, tables, window, pos, capacity, last);
    if (outcome == BlockOutcome::kNoRoom) {
      band.reader = before;
      if (start == history) return kBandFull;
      pos = start;
      break;
    }
    if (outcome != BlockOutcome::kDone) {
      band.broken = true;
      return kBandBroken;
    }
    band.adler = adler32Update(band.adler, window + start, pos - start);
    band.lastBlockDone = last;
    if (pos >= pauseAt) break;
  }
  if (band.lastBlockDone) {
    if (!readAdler(band.reader, band.adler)) {
      band.broken = true;
      return kBandBroken;
    }
    band.ended = true;
  }
  *filled = pos;
  *ended = band.ended;
  return kBandMade;
}

}  // namespace brindle
