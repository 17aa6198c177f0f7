// The specialised row loops against the byte-by-byte filter rule and the
// per-pixel colour rule: every filter and stride over random rows, and whole
// random images of every colour type, depth, interlace, target and key.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "engine/png/png_convert.h"
#include "engine/png/png_convert_indexed_vbmi.h"
#include "engine/png/png_convert_rgb_avx2.h"
#include "engine/png/png_decoder.h"
#include "engine/png/png_unfilter.h"
#include "engine/png/png_unfilter_paeth.h"
#include "platform/cpu_features.h"
#include "tests/png/png_paths.h"
#include "tests/png/png_test_support.h"
#include "tests/png/png_test_writer.h"

namespace brindle {
namespace {

using namespace pngtest;

TEST(PngFastPath, RowUnfiltersMatchTheByteRule) {
  std::mt19937 random(1234);
  const int32_t strides[] = {1, 2, 3, 4, 6, 8};
  for (int32_t stride : strides) {
    const UnfilterRow* rows = unfilterRowsForStride(stride);
    ASSERT_NE(rows, nullptr);
    for (int32_t filter = 0; filter < kPngFilterTypeCount; ++filter) {
      for (int trial = 0; trial < 200; ++trial) {
        const uint32_t pixels = 1 + random() % 40;
        const uint32_t length = pixels * static_cast<uint32_t>(stride);
        const uint32_t rowBytes = length + 1;
        Bytes reference(rowBytes * 3);
        for (uint8_t& b : reference) b = static_cast<uint8_t>(random());
        // Bytes near the extremes make the predictor choices tie and wrap.
        if (trial % 3 == 0) {
          for (uint8_t& b : reference) b = static_cast<uint8_t>((random() & 1) ? 255 - (random() & 3) : random() & 3);
        }
        Bytes fast = reference;
        for (uint32_t r = 0; r < 3; ++r) {
          for (uint32_t c = 0; c < length; ++c) {
            ASSERT_EQ(unfilterByte(reference.data() + r * rowBytes + 1 + c, filter, c, r, rowBytes,
                                   stride),
                      0);
          }
        }
        const Bytes zeros(length, 0);
        for (uint32_t r = 0; r < 3; ++r) {
          const uint8_t* above = r ? fast.data() + (r - 1) * rowBytes + 1 : zeros.data();
          rows[filter](fast.data() + r * rowBytes + 1, above, length);
        }
        ASSERT_EQ(fast, reference) << "stride " << stride << " filter " << filter;
      }
    }
  }
  EXPECT_EQ(unfilterRowsForStride(5), nullptr);
  uint8_t byte = 9;
  EXPECT_NE(unfilterByte(&byte, 5, 0, 0, 2, 1), 0);
  EXPECT_EQ(byte, 9);
}

TEST(PngFastPath, SerialRowLoopsMatchTheByteRuleForEveryNeighbourhood) {
  // Pixels of every size (1 to 8 bytes): every left, above and upper-left
  // value through the real row loops of Sub, Average and Paeth, and for
  // Paeth through each instruction set's build that can run here. For one
  // (upper-left, above) pair the row above repeats it, and the row is made
  // to unfilter to 0, 1, .., 255 at the pixels whose neighbours are that
  // pair, so each of those pixels sees every left value. The channels of a
  // pixel take different pairs; Average needs only the pairs with upper-left
  // 0 (it never reads it) and Sub one row.
  for (int32_t stride : {1, 2, 3, 4, 6, 8}) {
    const UnfilterRow* rows = unfilterRowsForStride(stride);
    std::vector<UnfilterRow> paethLoops = {rows[4], paethRowSse2(stride)};
    if (processorHasAvx2()) paethLoops.push_back(paethRowAvx2(stride));
    const uint32_t s = static_cast<uint32_t>(stride);
    const uint32_t pixels = 2 * 256 + 1;
    const uint32_t length = pixels * s;
    const uint32_t pairsPerChannel = (65536 + s - 1) / s;
    Bytes above(length), wanted(length), fast(length), reference(2 * (length + 1));
    for (int32_t filter : {1, 3, 4}) {
      const uint32_t rowCount = filter == 4 ? pairsPerChannel : filter == 3 ? 256 : 1;
      for (uint32_t first = 0; first < rowCount; ++first) {
        for (uint32_t k = 0; k < s; ++k) {
          const uint32_t pair = filter == 4 ? (first + k * pairsPerChannel) & 0xFFFF : first;
          const uint8_t upperLeft = static_cast<uint8_t>(pair >> 8), up = static_cast<uint8_t>(pair);
          for (uint32_t x = 0; x < pixels; ++x) {
            above[x * s + k] = x % 2 ? up : upperLeft;
            wanted[x * s + k] = static_cast<uint8_t>(x / 2 + (x % 2 ? 0 : pair * 7 + k));
          }
        }
        // Filter `wanted` with the byte rule's predictor, so unfiltering must
        // give it back.
        reference.assign(reference.size(), 0);
        std::copy(above.begin(), above.end(), reference.begin() + 1);
        for (uint32_t c = 0; c < length; ++c) {
          uint8_t* q = reference.data() + length + 2 + c;
          *q = 0;
          ASSERT_EQ(unfilterByte(q, filter, c, 1, length + 1, stride), 0);
          fast[c] = static_cast<uint8_t>(wanted[c] - *q);
          *q = wanted[c];
        }
        const std::vector<UnfilterRow> loops =
            filter == 4 ? paethLoops : std::vector<UnfilterRow>{rows[filter]};
        for (size_t loop = 0; loop < loops.size(); ++loop) {
          ASSERT_NE(loops[loop], nullptr) << "stride " << stride << " loop " << loop;
          Bytes unfiltered = fast;
          loops[loop](unfiltered.data(), above.data(), length);
          if (unfiltered != wanted)
            FAIL() << "stride " << stride << " filter " << filter << " loop " << loop << " row "
                   << first;
        }
      }
    }
  }
}

TEST(PngFastPath, AverageOverTwoRowsMatchesTheByteRuleForEveryNeighbourhood) {
  // Each channel of the second row's even pixels takes the left value `left`
  // (one per trial) above the first row's odd pixels, which run through
  // 0..255, so over the 256 trials the second row meets every left and
  // upper value; the first row is the Sub-free pattern of the serial test.
  // Both must unfilter to what was filtered with the byte rule, at every
  // pixel size, for rows of one pixel and of two, and for rows of packed
  // samples of any length.
  for (int32_t stride : {1, 2, 3, 4, 6, 8}) {
    const UnfilterTwoRows pair = averageTwoRowsForStride(stride);
    ASSERT_NE(pair, nullptr);
    const uint32_t s = static_cast<uint32_t>(stride);
    for (uint32_t length : {2 * 256 * s + s, s, stride == 1 ? 5u : 2 * s}) {
      for (uint32_t left = 0; left < 256; ++left) {
        Bytes above(length), wanted(length), wanted2(length);
        for (uint32_t c = 0; c < length; ++c) {
          const uint32_t x = c / s, k = c % s;
          above[c] = static_cast<uint8_t>(c * 29 + left);
          wanted[c] = static_cast<uint8_t>(x % 2 ? x / 2 : x * 5 + k);
          wanted2[c] = static_cast<uint8_t>(x % 2 ? x / 2 + 3 : left + 11 * k);
        }
        // Three rows as the byte rule sees them: above, then the two.
        const uint32_t rowBytes = length + 1;
        Bytes rows(3 * rowBytes, 0);
        std::copy(above.begin(), above.end(), rows.begin() + 1);
        Bytes first(length), second(length);
        for (uint32_t r = 1; r <= 2; ++r) {
          const Bytes& want = r == 1 ? wanted : wanted2;
          Bytes& raw = r == 1 ? first : second;
          for (uint32_t c = 0; c < length; ++c) {
            uint8_t* q = rows.data() + r * rowBytes + 1 + c;
            *q = 0;
            ASSERT_EQ(unfilterByte(q, 3, c, r, rowBytes, stride), 0);
            raw[c] = static_cast<uint8_t>(want[c] - *q);
            *q = want[c];
          }
        }
        pair(first.data(), second.data(), above.data(), length);
        ASSERT_EQ(first, wanted) << "stride " << stride << " length " << length << " left " << left;
        ASSERT_EQ(second, wanted2) << "stride " << stride << " length " << length << " left " << left;
      }
    }
  }
  EXPECT_EQ(averageTwoRowsForStride(5), nullptr);
}

TEST(PngFastPath, IndexedRowLoopsGiveEachSamplesLookupPixelInEveryLane) {
  // Sample p of the long row is (p + p / 256) mod 256, so every value meets
  // every lane of a 64-sample step; the short rows, at every start, end in
  // every tail length. Each loop the processor can run is held to the
  // lookup itself, for palettes with and without alpha and for keyed grey,
  // in both byte orders.
  std::mt19937 random(2024);
  Bytes samples(256 * 64 + 200);
  for (size_t p = 0; p < samples.size(); ++p) samples[p] = static_cast<uint8_t>(p + p / 256);
  for (int kind = 0; kind < 3; ++kind) {
    PngDecoder d{};
    d.bitDepth = 8;
    d.colourType = kind < 2 ? 3 : 0;
    d.hasTransparency = kind > 0 ? -1 : 0;
    for (auto& entry : d.palette) {
      for (uint8_t& b : entry) b = static_cast<uint8_t>(random());
    }
    for (uint8_t& a : d.alphaTable) a = static_cast<uint8_t>(random());
    d.keyGrey = 77;
    for (int32_t target : {2, 3}) {
      RowConverter converter;
      ASSERT_TRUE(chooseRowConverter(d, target, converter));
      std::vector<RowConvert> loops = {converter.convert};
      if (processorHasAvx512Vbmi()) loops.push_back(indexedRow8Vbmi());
      for (size_t loop = 0; loop < loops.size(); ++loop) {
        ASSERT_NE(loops[loop], nullptr);
        auto check = [&](size_t start, uint32_t count) {
          std::vector<uint32_t> got(count + 1, 0xDEADBEEFu);
          loops[loop](converter, samples.data() + start, reinterpret_cast<uint8_t*>(got.data()),
                      count);
          for (uint32_t i = 0; i < count; ++i) {
            ASSERT_EQ(got[i], converter.lookup[samples[start + i]])
                << "kind " << kind << " target " << target << " loop " << loop << " start "
                << start << " count " << count << " pixel " << i;
          }
          ASSERT_EQ(got[count], 0xDEADBEEFu) << "written past the row";
        };
        check(0, 256 * 64);
        for (size_t start = 0; start < 64; ++start) check(start, static_cast<uint32_t>(start * 2 + 1));
        for (uint32_t count = 0; count <= 130; ++count) check(7, count);
      }
    }
  }
}

TEST(PngFastPath, RgbRowLoopsReorderEveryByteValueInEveryLane) {
  // Byte q of the long row is (q + q / 768) mod 256, so every value meets
  // every byte of an eight-pixel step; the short rows end in every tail.
  Bytes samples(3 * (8192 + 64));
  for (size_t q = 0; q < samples.size(); ++q) samples[q] = static_cast<uint8_t>(q + q / 768);
  PngDecoder d{};
  d.bitDepth = 8;
  d.colourType = 2;
  for (int32_t target : {2, 3}) {
    RowConverter converter;
    ASSERT_TRUE(chooseRowConverter(d, target, converter));
    std::vector<RowConvert> loops = {converter.convert};
    if (processorHasAvx2()) loops.push_back(rgb8RowAvx2(target == 3));
    for (size_t loop = 0; loop < loops.size(); ++loop) {
      ASSERT_NE(loops[loop], nullptr);
      auto check = [&](size_t start, uint32_t count) {
        Bytes got(4 * (count + 1), 0xA5);
        loops[loop](converter, samples.data() + 3 * start, got.data(), count);
        for (uint32_t i = 0; i < count; ++i) {
          const uint8_t* p = samples.data() + 3 * (start + i);
          const uint8_t want[4] = {target == 3 ? p[0] : p[2], p[1], target == 3 ? p[2] : p[0], 255};
          ASSERT_EQ(std::memcmp(got.data() + 4 * i, want, 4), 0)
              << "target " << target << " loop " << loop << " start " << start << " count "
              << count << " pixel " << i;
        }
        ASSERT_EQ(got[4 * count], 0xA5) << "written past the row";
      };
      check(0, 8192);
      for (uint32_t count = 0; count <= 40; ++count) check(count % 5, count);
    }
  }
}

size_t outputSize(int32_t target, uint32_t width, uint32_t height) {
  switch (target) {
    case 1: return 4 + static_cast<size_t>(width) * height * 4;
    case 2: return 32 + static_cast<size_t>((width * 4 + 31) / 32 * 32) * height;
    default: return static_cast<size_t>(width) * height * 4;
  }
}

struct Kind {
  uint8_t colourType, depth;
};

// Random filtered data for an image, with random filter types. The first row
// of every pass is unfiltered so a colour key taken from it occurs.
Bytes randomData(const PngDecoder& shape, std::mt19937& random) {
  Bytes data;
  const int32_t passes = shape.interlaceMethod ? 7 : 1;
  for (int32_t pass = 1; pass <= passes; ++pass) {
    const uint64_t rowBytes = passRowBytes(shape, pass);
    const uint64_t rows = passRowCount(shape, pass);
    for (uint64_t r = 0; r < rows && rowBytes; ++r) {
      data.push_back(r == 0 ? 0 : static_cast<uint8_t>(random() % 5));
      for (uint64_t i = 1; i < rowBytes; ++i) data.push_back(static_cast<uint8_t>(random()));
    }
  }
  return data;
}

TEST(PngFastPath, WholeImagesMatchThePixelRule) {
  const Kind kinds[] = {{0, 1}, {0, 2}, {0, 4}, {0, 8}, {0, 16}, {3, 1}, {3, 2}, {3, 4},
                        {3, 8}, {2, 8}, {2, 16}, {4, 8}, {4, 16}, {6, 8}, {6, 16}};
  std::mt19937 random(99);
  for (const Kind& kind : kinds) {
    for (int interlace = 0; interlace <= 1; ++interlace) {
      for (int keyed = 0; keyed <= 1; ++keyed) {
        if (keyed && (kind.colourType == 4 || kind.colourType == 6)) continue;
        for (int trial = 0; trial < 12; ++trial) {
          PngDecoder shape{};
          shape.width = static_cast<int32_t>(1 + random() % (trial < 6 ? 9 : 70));
          shape.height = static_cast<int32_t>(1 + random() % 11);
          shape.bitDepth = kind.depth;
          shape.colourType = kind.colourType;
          shape.interlaceMethod = static_cast<uint8_t>(interlace);
          const Bytes data = randomData(shape, random);
          std::vector<Bytes> extra;
          if (kind.colourType == 3) {
            // Sometimes fewer entries than indices, so unset entries are read.
            const uint32_t entries = 1 + random() % ((1u << kind.depth) + 2);
            Bytes palette((entries > 256 ? 256 : entries) * 3);
            for (uint8_t& b : palette) b = static_cast<uint8_t>(random());
            extra.push_back(chunk("PLTE", palette));
          }
          if (keyed) {
            // Keys from the first pixel's samples; a palette gets a random
            // alpha table of random length.
            const size_t keyBytes = kind.colourType == 2 ? 6 : 2;
            Bytes key(keyBytes, 0);
            if (kind.colourType == 3) {
              key.resize(random() % 257);
              for (uint8_t& b : key) b = static_cast<uint8_t>(random());
            } else if (kind.depth == 16) {
              std::memcpy(key.data(), data.data() + 1, keyBytes);
            } else if (kind.depth == 8) {
              for (size_t i = 0; i < keyBytes / 2; ++i) key[2 * i + 1] = data[1 + i];
            } else {
              key[1] = static_cast<uint8_t>(data[1] >> (8 - kind.depth));
            }
            extra.push_back(chunk("tRNS", key));
          }
          const Bytes png = image(static_cast<uint32_t>(shape.width), static_cast<uint32_t>(shape.height),
                                  kind.depth, kind.colourType, static_cast<uint8_t>(interlace), data, extra);
          for (int32_t target = 1; target <= 3; ++target) {
            SCOPED_TRACE(::testing::Message() << "type " << int(kind.colourType) << " depth "
                                              << int(kind.depth) << " interlace " << interlace
                                              << " keyed " << keyed << " target " << target << " "
                                              << shape.width << "x" << shape.height);
            PngDecoder fast{}, reference{};
            fast.imageDataPath = kPngDataWhole;
            for (PngDecoder* d : {&fast, &reference}) {
              d->input = png.data();
              d->inputLength = static_cast<uint32_t>(png.size());
              readPng(*d);
              ASSERT_EQ(d->ready, -1);
            }
            Block a(decodePng(fast, target));
            Block b(decodePngReference(reference, target));
            ASSERT_NE(a, nullptr);
            ASSERT_NE(b, nullptr);
            const size_t size = outputSize(target, static_cast<uint32_t>(shape.width),
                                           static_cast<uint32_t>(shape.height));
            EXPECT_EQ(std::memcmp(a.get(), b.get(), size), 0);
            releaseDecoder(fast);
            releaseDecoder(reference);
          }
        }
      }
    }
  }
}

TEST(PngFastPath, InterlacedImagesOfEverySizeUpTo17x17AgreeOnEveryPath) {
  // Rows of the seven passes are decoded band by band on the whole-data
  // paths and in file order on the stream: every colour type and depth at
  // every size from 1 x 1 to 17 x 17 (up to three bands, partly filled), for
  // every target; and with an unknown filter type on the last row of each
  // pass in turn, which every path must refuse.
  const Kind kinds[] = {{0, 1}, {0, 2}, {0, 4}, {0, 8}, {0, 16}, {3, 1}, {3, 2}, {3, 4},
                        {3, 8}, {2, 8}, {2, 16}, {4, 8}, {4, 16}, {6, 8}, {6, 16}};
  std::mt19937 random(17);
  Bytes palette(256 * 3);
  for (uint8_t& b : palette) b = static_cast<uint8_t>(random());
  for (const Kind& kind : kinds) {
    const std::vector<Bytes> extra =
        kind.colourType == 3 ? std::vector<Bytes>{chunk("PLTE", palette)} : std::vector<Bytes>{};
    for (uint32_t width = 1; width <= 17; ++width) {
      for (uint32_t height = 1; height <= 17; ++height) {
        SCOPED_TRACE(::testing::Message() << "type " << int(kind.colourType) << " depth "
                                          << int(kind.depth) << " " << width << "x" << height);
        PngDecoder shape{};
        shape.width = static_cast<int32_t>(width);
        shape.height = static_cast<int32_t>(height);
        shape.bitDepth = kind.depth;
        shape.colourType = kind.colourType;
        shape.interlaceMethod = 1;
        const Bytes data = randomData(shape, random);
        const Bytes png = image(width, height, kind.depth, kind.colourType, 1, data, extra);
        for (int32_t target = 1; target <= 3; ++target)
          EXPECT_NE(load(png, target), nullptr) << target;
        size_t passEnd = 0;
        for (int32_t pass = 1; pass <= 7; ++pass) {
          const uint64_t rowBytes = passRowBytes(shape, pass);
          const uint64_t rows = passRowCount(shape, pass);
          passEnd += rowBytes * rows;
          if (rowBytes == 0 || rows == 0) continue;
          Bytes broken = data;
          broken[passEnd - rowBytes] = kPngFilterTypeCount;
          const Bytes brokenPng =
              image(width, height, kind.depth, kind.colourType, 1, broken, extra);
          EXPECT_EQ(load(brokenPng, 2), nullptr) << "pass " << pass;
        }
      }
    }
  }
}

// Decodes `png` along every data path (see load); true when it loads. Any
// disagreement between the paths is a test failure.
bool allPathsAgree(const Bytes& png) { return load(png, 2) != nullptr; }

// All decodings must agree, and load exactly when `loads` says.
void expectSameOutcome(const Bytes& png, bool loads, const char* what) {
  SCOPED_TRACE(what);
  EXPECT_EQ(allPathsAgree(png), loads);
}

TEST(PngFastPath, EveryDataPathMatchesOneShotDecompression) {
  // 40 x 30 RGB with Paeth rows.
  Bytes samples(40 * 30 * 3);
  std::mt19937 random(5);
  for (uint8_t& b : samples) b = static_cast<uint8_t>(random() % 7 + 100);
  const Bytes filtered = filterImage(samples, 40 * 3, 3, 4);
  const Bytes z = compress(filtered);
  const Bytes ihdr = chunk("IHDR", headerData(40, 30, 8, 2));
  const Bytes iend = chunk("IEND", {});
  auto withData = [&](const std::vector<Bytes>& idats) {
    std::vector<Bytes> chunks{ihdr};
    for (const Bytes& d : idats) chunks.push_back(chunk("IDAT", d));
    chunks.push_back(iend);
    return file(chunks);
  };
  expectSameOutcome(withData({z}), true, "whole");
  // One byte per IDAT, with empty ones between.
  std::vector<Bytes> bytewise;
  for (uint8_t b : z) {
    bytewise.push_back({b});
    bytewise.push_back({});
  }
  expectSameOutcome(withData(bytewise), true, "bytewise");
  // Bytes after the end of the zlib stream are ignored.
  Bytes trailing = z;
  trailing.insert(trailing.end(), {1, 2, 3});
  expectSameOutcome(withData({trailing}), true, "trailing");
  // The stream cut short, its checksum spoiled, or one row too many / few.
  expectSameOutcome(withData({Bytes(z.begin(), z.end() - 1)}), false, "cut short");
  Bytes badSum = z;
  badSum[badSum.size() - 1] ^= 1;
  expectSameOutcome(withData({badSum}), false, "bad checksum");
  Bytes longer = filtered;
  longer.insert(longer.end(), filtered.begin(), filtered.begin() + 121);
  expectSameOutcome(withData({compress(longer)}), false, "longer");
  Bytes oneMore = filtered;
  oneMore.push_back(0);
  expectSameOutcome(withData({compress(oneMore)}), false, "one byte more");
  expectSameOutcome(withData({compress(Bytes(filtered.begin(), filtered.end() - 1))}), false, "one byte less");
  // A preset dictionary is refused by both.
  Bytes dictionary = z;
  const int withDictionary = 0x78 * 256 + 0xA0;  // level bits 2, FDICT set
  dictionary[0] = 0x78;
  dictionary[1] = static_cast<uint8_t>(0xA0 + (31 - withDictionary % 31) % 31);
  expectSameOutcome(withData({dictionary}), false, "dictionary");
}


// `raw` compressed with a sync flush after every `step` bytes, so that the
// stream holds empty stored blocks and can be cut where all output so far is
// complete but the stream has not ended.
Bytes compressFlushed(const Bytes& raw, size_t step) {
  z_stream z{};
  if (deflateInit(&z, 6) != Z_OK) std::abort();
  Bytes out(compressBound(static_cast<uLong>(raw.size())) + 64 * (raw.size() / step + 2));
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  for (size_t at = 0; at < raw.size(); at += step) {
    const size_t n = std::min(step, raw.size() - at);
    z.next_in = const_cast<Bytef*>(raw.data() + at);
    z.avail_in = static_cast<uInt>(n);
    if (deflate(&z, Z_SYNC_FLUSH) != Z_OK) std::abort();
  }
  if (deflate(&z, Z_FINISH) != Z_STREAM_END) std::abort();
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

// The filtered rows of a 9 x 5 RGB image of close values, Paeth on every row.
Bytes smallPaethImage(uint32_t seed) {
  Bytes samples(9 * 5 * 3);
  std::mt19937 random(seed);
  for (uint8_t& b : samples) b = static_cast<uint8_t>(random() % 5 + 60);
  return filterImage(samples, 9 * 3, 3, 4);
}

TEST(PngFastPath, EveryDataPathAgreesOnEveryCutFlipAndSplit) {
  // 9 x 5 RGB with Paeth rows: stored, fast, best and row-by-row flushed data.
  const Bytes filtered = smallPaethImage(8);
  const Bytes ihdr = chunk("IHDR", headerData(9, 5, 8, 2));
  const Bytes text = chunk("tEXt", {'k', 0, 'v'});
  const Bytes iend = chunk("IEND", {});
  for (int level : {0, 1, 9, -1}) {
    SCOPED_TRACE(level);
    // -1: flushed after every row.
    const Bytes z = level >= 0 ? compress(filtered, level) : compressFlushed(filtered, 9 * 3 + 1);
    for (size_t n = 0; n <= z.size(); ++n) {
      SCOPED_TRACE(n);
      const Bytes prefix(z.begin(), z.begin() + static_cast<ptrdiff_t>(n));
      // Only the whole stream loads; what follows its end does not matter.
      EXPECT_EQ(allPathsAgree(file({ihdr, chunk("IDAT", prefix), iend})), n == z.size());
      Bytes padded = prefix;
      padded.insert(padded.end(), {0, 0xFF, 3});
      EXPECT_EQ(allPathsAgree(file({ihdr, chunk("IDAT", padded), iend})), n == z.size());
      // Split anywhere, with another chunk between the halves.
      const Bytes rest(z.begin() + static_cast<ptrdiff_t>(n), z.end());
      EXPECT_TRUE(allPathsAgree(file({ihdr, chunk("IDAT", prefix), text, chunk("IDAT", rest), iend})));
    }
    for (size_t i = 0; i < z.size(); ++i) {
      for (uint8_t flip : {0x01, 0x80}) {
        SCOPED_TRACE(::testing::Message() << "flip " << i << " by " << int(flip));
        Bytes spoiled = z;
        spoiled[i] ^= flip;
        allPathsAgree(file({ihdr, chunk("IDAT", spoiled), iend}));
      }
    }
  }
}

// `z` in IDAT chunks of `step` bytes, an empty IDAT and a text chunk after
// each, so that the inflater reads the stream in pieces where they lie.
Bytes inPieces(const Bytes& ihdr, const Bytes& z, size_t step) {
  std::vector<Bytes> chunks{ihdr};
  for (size_t at = 0; at < z.size(); at += step) {
    const size_t end = std::min(z.size(), at + step);
    chunks.push_back(chunk("IDAT", Bytes(z.begin() + static_cast<ptrdiff_t>(at),
                                         z.begin() + static_cast<ptrdiff_t>(end))));
    chunks.push_back(chunk("IDAT", {}));
    chunks.push_back(chunk("tEXt", {'k', 0, 'v'}));
  }
  chunks.push_back(chunk("IEND", {}));
  return file(chunks);
}

TEST(PngFastPath, StreamsInPiecesAgreeOnEveryCutAndFlip) {
  // 9 x 5 RGB with Paeth rows in pieces of a few bytes: the header, a stored
  // block's length, its bytes and the Adler-32 all cross piece boundaries.
  const Bytes filtered = smallPaethImage(12);
  const Bytes ihdr = chunk("IHDR", headerData(9, 5, 8, 2));
  for (int level : {0, 1, 9, -1}) {
    const Bytes z = level >= 0 ? compress(filtered, level) : compressFlushed(filtered, 9 * 3 + 1);
    for (size_t step : {size_t{1}, size_t{2}, size_t{3}, size_t{5}, size_t{11}}) {
      SCOPED_TRACE(::testing::Message() << "level " << level << " step " << step);
      EXPECT_TRUE(allPathsAgree(inPieces(ihdr, z, step)));
      for (size_t n = 0; n < z.size(); ++n) {
        EXPECT_FALSE(allPathsAgree(inPieces(ihdr, Bytes(z.begin(), z.begin() + static_cast<ptrdiff_t>(n)), step)))
            << "cut at " << n;
      }
      for (size_t i = 0; i < z.size(); ++i) {
        for (uint8_t flip : {0x01, 0x80}) {
          SCOPED_TRACE(::testing::Message() << "flip " << i << " by " << int(flip));
          Bytes spoiled = z;
          spoiled[i] ^= flip;
          allPathsAgree(inPieces(ihdr, spoiled, step));
        }
      }
    }
  }
}

TEST(PngFastPath, LargeStreamsInPiecesGiveTheSameImage) {
  // 640 x 160 RGBA, 16-bit too, stored and compressed, in pieces smaller and
  // larger than a stored block: the fast loop stops at the end of each piece
  // and resumes in the next.
  std::mt19937 random(78);
  for (uint8_t depth : {8, 16}) {
    PngDecoder shape{};
    shape.width = 640;
    shape.height = 160;
    shape.bitDepth = depth;
    shape.colourType = 6;
    const Bytes data = randomData(shape, random);
    const Bytes ihdr = chunk("IHDR", headerData(640, 160, depth, 6));
    for (int level : {0, 1, 9}) {
      const Bytes z = compress(data, level);
      for (size_t step : {size_t{1021}, size_t{8192}, size_t{65536 + 7}}) {
        SCOPED_TRACE(::testing::Message() << "depth " << int(depth) << " level " << level << " step " << step);
        EXPECT_TRUE(allPathsAgree(inPieces(ihdr, z, step)));
      }
    }
  }
}

TEST(PngFastPath, BandsKeepRowsLongerThanTheInflatersHistory) {
  // 16-bit RGBA rows of 96,001 bytes, three times the 32 KiB the bands keep
  // for the inflater: a slide must keep the unread part of a row too.
  std::mt19937 random(79);
  PngDecoder shape{};
  shape.width = 12000;
  shape.height = 8;
  shape.bitDepth = 16;
  shape.colourType = 6;
  const Bytes data = randomData(shape, random);
  for (int level : {0, 6}) {
    SCOPED_TRACE(level);
    EXPECT_TRUE(allPathsAgree(file({chunk("IHDR", headerData(12000, 8, 16, 6)),
                                    chunk("IDAT", compress(data, level)), chunk("IEND", {})})));
  }
}

TEST(PngFastPath, StreamedRowsStayRightAcrossWindowRefills) {
  // Well over the streaming window: 640 x 160 RGBA with random filters, plain
  // and interlaced, in one IDAT and in many small ones.
  std::mt19937 random(77);
  for (uint8_t interlace : {0, 1}) {
    SCOPED_TRACE(int(interlace));
    PngDecoder shape{};
    shape.width = 640;
    shape.height = 160;
    shape.bitDepth = 8;
    shape.colourType = 6;
    shape.interlaceMethod = interlace;
    const Bytes data = randomData(shape, random);
    ASSERT_GT(data.size(), 3 * 256 * 1024u / 2);
    const Bytes z = compress(data, 1);
    std::vector<Bytes> chunks{chunk("IHDR", headerData(640, 160, 8, 6, interlace)),
                              chunk("IDAT", z), chunk("IEND", {})};
    EXPECT_TRUE(allPathsAgree(file(chunks)));
    chunks.pop_back();
    chunks.pop_back();
    for (size_t at = 0; at < z.size(); at += 4093) {
      const size_t end = std::min(z.size(), at + 4093);
      chunks.push_back(chunk("IDAT", Bytes(z.begin() + static_cast<ptrdiff_t>(at),
                                           z.begin() + static_cast<ptrdiff_t>(end))));
    }
    chunks.push_back(chunk("IEND", {}));
    EXPECT_TRUE(allPathsAgree(file(chunks)));
  }
}

TEST(PngFastPath, EveryWayOfHoldingTheInflatedDataGivesTheSameImage) {
  // Rows inflated into the output block (pitch wider and narrower than the
  // filtered row), into a scratch block (interlace), in bands (bottom-up
  // target), from one chunk and from several read where they lie.
  std::mt19937 random(31);
  const Kind kinds[] = {{0, 8}, {2, 8}, {6, 8}, {6, 16}, {0, 1}};
  for (const Kind& kind : kinds) {
    for (uint32_t width : {8u, 13u}) {
      for (uint8_t interlace : {0, 1}) {
        for (bool noisy : {false, true}) {
          PngDecoder shape{};
          shape.width = static_cast<int32_t>(width);
          shape.height = 9;
          shape.bitDepth = kind.depth;
          shape.colourType = kind.colourType;
          shape.interlaceMethod = interlace;
          Bytes data = randomData(shape, random);
          if (!noisy) {
            // Keep each row's filter byte; the samples become one value.
            size_t at = 0;
            for (int32_t pass = 1; pass <= (interlace ? 7 : 1); ++pass) {
              const uint64_t rowBytes = passRowBytes(shape, pass);
              for (uint64_t r = 0; r < passRowCount(shape, pass) && rowBytes; ++r, at += rowBytes) {
                std::fill(data.begin() + static_cast<ptrdiff_t>(at + 1),
                          data.begin() + static_cast<ptrdiff_t>(at + rowBytes), uint8_t{7});
              }
            }
          }
          const Bytes z = compress(data, noisy ? 0 : 9);
          for (size_t pieces : {size_t{1}, size_t{3}}) {
            std::vector<Bytes> chunks{chunk("IHDR", headerData(width, 9, kind.depth, kind.colourType, interlace))};
            const size_t step = (z.size() + pieces - 1) / pieces;
            for (size_t at = 0; at < z.size(); at += step) {
              chunks.push_back(chunk("IDAT", Bytes(z.begin() + static_cast<ptrdiff_t>(at),
                                                   z.begin() + static_cast<ptrdiff_t>(std::min(z.size(), at + step)))));
            }
            chunks.push_back(chunk("IEND", {}));
            const Bytes png = file(chunks);
            for (int32_t target = 1; target <= 3; ++target) {
              SCOPED_TRACE(::testing::Message() << "type " << int(kind.colourType) << " depth " << int(kind.depth)
                                                << " width " << width << " interlace " << int(interlace)
                                                << " noisy " << noisy << " pieces " << pieces << " target " << target);
              EXPECT_NE(load(png, target), nullptr);
            }
          }
        }
      }
    }
  }
}

TEST(PngFastPath, ImagesOver16MiBOfInflatedDataGiveTheSameImage) {
  // Over 16 MiB of inflated data: loads of target 2 inflate in place (the
  // rows need the output block to grow by a sliver), of target 3 and of
  // interlaced data in bands; whole, and with the checksum spoiled.
  std::mt19937 random(404);
  const uint32_t width = 2048, height = 2080;
  for (uint8_t interlace : {0, 1}) {
    PngDecoder shape{};
    shape.width = static_cast<int32_t>(width);
    shape.height = static_cast<int32_t>(height);
    shape.bitDepth = 8;
    shape.colourType = 6;
    shape.interlaceMethod = interlace;
    Bytes data;
    for (int32_t pass = 1; pass <= (interlace ? 7 : 1); ++pass) {
      const uint64_t rowBytes = passRowBytes(shape, pass);
      for (uint64_t r = 0; r < passRowCount(shape, pass) && rowBytes; ++r) {
        data.push_back(static_cast<uint8_t>(random() % 5));
        for (uint64_t i = 1; i < rowBytes; ++i)
          data.push_back(static_cast<uint8_t>(i * 7 + r + random() % 3));
      }
    }
    ASSERT_GT(data.size(), size_t{16} << 20);
    Bytes z = compress(data, 1);
    auto png = [&](const Bytes& stream) {
      return file({chunk("IHDR", headerData(width, height, 8, 6, interlace)), chunk("IDAT", stream),
                   chunk("IEND", {})});
    };
    for (int32_t target : {2, 3}) {
      SCOPED_TRACE(::testing::Message() << "interlace " << int(interlace) << " target " << target);
      EXPECT_NE(load(png(z), target), nullptr);
    }
    z.back() ^= 1;
    EXPECT_EQ(load(png(z), 2), nullptr);
    EXPECT_EQ(load(png(z), 3), nullptr);
  }
}

// Writes a zlib stream bit by bit: header 78 01, then the deflate bits, then
// the Adler-32 of the bytes the stream is meant to give.
struct DeflateWriter {
  Bytes z{0x78, 0x01};
  uint32_t bits = 0, count = 0;
  void put(uint32_t value, uint32_t n) {  // least significant bit first
    for (uint32_t i = 0; i < n; ++i, ++count) bits |= ((value >> i) & 1u) << count;
    while (count >= 8) {
      z.push_back(static_cast<uint8_t>(bits));
      bits >>= 8;
      count -= 8;
    }
  }
  void code(uint32_t value, uint32_t n) {  // Huffman codewords: most significant first
    for (uint32_t i = n; i-- > 0;) put((value >> i) & 1u, 1);
  }
  // The canonical codewords of a code given by its lengths.
  static std::vector<uint32_t> codewords(const std::vector<uint32_t>& lengths) {
    std::vector<uint32_t> counts(16, 0), next(16, 0), words(lengths.size(), 0);
    for (uint32_t l : lengths) ++counts[l];
    counts[0] = 0;
    for (uint32_t l = 1, w = 0; l < 16; ++l) next[l] = w = (w + counts[l - 1]) << 1;
    for (size_t s = 0; s < lengths.size(); ++s) {
      if (lengths[s]) words[s] = next[lengths[s]]++;
    }
    return words;
  }
  Bytes finish(const Bytes& output) {
    if (count) put(0, 8 - count);
    const uLong adler = adler32(adler32(0L, nullptr, 0), output.data(), static_cast<uInt>(output.size()));
    for (int shift = 24; shift >= 0; shift -= 8) z.push_back(static_cast<uint8_t>(adler >> shift));
    return z;
  }
};

// One dynamic block over `lengths` (literal/length lengths, then distance
// lengths, `litlenCount` of the former), given as code-length symbols
// (symbol, extra bits value, extra bit count) under the code-length code
// `precode` (19 lengths by symbol); `body` then writes the block's data.
struct LengthSymbol {
  uint32_t symbol, extra, extraBits;
};
template <typename Body>
Bytes dynamicStream(uint32_t litlenCount, uint32_t distanceCount, const std::vector<uint32_t>& precode,
                    const std::vector<LengthSymbol>& sequence, Body body, const Bytes& output) {
  static const uint32_t order[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
  DeflateWriter w;
  w.put(1, 1);  // final block
  w.put(2, 2);  // dynamic codes
  w.put(litlenCount - 257, 5);
  w.put(distanceCount - 1, 5);
  uint32_t sent = 19;
  while (sent > 4 && precode[order[sent - 1]] == 0) --sent;
  w.put(sent - 4, 4);
  for (uint32_t i = 0; i < sent; ++i) w.put(precode[order[i]], 3);
  const std::vector<uint32_t> words = DeflateWriter::codewords(precode);
  for (const LengthSymbol& l : sequence) {
    w.code(words[l.symbol], precode[l.symbol]);
    w.put(l.extra, l.extraBits);
  }
  body(w);
  return w.finish(output);
}

// A zlib stream of 50000 zero bytes in a stored block, then a fixed-code
// block copying 3 bytes from distance 32769 with the reserved distance code
// 30.
Bytes reservedDistanceStream() {
  DeflateWriter w;
  w.z.insert(w.z.end(), {0x00, 0x50, 0xC3, 0xAF, 0x3C});
  w.z.resize(w.z.size() + 50000, 0);
  w.put(1, 1);       // final block
  w.put(1, 2);       // fixed codes
  w.code(1, 7);      // length symbol 257: 3 bytes
  w.code(30, 5);     // distance symbol 30
  w.put(0, 13);      // extra bits: distance 32769
  w.code(0, 7);      // end of block
  return w.finish(Bytes(50003, 0));
}

// A fixed-code block: literal 0, then the reserved length symbol 286 (a match
// of 258 bytes at distance 1 if it were read as symbol 285 is).
Bytes reservedLengthStream() {
  DeflateWriter w;
  w.put(1, 1);
  w.put(1, 2);
  w.code(0x30, 8);        // literal 0
  w.code(0xC0 + 6, 8);    // length symbol 286
  w.code(0, 5);           // distance symbol 0: distance 1
  w.code(0, 7);           // end of block
  return w.finish(Bytes(259, 0));
}

// Literal/length code: 0 (1 bit), 256 and 257 (2 bits each), over 258
// symbols; as code-length symbols 1, 255 zeros, 2, 2.
std::vector<LengthSymbol> threeSymbolLitlen() { return {{1, 0, 0}, {18, 127, 7}, {18, 106, 7}, {2, 0, 0}, {2, 0, 0}}; }
std::vector<uint32_t> precodeOf(std::initializer_list<std::pair<uint32_t, uint32_t>> lengths) {
  std::vector<uint32_t> p(19, 0);
  for (const auto& [symbol, length] : lengths) p[symbol] = length;
  return p;
}

// Data for that code: literal 0, a 3-byte match whose distance codeword is
// `distanceWord` (1 bit), end of block: 4 zero bytes.
void literalMatchEnd(DeflateWriter& w, uint32_t distanceWord) {
  w.code(0, 1);             // literal 0
  w.code(3, 2);             // length symbol 257: 3 bytes
  w.code(distanceWord, 1);  // distance
  w.code(2, 2);             // end of block
}

TEST(PngFastPath, StreamsZlibRefusesAreRefusedOnEveryPath) {
  // Streams built from codes a deflate encoder never writes, which a
  // permissive inflater accepts; the reader's inflater must refuse them as zlib
  // does. Each stream is decoded along every data path (load compares them
  // with the zlib reference); the first case shows the builder is sound.
  const auto withDistances = [](std::vector<LengthSymbol> tail) {
    std::vector<LengthSymbol> s = threeSymbolLitlen();
    s.insert(s.end(), tail.begin(), tail.end());
    return s;
  };
  const std::vector<uint32_t> precode = precodeOf({{18, 1}, {1, 2}, {2, 2}});
  const Bytes fourZeros(4, 0);
  struct Case {
    const char* name;
    Bytes stream;
    uint32_t width, height;
    bool accepted;
  };
  const Case cases[] = {
      {"one distance code, codeword 0 used",
       dynamicStream(258, 1, precode, withDistances({{1, 0, 0}}),
                     [](DeflateWriter& w) { literalMatchEnd(w, 0); }, fourZeros),
       3, 1, true},
      {"one distance code, codeword 1 used",
       dynamicStream(258, 1, precode, withDistances({{1, 0, 0}}),
                     [](DeflateWriter& w) { literalMatchEnd(w, 1); }, fourZeros),
       3, 1, false},
      {"empty distance code used",
       dynamicStream(258, 1, precodeOf({{0, 2}, {1, 2}, {2, 2}, {18, 2}}), withDistances({{0, 0, 0}}),
                     [](DeflateWriter& w) { literalMatchEnd(w, 0); }, fourZeros),
       3, 1, false},
      {"31 distance codes declared",
       dynamicStream(258, 31, precode, withDistances({{1, 0, 0}, {18, 19, 7}}),
                     [](DeflateWriter& w) { literalMatchEnd(w, 0); }, fourZeros),
       3, 1, false},
      {"a repeat past the last length",
       dynamicStream(258, 1, precodeOf({{1, 2}, {2, 2}, {17, 2}, {18, 2}}),
                     {{1, 0, 0}, {18, 127, 7}, {18, 106, 7}, {2, 0, 0}, {2, 0, 0}, {17, 0, 3}},
                     [](DeflateWriter& w) {
                       w.code(0, 1);  // literal 0, twice
                       w.code(0, 1);
                       w.code(2, 2);  // end of block
                     },
                     Bytes(2, 0)),
       1, 1, false},
      {"287 codes declared",
       {0x78, 0x01, 0xf5, 0xc0, 0x01, 0x09, 0x00, 0x00, 0x00, 0x80, 0x20, 0xff, 0xaf, 0x6e, 0x49,
        0x02, 0x10, 0x00, 0x0a, 0x00, 0x01},
       4, 2, false},
      {"287 codes declared, length symbol 286 used",
       {0x78, 0x01, 0xf5, 0xc0, 0x01, 0x09, 0x00, 0x00, 0x00, 0x80, 0x20, 0xff, 0xaf, 0x6e, 0x49,
        0xc2, 0x02, 0x01, 0x06, 0x00, 0x01},
       130, 2, false},
      {"fixed code, length symbol 286 used", reservedLengthStream(), 258, 1, false},
      {"fixed code, distance symbol 30 used", reservedDistanceStream(), 1612, 31, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes png = file({chunk("IHDR", headerData(c.width, c.height, 8, 0)), chunk("IDAT", c.stream),
                            chunk("IEND", {})});
    Block loaded = load(png, 2);
    EXPECT_EQ(loaded != nullptr, c.accepted);
  }
}

TEST(PngFastPath, FuzzFoundFixedCodeLengthSymbol286IsRefused) {
  // A 32x32 grey-and-alpha file (CRCs made right) whose fixed-code block
  // uses the reserved length symbol 286: found by the fuzz target while the
  // inflater in use then read it as a length of 258.
  const std::string path = std::string(BRINDLE_PNG_FIXTURES) + "/fixed_code_length_286.png";
  FILE* f = std::fopen(path.c_str(), "rb");
  ASSERT_NE(f, nullptr) << path;
  Bytes bytes(4096);
  bytes.resize(std::fread(bytes.data(), 1, bytes.size(), f));
  std::fclose(f);
  ASSERT_EQ(bytes.size(), 126u);
  for (int32_t target = 1; target <= 3; ++target) EXPECT_EQ(load(bytes, target), nullptr);
  EXPECT_EQ(loadPngFile(path.c_str(), 2), nullptr);
}

}  // namespace
}  // namespace brindle
