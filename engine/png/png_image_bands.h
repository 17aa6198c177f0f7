// The image data inflated a band at a time with the reader's inflater, into a
// window that slides along the rows: the whole stream's outcome, without a
// block the size of the inflated data. For large images it spares faulting
// in (and the kernel clearing) tens of megabytes per load beside the output,
// and the rows are unfiltered while still in cache.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/png/inflate/zlib_inflate.h"
#include "engine/png/png_decoder.h"

namespace brindle {

// Bytes a band aims at when the decoder names none: well inside the
// second-level cache with the window's history and rows around it.
constexpr size_t kDefaultImageBandBytes = size_t{256} << 10;

class ImageDataBands {
 public:
  // False when the zlib header is wrong or memory runs out; `longestRow`
  // bounds every row asked for; `bandBytes` is how much each band inflates
  // (at least a byte) before it stops at a block's end.
  bool open(const PngDecoder& decoder, size_t longestRow, size_t bandBytes);
  ~ImageDataBands();

  // The next `rowBytes` bytes, contiguous, until the next call; null when
  // the data ends early or is broken. They are the inflater's history, to be
  // read, not changed (rows are unfiltered in a copy).
  const uint8_t* next(size_t rowBytes);
  // True when exactly the expected bytes were made and the stream ends there
  // with a correct Adler-32.
  bool finish();

 private:
  bool inflateBand(size_t needed);
  bool grow(size_t capacity);
  BandInflater inflater_{};
  uint8_t* window_ = nullptr;
  size_t capacity_ = 0, start_ = 0, filled_ = 0, band_ = 0;
  uint64_t produced_ = 0, expected_ = 0;
  bool ended_ = false;
};

}  // namespace brindle
