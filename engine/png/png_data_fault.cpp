// The reason image data failed to inflate, from zlib's own account of it.
#include "engine/png/png_data_fault.h"

#include <zlib.h>

#include <cstring>

#include "platform/last_error.h"

namespace brindle {

namespace {

// What zlib's stream ends with over all the IDAT data, and how many bytes it
// made up to then (counting stops once past `limit`).
struct InflateOutcome {
  int result = Z_OK;  // Z_STREAM_END, an error, or Z_OK when the data ran out
  const char* message = nullptr;
  unsigned long long produced = 0;
};

// Feeds the IDAT chunks to one zlib stream in file order, since a stream may be split anywhere
// between them. If the chunks run out before zlib reports an end or an error, result keeps its
// initial Z_OK, which the caller reads as truncated data.
InflateOutcome inflateAll(const PngDecoder& decoder, unsigned long long limit) {
  InflateOutcome outcome;
  z_stream zlib{};
  if (inflateInit(&zlib) != Z_OK) {
    outcome.result = Z_MEM_ERROR;
    return outcome;
  }
  unsigned char sink[16384];
  int32_t next = findChunk(decoder, "IDAT", 0);
  for (;;) {
    if (zlib.avail_in == 0) {
      if (next < 0) break;
      const PngChunk& chunk = decoder.chunks[next];
      zlib.next_in = const_cast<unsigned char*>(chunk.data);
      zlib.avail_in = chunk.length;
      next = findChunk(decoder, "IDAT", next + 1);
      // Looping back rather than inflating at once lets an empty chunk (length 0) be passed over.
      continue;
    }
    zlib.next_out = sink;
    zlib.avail_out = sizeof sink;
    const int result = inflate(&zlib, Z_NO_FLUSH);
    // Counts only what this call wrote: with 384 bytes of the sink left free, 16000 are added.
    outcome.produced += sizeof sink - zlib.avail_out;
    // Z_BUF_ERROR only means no progress was possible yet, so it does not end the loop.
    if (result == Z_STREAM_END || (result != Z_OK && result != Z_BUF_ERROR) ||
        outcome.produced > limit) {
      outcome.result = result == Z_BUF_ERROR ? Z_OK : result;
      // zlib's inflate messages are string constants, so the pointer stays valid after inflateEnd.
      outcome.message = zlib.msg;
      break;
    }
  }
  inflateEnd(&zlib);
  return outcome;
}

}  // namespace

void describeImageDataFault(const PngDecoder& decoder) {
  const unsigned long long expected = expectedDataSize(decoder);
  const unsigned width = static_cast<uint32_t>(decoder.width);
  const unsigned height = static_cast<uint32_t>(decoder.height);
  const InflateOutcome outcome = inflateAll(decoder, expected);
  const char* message = outcome.message ? outcome.message : "broken data";
  // Must be tested first: counting past the limit usually stops with Z_OK, which would otherwise
  // be reported as data ending early.
  if (outcome.produced > expected) {
    setLastError("PNG: IDAT data holds more than the %llu bytes %ux%u needs", expected, width,
                 height);
  } else if (outcome.result == Z_DATA_ERROR && std::strcmp(message, "incorrect data check") == 0) {
    setLastError("PNG: bad Adler-32 checksum at the end of the IDAT data");
  } else if (outcome.result == Z_DATA_ERROR) {
    setLastError("PNG: IDAT data is damaged (zlib: %s)", message);
  } else if (outcome.result == Z_MEM_ERROR) {
    setLastError("PNG: out of memory inflating IDAT data");
  } else if (outcome.result == Z_OK) {
    setLastError("PNG: IDAT data ends early (%llu of %llu bytes)", outcome.produced, expected);
  } else if (outcome.result == Z_STREAM_END && outcome.produced < expected) {
    setLastError("PNG: IDAT data gives %llu bytes, %ux%u needs %llu", outcome.produced, width,
                 height, expected);
  } else {
    // Also reached when this second inflation ends normally with exactly the expected bytes, so
    // the earlier failure did not recur.
    setLastError("PNG: IDAT data cannot be inflated (out of memory?)");
  }
}

}  // namespace brindle
