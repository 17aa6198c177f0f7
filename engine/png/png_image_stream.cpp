// Row-by-row inflation of the image data. Success has the same meaning as for
// a one-shot decompression: one zlib stream over the IDAT data in file order
// that ends after exactly the expected number of bytes; anything after the
// stream's end is ignored.
#include "engine/png/png_image_stream.h"

#include <cstdlib>
#include <cstring>

namespace brindle {

namespace {
// Rows are inflated into a window of about this many bytes beyond two rows,
// or of the whole image when that is smaller: small enough that the heap
// keeps it between loads rather than mapping fresh pages for it each time.
constexpr size_t kWindowSlack = 64 * 1024;
}  // namespace

bool ImageDataStream::open(const PngDecoder& decoder, size_t longestRow) {
  decoder_ = &decoder;
  expected_ = decoder.expectedSize;
  capacity_ = 2 * longestRow + kWindowSlack;
  if (capacity_ > expected_ + longestRow) capacity_ = static_cast<size_t>(expected_) + longestRow;
  window_ = static_cast<uint8_t*>(std::malloc(capacity_));
  if (!window_) return false;
  zlibOpen_ = inflateInit(&zlib_) == Z_OK;
  nextChunk_ = findChunk(decoder, "IDAT", 0);
  return zlibOpen_;
}

ImageDataStream::~ImageDataStream() {
  if (zlibOpen_) inflateEnd(&zlib_);
  std::free(window_);
}

// Hands zlib the next IDAT chunk's data; false when there is none left.
bool ImageDataStream::feed() {
  while (nextChunk_ >= 0) {
    const PngChunk& chunk = decoder_->chunks[nextChunk_];
    nextChunk_ = findChunk(*decoder_, "IDAT", nextChunk_ + 1);
    if (chunk.length == 0) continue;
    zlib_.next_in = const_cast<Bytef*>(chunk.data);
    zlib_.avail_in = chunk.length;
    return true;
  }
  return false;
}

uint8_t* ImageDataStream::next(size_t rowBytes, size_t keepBytes) {
  if (filled_ - start_ < rowBytes && capacity_ - start_ < rowBytes) {
    // Move the unread bytes and the row before them to the front.
    const size_t from = start_ - keepBytes;
    std::memmove(window_, window_ + from, filled_ - from);
    filled_ -= from;
    start_ = keepBytes;
  }
  while (filled_ - start_ < rowBytes) {
    if (ended_) return nullptr;
    const uint64_t room = capacity_ - filled_;
    const uint64_t left = expected_ - produced_;
    const uint64_t ask = room < left ? room : left;
    if (ask == 0) return nullptr;
    if (zlib_.avail_in == 0 && !feed()) return nullptr;  // data ends early
    zlib_.next_out = window_ + filled_;
    zlib_.avail_out = static_cast<uInt>(ask);
    const int result = inflate(&zlib_, Z_NO_FLUSH);
    const size_t made = static_cast<size_t>(ask - zlib_.avail_out);
    filled_ += made;
    produced_ += made;
    if (result == Z_STREAM_END) {
      ended_ = true;
    } else if (result != Z_OK && !(result == Z_BUF_ERROR && zlib_.avail_in == 0)) {
      return nullptr;
    }
  }
  uint8_t* row = window_ + start_;
  start_ += rowBytes;
  return row;
}

bool ImageDataStream::finish() {
  if (produced_ != expected_) return false;
  // The stream must end here: inflating on may not give a single byte more.
  uint8_t probe;
  while (!ended_) {
    if (zlib_.avail_in == 0 && !feed()) return false;
    zlib_.next_out = &probe;
    zlib_.avail_out = 1;
    const int result = inflate(&zlib_, Z_NO_FLUSH);
    if (zlib_.avail_out == 0) return false;
    if (result == Z_STREAM_END) {
      ended_ = true;
    } else if (result != Z_OK && !(result == Z_BUF_ERROR && zlib_.avail_in == 0)) {
      return false;
    }
  }
  return true;
}

}  // namespace brindle
