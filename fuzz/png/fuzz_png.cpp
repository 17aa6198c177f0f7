// Fuzz target: any bytes through loadPngMemory for every target, every
// refusal leaving a reason, and the reader's inflater (whole and banded) and
// the zlib-stream decodings held to the one-shot zlib byte-by-byte rule; each
// input runs once as given, once with its chunk CRCs corrected and once more
// with its image data cut into many chunks.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <zlib.h>

#include "engine/png/png.h"
#include "engine/png/png_decoder.h"
#include "platform/last_error.h"

namespace {

// The decoded block of `bytes` along one image-data path, or null.
void* decodeAlong(const uint8_t* bytes, int32_t length, int32_t target, int32_t path, bool byteRule,
                  uint32_t bandBytes = 0) {
  brindle::PngDecoder d{};
  d.input = bytes;
  d.inputLength = static_cast<uint32_t>(length);
  d.imageDataPath = path;
  d.bandBytes = bandBytes;
  brindle::readPng(d);
  void* out = byteRule ? brindle::decodePngReference(d, target) : brindle::decodePng(d, target);
  brindle::releaseDecoder(d);
  return out;
}

// Size of the block a successful decode of `bytes` gives for `target`.
size_t outputSize(const uint8_t* bytes, size_t size, int32_t target) {
  brindle::PngDecoder d{};
  d.input = bytes;
  d.inputLength = static_cast<uint32_t>(size);
  d.imageDataPath = brindle::kPngDataStreamed;  // reads the header, inflates nothing
  brindle::readPng(d);
  const size_t result = static_cast<size_t>(brindle::outputSize(d, target));
  brindle::releaseDecoder(d);
  return result;
}

// Rewrites every chunk's CRC so that mutations get past the chunk walk and
// reach the header, inflation and pixel code.
void fixChunkCrcs(uint8_t* bytes, size_t size) {
  size_t at = 8;
  while (at + 12 <= size) {
    const uint32_t length = static_cast<uint32_t>(bytes[at]) << 24 | bytes[at + 1] << 16 |
                            bytes[at + 2] << 8 | bytes[at + 3];
    if (length > size - at - 12) break;
    const uint32_t crc = static_cast<uint32_t>(crc32(0L, bytes + at + 4, length + 4));
    uint8_t* out = bytes + at + 8 + length;
    out[0] = static_cast<uint8_t>(crc >> 24);
    out[1] = static_cast<uint8_t>(crc >> 16);
    out[2] = static_cast<uint8_t>(crc >> 8);
    out[3] = static_cast<uint8_t>(crc);
    at += 12 + static_cast<size_t>(length);
  }
}

// Every target on `bytes`, checking that the input stays untouched, then the
// fast decoding against the reference on one target.
void exercise(const uint8_t* bytes, size_t size) {
  const int32_t length = static_cast<int32_t>(size);
  uint8_t* copy = static_cast<uint8_t*>(std::malloc(size ? size : 1));
  std::memcpy(copy, bytes, size);
  for (int32_t target = 0; target <= 4; ++target) {
    brindle::clearLastError();
    void* block = brindle::loadPngMemory(copy, length, target);
    if (block && (target < 1 || target > 3)) std::abort();
    // Every refusal says why.
    if (!block && brindle::lastError()[0] == '\0') std::abort();
    std::free(block);
  }
  if (size && std::memcmp(copy, bytes, size) != 0) std::abort();

  if (length >= brindle::kPngMinInputLength) {
    // The reference (joined data, zlib's uncompress, the byte-by-byte rule)
    // against the inflater path loads use, the bands and the zlib stream.
    const int32_t target = 1 + static_cast<int32_t>(bytes[size - 1] % 3);
    void* reference = decodeAlong(copy, length, target, brindle::kPngDataJoined, true);
    // Banded: small bands, so that most inputs pause, resume and grow the
    // window.
    const uint32_t band = 1 + bytes[0] % 64;
    for (int32_t path : {brindle::kPngDataWhole, brindle::kPngDataStreamed, brindle::kPngDataBanded}) {
      void* other = decodeAlong(copy, length, target, path, false, band);
      if ((other == nullptr) != (reference == nullptr)) std::abort();
      if (other && std::memcmp(other, reference, outputSize(bytes, size, target)) != 0) std::abort();
      std::free(other);
    }
    std::free(reference);
  }
  std::free(copy);
}

// `bytes` (CRCs made right) with the data of every IDAT chunk cut into
// pieces of `step` bytes, so that the inflater meets the stream in many
// segments; null when the chunks do not frame the input or nothing changes.
uint8_t* splitImageData(const uint8_t* bytes, size_t size, size_t step, size_t& outSize) {
  if (size < 8) return nullptr;
  size_t at = 8, grown = size;
  bool any = false;
  while (at + 12 <= size) {
    const uint32_t length = static_cast<uint32_t>(bytes[at]) << 24 | bytes[at + 1] << 16 |
                            bytes[at + 2] << 8 | bytes[at + 3];
    if (length > size - at - 12) return nullptr;
    if (std::memcmp(bytes + at + 4, "IDAT", 4) == 0 && length > step) {
      grown += (length - 1) / step * 12;
      any = true;
    }
    at += 12 + static_cast<size_t>(length);
  }
  if (!any || at != size || grown > 0x7FFFFFFF) return nullptr;
  uint8_t* out = static_cast<uint8_t*>(std::malloc(grown));
  if (!out) return nullptr;
  std::memcpy(out, bytes, 8);
  size_t put = 8;
  for (at = 8; at < size;) {
    const uint32_t length = static_cast<uint32_t>(bytes[at]) << 24 | bytes[at + 1] << 16 |
                            bytes[at + 2] << 8 | bytes[at + 3];
    const bool idat = std::memcmp(bytes + at + 4, "IDAT", 4) == 0;
    size_t done = 0;
    do {
      const size_t n = idat ? std::min<size_t>(step, length - done) : length;
      out[put] = static_cast<uint8_t>(n >> 24);
      out[put + 1] = static_cast<uint8_t>(n >> 16);
      out[put + 2] = static_cast<uint8_t>(n >> 8);
      out[put + 3] = static_cast<uint8_t>(n);
      std::memcpy(out + put + 4, bytes + at + 4, 4);
      std::memcpy(out + put + 8, bytes + at + 8 + done, n);
      put += 12 + n;
      done += n;
    } while (done < length);
    at += 12 + static_cast<size_t>(length);
  }
  fixChunkCrcs(out, put);
  outSize = put;
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 0x7FFFFFFF) return 0;
  exercise(data, size);
  // The same bytes with every CRC made right.
  uint8_t* fixed = static_cast<uint8_t*>(std::malloc(size ? size : 1));
  std::memcpy(fixed, data, size);
  fixChunkCrcs(fixed, size);
  if (size && std::memcmp(fixed, data, size) != 0) exercise(fixed, size);
  // And with the image data in pieces of 1 to 16 bytes.
  size_t splitSize = 0;
  if (uint8_t* split = splitImageData(fixed, size, size ? 1 + data[size - 1] / 16 : 1, splitSize)) {
    exercise(split, splitSize);
    std::free(split);
  }
  std::free(fixed);
  return 0;
}
