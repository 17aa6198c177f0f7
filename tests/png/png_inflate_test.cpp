// The reader's zlib inflater against zlib itself: the same bytes and the same
// outcome for streams of every encoder setting, whole, in pieces and in bands,
// cut short, spoiled and sized wrong; and each Adler-32 build against zlib's.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "engine/png/inflate/adler32.h"
#include "engine/png/inflate/inflate_fast_loop.h"
#include "engine/png/inflate/zlib_inflate.h"
#include "platform/cpu_features.h"
#include "tests/png/png_paths.h"
#include "tests/png/png_test_writer.h"

namespace brindle {
namespace {

using pngtest::Bytes;

TEST(PngInflate, EveryAdlerBuildMatchesZlib) {
  std::vector<AdlerKernel> kernels{adler32Plain, adler32Update};
  if (AdlerKernel k = adler32Sse2Kernel()) kernels.push_back(k);
  if (processorHasAvx2() && adler32Avx2Kernel()) kernels.push_back(adler32Avx2Kernel());
  if (processorHasAvxVnni() && adler32AvxVnniKernel()) kernels.push_back(adler32AvxVnniKernel());
  std::mt19937 random(3);
  Bytes data(3 * kAdlerBlock + 777);
  for (int fill = 0; fill < 3; ++fill) {
    // Random bytes, then all 255 (the sums' worst case), then all 0.
    for (uint8_t& b : data) b = fill == 0 ? static_cast<uint8_t>(random()) : fill == 1 ? 255 : 0;
    for (size_t size : {0, 1, 15, 16, 17, 31, 32, 33, 100, 5551, 5552, 5553, 11104, 16656 + 777}) {
      for (size_t offset : {0, 1, 7}) {
        if (offset + size > data.size()) continue;
        for (uint32_t start :
             {1u, 0xFFF0FFF0u, static_cast<uint32_t>(random()) % 65521u * 65537u}) {
          const uint32_t wanted =
              static_cast<uint32_t>(adler32(start, data.data() + offset, static_cast<uInt>(size)));
          for (AdlerKernel k : kernels) {
            ASSERT_EQ(k(start, data.data() + offset, size), wanted)
                << "fill " << fill << " size " << size << " offset " << offset << " start "
                << start;
          }
        }
      }
    }
  }
}

// zlib's verdict on `z` inflated to exactly `expected` bytes, with those bytes.
bool zlibInflates(const Bytes& z, size_t expected, Bytes& out) {
  out.assign(expected + 1, 0);
  uLongf size = static_cast<uLongf>(out.size());
  const int result = uncompress(out.data(), &size, z.data(), static_cast<uLong>(z.size()));
  out.resize(size);
  return result == Z_OK && size == expected;
}

struct Pieces {
  const Bytes* z;
  size_t step;
};

size_t pieceOf(void* context, size_t index, const uint8_t** data) {
  const Pieces& p = *static_cast<const Pieces*>(context);
  // Every other piece is empty, to be skipped.
  if (index % 2) return 0;
  const size_t at = index / 2 * p.step;
  *data = p.z->data() + at;
  return std::min(p.step, p.z->size() - at);
}

InflateInput piecesOf(Pieces& p) {
  const size_t count = p.z->empty() ? 0 : (p.z->size() + p.step - 1) / p.step;
  return InflateInput{pieceOf, &p, count * 2};
}

// `z` inflated band by band, pausing after every `band` bytes, into a window
// that keeps all it made and doubles whenever a block does not fit.
bool inflateInBands(const Bytes& z, size_t step, size_t expected, size_t band, Bytes& out) {
  Pieces p{&z, step};
  BandInflater inflater;
  if (!openBandInflater(inflater, piecesOf(p))) return false;
  out.assign(std::min<size_t>(expected, 16), 0);
  size_t filled = 0;
  for (bool ended = false; !ended;) {
    size_t now = 0;
    const BandResult result =
        inflateBand(inflater, out.data(), filled, filled + band, out.size(), &now, &ended);
    if (result == kBandFull) {
      if (out.size() >= expected) return false;
      out.resize(std::min(expected, 2 * out.size()));
      continue;
    }
    if (result != kBandMade) return false;
    filled = now;
  }
  out.resize(filled);
  return filled == expected;
}

// Holds every way of inflating `z` to `expected` bytes to zlib's outcome and
// bytes; returns zlib's verdict.
bool expectSameAsZlib(const Bytes& z, size_t expected) {
  Bytes wanted;
  const bool accepted = zlibInflates(z, expected, wanted);
  Bytes whole(expected + 8, 0xA5);
  EXPECT_EQ(inflateZlibExact(z.data(), z.size(), whole.data(), expected), accepted) << "whole";
  // Nothing past the expected size is written.
  EXPECT_TRUE(std::all_of(whole.begin() + static_cast<ptrdiff_t>(expected), whole.end(),
                          [](uint8_t b) { return b == 0xA5; }));
  if (accepted) {
    EXPECT_TRUE(std::equal(wanted.begin(), wanted.end(), whole.begin())) << "whole";
  }
  for (size_t step : {size_t{1}, size_t{7}, size_t{4096}}) {
    Pieces p{&z, step};
    Bytes pieces(expected, 0);
    EXPECT_EQ(inflateZlibPieces(piecesOf(p), pieces.data(), expected), accepted)
        << "pieces of " << step;
    if (accepted) {
      EXPECT_EQ(pieces, wanted) << "pieces of " << step;
    }
    Bytes banded;
    EXPECT_EQ(inflateInBands(z, step, expected, step == 1 ? 1 : 5000, banded), accepted)
        << "bands, pieces of " << step;
    if (accepted) {
      EXPECT_EQ(banded, wanted) << "bands, pieces of " << step;
    }
  }
  return accepted;
}

Bytes deflateWith(const Bytes& raw, int level, int strategy, int windowBits, int memLevel) {
  z_stream s{};
  if (deflateInit2(&s, level, Z_DEFLATED, windowBits, memLevel, strategy) != Z_OK) std::abort();
  Bytes out(deflateBound(&s, static_cast<uLong>(raw.size())) + 16);
  s.next_in = const_cast<Bytef*>(raw.data());
  s.avail_in = static_cast<uInt>(raw.size());
  s.next_out = out.data();
  s.avail_out = static_cast<uInt>(out.size());
  if (deflate(&s, Z_FINISH) != Z_STREAM_END) std::abort();
  out.resize(s.total_out);
  deflateEnd(&s);
  return out;
}

// Data that makes every kind of match: runs of one byte, short periods 2 to
// 7, long repeats far back, text-like words and noise.
Bytes mixedData(size_t size, uint32_t seed) {
  std::mt19937 random(seed);
  Bytes out;
  while (out.size() < size) {
    const uint32_t kind = random() % 5;
    const size_t n = 1 + random() % 600;
    if (kind == 0) {
      out.insert(out.end(), n, static_cast<uint8_t>(random()));
    } else if (kind == 1) {
      const size_t period = 2 + random() % 6;
      Bytes unit(period);
      for (uint8_t& b : unit) b = static_cast<uint8_t>(random());
      for (size_t i = 0; i < n; ++i) out.push_back(unit[i % period]);
    } else if (kind == 2 && out.size() > 40000) {
      const size_t from = out.size() - 1 - random() % 32768;
      for (size_t i = 0; i < n && out.size() < size; ++i) out.push_back(out[from + i]);
    } else if (kind == 3) {
      for (size_t i = 0; i < n; ++i) out.push_back(static_cast<uint8_t>('a' + random() % 6));
    } else {
      for (size_t i = 0; i < n; ++i) out.push_back(static_cast<uint8_t>(random()));
    }
  }
  out.resize(size);
  return out;
}

// Runs `body` with each build of the fast loop this processor runs, the
// best one last so that it stays selected.
template <typename Body>
void forEachFastLoopBuild(Body body) {
  for (FastLoopBuild build : {FastLoopBuild::kPlain, FastLoopBuild::kBmi2}) {
    if (!selectFastLoopBuild(build)) continue;
    SCOPED_TRACE(build == FastLoopBuild::kPlain ? "plain fast loop" : "BMI2 fast loop");
    body();
  }
}

void streamsOfEveryEncoderSettingMatchZlib() {
  const int strategies[] = {Z_DEFAULT_STRATEGY, Z_FILTERED, Z_HUFFMAN_ONLY, Z_RLE, Z_FIXED};
  uint32_t seed = 1;
  for (size_t size : {size_t{0}, size_t{1}, size_t{300}, size_t{70000}, size_t{300000}}) {
    const Bytes raw = mixedData(size, seed++);
    for (int level : {0, 1, 6, 9}) {
      for (int strategy : strategies) {
        for (int windowBits : {9, 15}) {
          if (level == 0 && (strategy != Z_DEFAULT_STRATEGY || windowBits != 15)) continue;
          SCOPED_TRACE(::testing::Message() << "size " << size << " level " << level << " strategy "
                                            << strategy << " window " << windowBits);
          const Bytes z = deflateWith(raw, level, strategy, windowBits, level == 1 ? 1 : 9);
          EXPECT_TRUE(expectSameAsZlib(z, size));
          // One byte more or less than the stream gives is refused.
          EXPECT_FALSE(expectSameAsZlib(z, size + 1));
          if (size) {
            EXPECT_FALSE(expectSameAsZlib(z, size - 1));
          }
        }
      }
    }
  }
}

void cutAndSpoiledStreamsGetZlibsVerdict() {
  std::mt19937 random(11);
  const Bytes raw = mixedData(3000, 5);
  for (int strategy : {Z_DEFAULT_STRATEGY, Z_FIXED, Z_HUFFMAN_ONLY}) {
    const Bytes z = deflateWith(raw, 9, strategy, 15, 9);
    for (size_t n = 0; n < z.size(); ++n) {
      EXPECT_FALSE(
          expectSameAsZlib(Bytes(z.begin(), z.begin() + static_cast<ptrdiff_t>(n)), raw.size()))
          << "cut at " << n;
    }
    for (int trial = 0; trial < 3000; ++trial) {
      Bytes spoiled = z;
      const size_t at = random() % spoiled.size();
      if (trial % 2) {
        spoiled[at] ^= static_cast<uint8_t>(1u << (random() % 8));
      } else {
        spoiled[at] = static_cast<uint8_t>(random());
      }
      SCOPED_TRACE(::testing::Message()
                   << "strategy " << strategy << " trial " << trial << " at " << at);
      expectSameAsZlib(spoiled, raw.size());
    }
  }
}

void imageDataEndingEarlyWithTheAdlerOfZeroPaddingIsRefused() {
  // An inflater that zero-fills its output and checks the Adler-32 over the
  // whole of it would take this: 16 x 12 grey rows whose last five rows are
  // zeros (filter byte too), compressed without them, with the Adler-32 of
  // all the rows, in several IDAT chunks. The stream makes too few bytes, so
  // every path must refuse it, wherever the cut falls in the zeros.
  const uint32_t width = 16, height = 12, rowBytes = width + 1;
  std::mt19937 random(27);
  Bytes rows(rowBytes * height, 0);
  for (size_t i = 0; i < rowBytes * 7; ++i)
    rows[i] = i % rowBytes ? static_cast<uint8_t>(1 + random() % 250) : 0;
  const uLong adler = adler32(adler32(0L, nullptr, 0), rows.data(), static_cast<uInt>(rows.size()));
  const Bytes ihdr = pngtest::chunk("IHDR", pngtest::headerData(width, height, 8, 0));
  for (size_t kept : {size_t{rowBytes * 7}, size_t{rowBytes * 9 + 3}, rows.size() - 1}) {
    Bytes z =
        pngtest::compress(Bytes(rows.begin(), rows.begin() + static_cast<ptrdiff_t>(kept)), 9);
    for (int i = 0; i < 4; ++i) z[z.size() - 4 + i] = static_cast<uint8_t>(adler >> (24 - 8 * i));
    for (size_t step : {size_t{1}, size_t{5}, z.size() / 3 + 1}) {
      SCOPED_TRACE(::testing::Message() << "kept " << kept << " step " << step);
      std::vector<Bytes> chunks{ihdr};
      for (size_t at = 0; at < z.size(); at += step) {
        chunks.push_back(pngtest::chunk(
            "IDAT", Bytes(z.begin() + static_cast<ptrdiff_t>(at),
                          z.begin() + static_cast<ptrdiff_t>(std::min(z.size(), at + step)))));
      }
      chunks.push_back(pngtest::chunk("IEND", {}));
      for (int32_t target = 1; target <= 3; ++target)
        EXPECT_EQ(pngtest::load(pngtest::file(chunks), target), nullptr);
      EXPECT_FALSE(expectSameAsZlib(z, rows.size()));
    }
  }
  // The same stream with every row kept loads, so the refusals above are
  // for the missing bytes alone.
  const Bytes whole = pngtest::compress(rows, 9);
  EXPECT_NE(
      pngtest::load(
          pngtest::file({ihdr, pngtest::chunk("IDAT", Bytes(whole.begin(), whole.begin() + 9)),
                         pngtest::chunk("IDAT", Bytes(whole.begin() + 9, whole.end())),
                         pngtest::chunk("IEND", {})}),
          2),
      nullptr);
}

TEST(PngInflate, StreamsOfEveryEncoderSettingMatchZlib) {
  forEachFastLoopBuild(streamsOfEveryEncoderSettingMatchZlib);
}

TEST(PngInflate, CutAndSpoiledStreamsGetZlibsVerdict) {
  forEachFastLoopBuild(cutAndSpoiledStreamsGetZlibsVerdict);
}

TEST(PngInflate, ImageDataEndingEarlyWithTheAdlerOfZeroPaddingIsRefused) {
  forEachFastLoopBuild(imageDataEndingEarlyWithTheAdlerOfZeroPaddingIsRefused);
}

}  // namespace
}  // namespace brindle
