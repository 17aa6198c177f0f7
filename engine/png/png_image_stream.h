// Streaming the image data: the IDAT chunks inflated straight from the input
// into a small window, row by row, with the same outcome as decompressing the
// joined data in one go to exactly the expected size.
#pragma once

#include <zlib.h>

#include <cstddef>
#include <cstdint>

#include "engine/png/png_decoder.h"

namespace brindle {

class ImageDataStream {
 public:
  // False when memory runs out; `longestRow` bounds every row asked for.
  bool open(const PngDecoder& decoder, size_t longestRow);
  ~ImageDataStream();

  // The next `rowBytes` bytes, contiguous; the `keepBytes` before them (the
  // previous row) stay in place just before. Null when the data ends early or
  // is broken.
  uint8_t* next(size_t rowBytes, size_t keepBytes);
  // True when exactly the expected bytes were produced and the stream ends
  // there.
  bool finish();

 private:
  bool feed();
  const PngDecoder* decoder_ = nullptr;
  z_stream zlib_{};
  bool zlibOpen_ = false;
  bool ended_ = false;
  int32_t nextChunk_ = 0;
  uint8_t* window_ = nullptr;
  size_t capacity_ = 0, start_ = 0, filled_ = 0;
  uint64_t produced_ = 0, expected_ = 0;
};

}  // namespace brindle
