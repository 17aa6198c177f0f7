// Band-by-band inflation of the image data. Success has the same meaning as
// for inflating it whole: one zlib stream over the IDAT data in file order,
// with a correct Adler-32, that ends after exactly the expected number of
// bytes; anything after the stream's end is ignored.
#include "engine/png/png_image_bands.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/png/png_inflate.h"

namespace brindle {

namespace {
// Deflate refers back at most this far, so a band keeps this much of what
// came before it (or all of it, while there is less).
constexpr size_t kDeflateHistory = 32768;
}  // namespace

bool ImageDataBands::open(const PngDecoder& decoder, size_t longestRow, size_t bandBytes) {
  expected_ = decoder.expectedSize;
  band_ = std::max<size_t>(bandBytes, 1);
  const InflateInput input{imageDataSegment, const_cast<PngDecoder*>(&decoder),
                           static_cast<size_t>(decoder.chunkCount)};
  if (!openBandInflater(inflater_, input)) return false;
  // Two rows and a band to begin with, never more than the whole data; a
  // block that does not fit makes the window grow.
  return grow(static_cast<size_t>(std::min<uint64_t>(2 * longestRow + band_, expected_)));
}

ImageDataBands::~ImageDataBands() { std::free(window_); }

bool ImageDataBands::grow(size_t capacity) {
  void* grown = std::realloc(window_, capacity);
  if (!grown) return false;
  window_ = static_cast<uint8_t*>(grown);
  capacity_ = capacity;
  return true;
}

// Inflates on until the window holds `needed` bytes; false when the data
// ends before that or is broken.
bool ImageDataBands::inflateBand(size_t needed) {
  while (filled_ < needed) {
    if (ended_) return false;
    // The window never holds a byte past the expected total, so a stream
    // that makes more fails here, as it does inflated whole.
    const uint64_t limit = filled_ + (expected_ - produced_);
    if (needed > limit) return false;
    const size_t room = static_cast<size_t>(std::min<uint64_t>(capacity_, limit));
    const size_t pauseAt = std::max(needed, std::min(room, filled_ + band_));
    size_t filled = 0;
    bool ended = false;
    const BandResult result =
        room < needed ? kBandFull
                      : brindle::inflateBand(inflater_, window_, filled_, pauseAt, room, &filled,
                                             &ended);
    if (result == kBandFull) {
      // A block larger than the room left: the same blocks again, in a
      // window twice the size (or as large as the data allows).
      if (room == limit) return false;
      const uint64_t twice = std::max<uint64_t>(2 * static_cast<uint64_t>(capacity_), needed);
      if (!grow(static_cast<size_t>(std::min(twice, limit)))) return false;
      continue;
    }
    if (result != kBandMade) return false;
    produced_ += filled - filled_;
    filled_ = filled;
    ended_ = ended;
  }
  return true;
}

const uint8_t* ImageDataBands::next(size_t rowBytes) {
  if (filled_ - start_ < rowBytes) {
    // Slide: keep deflate's history and the unread bytes (a row may be
    // longer than the history), drop what lies before both.
    const size_t from = std::min(start_, filled_ - std::min(filled_, kDeflateHistory));
    if (from > 0) {
      std::memmove(window_, window_ + from, filled_ - from);
      start_ -= from;
      filled_ -= from;
    }
    if (!inflateBand(start_ + rowBytes)) return nullptr;
  }
  const uint8_t* row = window_ + start_;
  start_ += rowBytes;
  return row;
}

bool ImageDataBands::finish() {
  if (produced_ != expected_) return false;
  if (ended_) return true;
  // The stream must end here: what follows may not make a single byte.
  size_t filled = 0;
  bool ended = false;
  return brindle::inflateBand(inflater_, window_, filled_, SIZE_MAX, filled_, &filled, &ended) ==
             kBandMade &&
         ended;
}

}  // namespace brindle
