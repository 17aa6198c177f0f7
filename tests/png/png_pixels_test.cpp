// Pixels and layouts: colours of every kind of sample, transparency and
// palette rules, interlacing, filters and the three target layouts.
#include <gtest/gtest.h>
#include <malloc.h>
#include <random>

#include "engine/png/png.h"
#include "tests/png/png_paths.h"
#include "tests/png/png_test_support.h"
#include "tests/png/png_test_writer.h"

namespace brindle {
namespace {

using namespace pngtest;

// Decodes a one-row image and returns its pixels as 0xAARRGGBB (target 2).
std::vector<uint32_t> onePixelRow(const Bytes& png, uint32_t width) {
  Block block = load(png, 2);
  if (!block) return {};
  std::vector<uint32_t> out;
  for (uint32_t x = 0; x < width; ++x) out.push_back(pixelAt(block.get(), 2, width, 1, x, 0));
  return out;
}

TEST(PngPixels, GreySamplesScaleToEightBits) {
  EXPECT_EQ(onePixelRow(image(2, 1, 1, 0, 0, {0, 0x40}), 2),
            (std::vector<uint32_t>{0xFF000000u, 0xFFFFFFFFu}));
  EXPECT_EQ(onePixelRow(image(4, 1, 2, 0, 0, {0, 0x1B}), 4),  // samples 0 1 2 3
            (std::vector<uint32_t>{0xFF000000u, 0xFF555555u, 0xFFAAAAAAu, 0xFFFFFFFFu}));
  EXPECT_EQ(onePixelRow(image(2, 1, 4, 0, 0, {0, 0xF7}), 2),
            (std::vector<uint32_t>{0xFFFFFFFFu, 0xFF777777u}));
  // High byte 18, low byte 255: grey 18, not rounded up.
  EXPECT_EQ(onePixelRow(image(1, 1, 16, 0, 0, {0, 18, 255}), 1), (std::vector<uint32_t>{0xFF121212u}));
  // Three 1-bit pixels in one byte: the five padding bits are not stored.
  EXPECT_EQ(onePixelRow(image(3, 1, 1, 0, 0, {0, 0xFF}), 3),
            (std::vector<uint32_t>(3, 0xFFFFFFFFu)));
}

TEST(PngPixels, ColourKeysCompareTheFullSample) {
  const Bytes keyGrey16 = chunk("tRNS", {0x12, 0x34});
  EXPECT_EQ(onePixelRow(image(2, 1, 16, 0, 0, {0, 0x12, 0x34, 0x12, 0x35}, {keyGrey16}), 2),
            (std::vector<uint32_t>{0x00121212u, 0xFF121212u}));
  // 2-bit grey key 2: only sample 2 turns transparent.
  EXPECT_EQ(onePixelRow(image(4, 1, 2, 0, 0, {0, 0x1B}, {chunk("tRNS", {0, 2})}), 4),
            (std::vector<uint32_t>{0xFF000000u, 0xFF555555u, 0x00AAAAAAu, 0xFFFFFFFFu}));
  // RGB key black: all four bytes of the pixel 0.
  const Bytes keyBlack = chunk("tRNS", {0, 0, 0, 0, 0, 0});
  EXPECT_EQ(onePixelRow(image(2, 1, 8, 2, 0, {0, 0, 0, 0, 0, 0, 1}, {keyBlack}), 2),
            (std::vector<uint32_t>{0x00000000u, 0xFF000001u}));
  // 16-bit RGB: a key that differs in one low byte stays opaque.
  const Bytes key16 = chunk("tRNS", {1, 2, 3, 4, 5, 6});
  EXPECT_EQ(onePixelRow(image(2, 1, 16, 2, 0, {0, 1, 2, 3, 4, 5, 6, 1, 2, 3, 4, 5, 7}, {key16}), 2),
            (std::vector<uint32_t>{0x00010305u, 0xFF010305u}));
  // An 8-bit key above 255 never matches.
  EXPECT_EQ(onePixelRow(image(1, 1, 8, 0, 0, {0, 1}, {chunk("tRNS", {1, 1})}), 1),
            (std::vector<uint32_t>{0xFF010101u}));
}

TEST(PngPixels, AlphaChannelsTakeTheHighByte) {
  EXPECT_EQ(onePixelRow(image(1, 1, 8, 4, 0, {0, 50, 60}), 1), (std::vector<uint32_t>{0x3C323232u}));
  EXPECT_EQ(onePixelRow(image(1, 1, 16, 4, 0, {0, 50, 255, 60, 255}), 1),
            (std::vector<uint32_t>{0x3C323232u}));
  EXPECT_EQ(onePixelRow(image(1, 1, 8, 6, 0, {0, 1, 2, 3, 4}), 1), (std::vector<uint32_t>{0x04010203u}));
  EXPECT_EQ(onePixelRow(image(1, 1, 16, 6, 0, {0, 1, 9, 2, 9, 3, 9, 4, 9}), 1),
            (std::vector<uint32_t>{0x04010203u}));
}

TEST(PngPixels, PaletteAndItsTransparency) {
  const Bytes palette = chunk("PLTE", {10, 20, 30, 40, 50, 60, 70, 80, 90});
  const Bytes row = {0, 0, 1, 2, 3};  // index 3 is past the three entries
  EXPECT_EQ(onePixelRow(image(4, 1, 8, 3, 0, row, {palette}), 4),
            (std::vector<uint32_t>{0xFF0A141Eu, 0xFF28323Cu, 0xFF46505Au, 0xFF000000u}));
  // A short tRNS: entries after it are opaque, index 3 included.
  EXPECT_EQ(onePixelRow(image(4, 1, 8, 3, 0, row, {palette, chunk("tRNS", {7})}), 4),
            (std::vector<uint32_t>{0x070A141Eu, 0xFF28323Cu, 0xFF46505Au, 0xFF000000u}));
  // tRNS longer than the palette gives the unset entry its alpha.
  EXPECT_EQ(onePixelRow(image(4, 1, 8, 3, 0, row, {chunk("tRNS", {1, 2, 3, 4}), palette}), 4),
            (std::vector<uint32_t>{0x010A141Eu, 0x0228323Cu, 0x0346505Au, 0x04000000u}));
  // Surplus bytes are ignored; a PLTE shorter than one entry is an empty palette.
  const Bytes seven = chunk("PLTE", {10, 20, 30, 40, 50, 60, 70});
  EXPECT_EQ(onePixelRow(image(4, 1, 8, 3, 0, row, {seven}), 4),
            (std::vector<uint32_t>{0xFF0A141Eu, 0xFF28323Cu, 0xFF000000u, 0xFF000000u}));
  EXPECT_EQ(onePixelRow(image(4, 1, 8, 3, 0, row, {chunk("PLTE", {1, 2})}), 4),
            (std::vector<uint32_t>(4, 0xFF000000u)));
  // 1-bit palette image, and only the first PLTE counts.
  EXPECT_EQ(onePixelRow(image(2, 1, 1, 3, 0, {0, 0x40}, {palette, chunk("PLTE", {0, 0, 0})}), 2),
            (std::vector<uint32_t>{0xFF0A141Eu, 0xFF28323Cu}));
}

TEST(PngPixels, PaletteAndTransparencyRules) {
  const Bytes palette = chunk("PLTE", {10, 20, 30});
  struct Case {
    const char* what;
    Bytes png;
    bool loads;
  } cases[] = {
      {"palette image without PLTE", image(1, 1, 8, 3, 0, {0, 0}), false},
      {"257 palette entries", image(1, 1, 8, 3, 0, {0, 0}, {chunk("PLTE", Bytes(771, 1))}), false},
      {"256 palette entries", image(1, 1, 8, 3, 0, {0, 0}, {chunk("PLTE", Bytes(770, 1))}), true},
      {"PLTE in an RGB image is ignored",
       image(1, 1, 8, 2, 0, {0, 1, 2, 3}, {chunk("PLTE", Bytes(1000, 1))}), true},
      {"grey tRNS of 2", image(1, 1, 8, 0, 0, {0, 0}, {chunk("tRNS", {0, 0})}), true},
      {"grey tRNS of 1", image(1, 1, 8, 0, 0, {0, 0}, {chunk("tRNS", {0})}), false},
      {"grey tRNS of 6", image(1, 1, 8, 0, 0, {0, 0}, {chunk("tRNS", Bytes(6, 0))}), false},
      {"only the first tRNS counts (good, then bad)",
       image(1, 1, 8, 0, 0, {0, 0}, {chunk("tRNS", {0, 0}), chunk("tRNS", {0})}), true},
      {"only the first tRNS counts (bad, then good)",
       image(1, 1, 8, 0, 0, {0, 0}, {chunk("tRNS", {0}), chunk("tRNS", {0, 0})}), false},
      {"RGB tRNS of 6", image(1, 1, 8, 2, 0, {0, 1, 2, 3}, {chunk("tRNS", Bytes(6, 0))}), true},
      {"RGB tRNS of 2", image(1, 1, 8, 2, 0, {0, 1, 2, 3}, {chunk("tRNS", Bytes(2, 0))}), false},
      {"RGB tRNS of 7", image(1, 1, 8, 2, 0, {0, 1, 2, 3}, {chunk("tRNS", Bytes(7, 0))}), false},
      {"palette tRNS of 0", image(1, 1, 8, 3, 0, {0, 0}, {palette, chunk("tRNS", {})}), true},
      {"palette tRNS of 256", image(1, 1, 8, 3, 0, {0, 0}, {palette, chunk("tRNS", Bytes(256, 9))}), true},
      {"palette tRNS of 257", image(1, 1, 8, 3, 0, {0, 0}, {palette, chunk("tRNS", Bytes(257, 9))}), false},
      {"grey-alpha with tRNS", image(1, 1, 8, 4, 0, {0, 1, 2}, {chunk("tRNS", {0, 0})}), false},
      {"RGBA with tRNS", image(1, 1, 8, 6, 0, {0, 1, 2, 3, 4}, {chunk("tRNS", Bytes(6, 0))}), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (int32_t target = 1; target <= 3; ++target) EXPECT_EQ(load(c.png, target) != nullptr, c.loads);
  }
  // An empty tRNS leaves every palette entry opaque.
  EXPECT_EQ(onePixelRow(image(1, 1, 8, 3, 0, {0, 0}, {palette, chunk("tRNS", {})}), 1),
            (std::vector<uint32_t>{0xFF0A141Eu}));
}

TEST(PngPixels, FiltersAndUnknownFilterTypes) {
  // 3 x 2 RGB rows: Sub on the first, Paeth on the second.
  const Bytes filtered = {1, 10, 20, 30, 5, 5, 5, 5, 5, 5,
                          4, 1, 1, 1, 0, 0, 0, 0, 0, 0};
  Block block = load(image(3, 2, 8, 2, 0, filtered), 3);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(rgbaRows(block.get(), 3, 3, 2),
            (Bytes{10, 20, 30, 255, 15, 25, 35, 255, 20, 30, 40, 255,
                   11, 21, 31, 255, 15, 25, 35, 255, 20, 30, 40, 255}));
  Bytes bad = filtered;
  bad[10] = 5;
  EXPECT_EQ(load(image(3, 2, 8, 2, 0, bad), 3), nullptr);
  bad[10] = 255;
  EXPECT_EQ(load(image(3, 2, 8, 2, 0, bad), 3), nullptr);
}

TEST(PngPixels, InterlacedImagesWithEmptyPasses) {
  // 1 x 1: only pass 1 holds data.
  Block one = load(image(1, 1, 8, 0, 1, {0, 77}), 2);
  ASSERT_NE(one, nullptr);
  EXPECT_EQ(pixelAt(one.get(), 2, 1, 1, 0, 0), 0xFF4D4D4Du);
  // 4 x 4 grey: passes 1, 3, 4, 5, 6, 7 (pass 2 starts at column 4).
  // Pixel value = 10 * y + x, laid out pass by pass.
  const uint8_t v[4][4] = {{0, 1, 2, 3}, {10, 11, 12, 13}, {20, 21, 22, 23}, {30, 31, 32, 33}};
  Bytes passes;
  auto row = [&](std::initializer_list<uint8_t> px) {
    passes.push_back(0);
    for (uint8_t v : px) passes.push_back(v);
  };
  row({v[0][0]});                    // pass 1: row 0, column 0
  // pass 2 empty (column 4); pass 3 empty (row 4)
  row({v[0][2]});                    // pass 4: row 0, column 2
  row({v[2][0], v[2][2]});           // pass 5: row 2, columns 0 and 2
  row({v[0][1], v[0][3]});           // pass 6: rows 0 and 2, columns 1 and 3
  row({v[2][1], v[2][3]});
  row({v[1][0], v[1][1], v[1][2], v[1][3]});  // pass 7: rows 1 and 3
  row({v[3][0], v[3][1], v[3][2], v[3][3]});
  for (int32_t target = 1; target <= 3; ++target) {
    Block block = load(image(4, 4, 8, 0, 1, passes), target);
    ASSERT_NE(block, nullptr) << target;
    const Bytes rgba = rgbaRows(block.get(), target, 4, 4);
    for (int y = 0; y < 4; ++y) {
      for (int x = 0; x < 4; ++x) EXPECT_EQ(rgba[(y * 4 + x) * 4], v[y][x]) << x << "," << y;
    }
  }
  // A filter type of 5 in the last pass fails.
  Bytes bad = passes;
  bad[bad.size() - 5] = 5;
  EXPECT_EQ(load(image(4, 4, 8, 0, 1, bad), 2), nullptr);
}

// The Adam7 pass (1..7) of each pixel of an 8 x 8 tile.
constexpr uint8_t kAdam7Tile[8][8] = {
    {1, 6, 4, 6, 2, 6, 4, 6}, {7, 7, 7, 7, 7, 7, 7, 7}, {5, 6, 5, 6, 5, 6, 5, 6},
    {7, 7, 7, 7, 7, 7, 7, 7}, {3, 6, 4, 6, 3, 6, 4, 6}, {7, 7, 7, 7, 7, 7, 7, 7},
    {5, 6, 5, 6, 5, 6, 5, 6}, {7, 7, 7, 7, 7, 7, 7, 7},
};

// Packs one row of pixels (`channels` samples each) at `depth` bits.
Bytes packRow(const std::vector<uint16_t>& samples, uint8_t depth) {
  Bytes out;
  if (depth == 16) {
    for (uint16_t v : samples) {
      out.push_back(static_cast<uint8_t>(v >> 8));
      out.push_back(static_cast<uint8_t>(v));
    }
    return out;
  }
  out.assign((samples.size() * depth + 7) / 8, 0);
  for (size_t i = 0; i < samples.size(); ++i) {
    const size_t bit = i * depth;
    out[bit / 8] |= static_cast<uint8_t>(samples[i] << (8 - depth - bit % 8));
  }
  return out;
}

TEST(PngPixels, InterlacedEqualsPlainForEverySizeUpTo8x8) {
  struct Kind {
    uint8_t colourType, depth, channels;
  } kinds[] = {{0, 1, 1}, {0, 2, 1}, {3, 4, 1}, {0, 8, 1}, {2, 8, 3}, {4, 16, 2}, {6, 16, 4}};
  std::mt19937 random(31);
  Bytes palette(16 * 3);
  for (uint8_t& b : palette) b = static_cast<uint8_t>(random());
  for (const Kind& kind : kinds) {
    const size_t stride = kind.depth < 8 ? 1 : kind.channels * kind.depth / 8;
    const std::vector<Bytes> extra =
        kind.colourType == 3 ? std::vector<Bytes>{chunk("PLTE", palette)} : std::vector<Bytes>{};
    for (uint32_t width = 1; width <= 8; ++width) {
      for (uint32_t height = 1; height <= 8; ++height) {
        SCOPED_TRACE(::testing::Message() << "type " << int(kind.colourType) << " depth "
                                          << int(kind.depth) << " " << width << "x" << height);
        std::vector<uint16_t> pixels(width * height * kind.channels);
        for (uint16_t& v : pixels) v = static_cast<uint16_t>(random() & ((1u << kind.depth) - 1));
        auto samplesOf = [&](uint32_t x, uint32_t y) {
          const auto at = pixels.begin() + (y * width + x) * kind.channels;
          return std::vector<uint16_t>(at, at + kind.channels);
        };
        Bytes plain;
        for (uint32_t y = 0; y < height; ++y) {
          std::vector<uint16_t> row;
          for (uint32_t x = 0; x < width; ++x) {
            const std::vector<uint16_t> s = samplesOf(x, y);
            row.insert(row.end(), s.begin(), s.end());
          }
          plain.push_back(0);
          append(plain, packRow(row, kind.depth));
        }
        // Each pass: its rows top to bottom, its pixels left to right, every
        // row with a random filter against the pass's previous row.
        Bytes interlaced;
        for (int pass = 1; pass <= 7; ++pass) {
          Bytes above;
          for (uint32_t y = 0; y < height; ++y) {
            std::vector<uint16_t> row;
            for (uint32_t x = 0; x < width; ++x) {
              if (kAdam7Tile[y % 8][x % 8] != pass) continue;
              const std::vector<uint16_t> s = samplesOf(x, y);
              row.insert(row.end(), s.begin(), s.end());
            }
            if (row.empty()) continue;
            const Bytes packed = packRow(row, kind.depth);
            const int type = static_cast<int>(random() % 5);
            Bytes filtered(packed.size());
            filterRow(type, packed.data(), above.empty() ? nullptr : above.data(), packed.size(),
                      stride, filtered.data());
            interlaced.push_back(static_cast<uint8_t>(type));
            append(interlaced, filtered);
            above = packed;
          }
        }
        const Bytes plainPng = image(width, height, kind.depth, kind.colourType, 0, plain, extra);
        const Bytes interlacedPng =
            image(width, height, kind.depth, kind.colourType, 1, interlaced, extra);
        for (int32_t target = 1; target <= 3; ++target) {
          Block a = load(plainPng, target);
          Block b = load(interlacedPng, target);
          ASSERT_NE(a, nullptr) << target;
          ASSERT_NE(b, nullptr) << target;
          EXPECT_EQ(rgbaRows(a.get(), target, width, height), rgbaRows(b.get(), target, width, height))
              << target;
        }
      }
    }
  }
}

TEST(PngPixels, TargetLayouts) {
#if defined(__GLIBC__)
  // Fresh blocks come filled with a non-zero byte, so padding left unwritten
  // shows. (AddressSanitizer fills new blocks on its own.)
  mallopt(M_PERTURB, 0x5A);
#endif
  for (uint32_t width = 1; width <= 9; ++width) {
    Block block = load(image(width, 2, 8, 0, 0, Bytes((width + 1) * 2, 0)), 2);
    ASSERT_NE(block, nullptr);
    const uint8_t* b = static_cast<uint8_t*>(block.get());
    EXPECT_EQ(readLittle32(b), 7u);
    EXPECT_EQ(readLittle32(b + 4), 4u);
    EXPECT_EQ(readLittle32(b + 8), width);
    EXPECT_EQ(readLittle32(b + 12), 2u);
    const uint32_t pitch = width <= 8 ? 32 : 64;
    EXPECT_EQ(readLittle32(b + 16), pitch) << width;
    for (int i = 20; i < 32; ++i) EXPECT_EQ(b[i], 0);
    for (uint32_t y = 0; y < 2; ++y) {
      for (uint32_t i = width * 4; i < pitch; ++i) EXPECT_EQ(b[32 + y * pitch + i], 0) << width;
    }
  }
#if defined(__GLIBC__)
  mallopt(M_PERTURB, 0);
#endif
  Block wide = load(image(640, 1, 8, 0, 0, Bytes(641, 0)), 1);
  ASSERT_NE(wide, nullptr);
  const uint8_t* w = static_cast<uint8_t*>(wide.get());
  EXPECT_EQ(w[0] | w[1] << 8, 640 * 8 + 4);
  EXPECT_EQ(w[2] | w[3] << 8, 1);

  // Target 3: top row stored last, bytes red, green, blue, alpha.
  const Bytes rows = {0, 16, 32, 48, 0, 1, 2, 3};
  Block bottomUp = load(image(1, 2, 8, 2, 0, rows), 3);
  ASSERT_NE(bottomUp, nullptr);
  const uint8_t* u = static_cast<uint8_t*>(bottomUp.get());
  EXPECT_EQ(Bytes(u, u + 8), (Bytes{1, 2, 3, 255, 16, 32, 48, 255}));
  Block topDown = load(image(1, 2, 8, 2, 0, rows), 1);
  ASSERT_NE(topDown, nullptr);
  const uint8_t* t = static_cast<uint8_t*>(topDown.get());
  EXPECT_EQ(Bytes(t + 4, t + 12), (Bytes{48, 32, 16, 255, 3, 2, 1, 255}));
}

}  // namespace
}  // namespace brindle
