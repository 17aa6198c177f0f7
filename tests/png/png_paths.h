// Loading in the tests: every load also decodes the same bytes along every
// image-data path and fails the test when any two disagree, so each fixture
// holds the fast path to the zlib reference.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/png/png.h"
#include "engine/png/png_decoder.h"
#include "tests/png/png_test_support.h"

namespace brindle {
namespace pngtest {

// The output of one data path: `path` for readPng; with `byteRule`, decoded
// through the byte-by-byte rule (joined data only).
inline void* decodeAlong(const std::vector<uint8_t>& bytes, int32_t target, int32_t path,
                         bool byteRule, uint64_t& size, uint32_t bandBytes = 0) {
  PngDecoder d{};
  d.input = bytes.data();
  d.inputLength = static_cast<uint32_t>(bytes.size());
  d.imageDataPath = path;
  d.bandBytes = bandBytes;
  readPng(d);
  void* out = byteRule ? decodePngReference(d, target) : decodePng(d, target);
  size = out ? outputSize(d, target) : 0;
  releaseDecoder(d);
  return out;
}

// Decodes `bytes` for `target` with loadPngMemory and along the joined zlib
// data (byte rule and row loops), the zlib stream, the reader's inflater and its bands;
// expects one outcome and identical blocks. Returns the loadPngMemory block.
inline Block load(const std::vector<uint8_t>& bytes, int32_t target) {
  Block loaded(loadPngMemory(bytes.data(), static_cast<int32_t>(bytes.size()), target));
  if (bytes.size() < static_cast<size_t>(kPngMinInputLength)) return loaded;
  struct Path {
    int32_t path;
    bool byteRule;
    const char* name;
    uint32_t bandBytes;
  };
  // Bands of a byte stop at every block's end and grow the window for
  // every block larger than the one before.
  const Path paths[] = {{kPngDataJoined, true, "zlib uncompress, byte rule", 0},
                        {kPngDataJoined, false, "zlib uncompress, row loops", 0},
                        {kPngDataStreamed, false, "zlib stream", 0},
                        {kPngDataWhole, false, "inflater", 0},
                        {kPngDataBanded, false, "inflater in bands", 0},
                        {kPngDataBanded, false, "inflater in bands of a byte", 1}};
  uint64_t referenceSize = 0;
  Block reference(decodeAlong(bytes, target, paths[0].path, paths[0].byteRule, referenceSize));
  EXPECT_EQ(loaded != nullptr, reference != nullptr) << "loadPngMemory against the reference";
  if (loaded && reference) {
    EXPECT_EQ(std::memcmp(loaded.get(), reference.get(), referenceSize), 0)
        << "loadPngMemory against the reference";
  }
  for (const Path& p : paths) {
    uint64_t size = 0;
    Block other(decodeAlong(bytes, target, p.path, p.byteRule, size, p.bandBytes));
    EXPECT_EQ(other != nullptr, reference != nullptr) << p.name;
    if (other && reference) {
      EXPECT_EQ(size, referenceSize) << p.name;
      EXPECT_EQ(std::memcmp(other.get(), reference.get(), referenceSize), 0) << p.name;
    }
  }
  return loaded;
}

}  // namespace pngtest
}  // namespace brindle
