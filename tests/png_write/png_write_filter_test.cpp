// The writer's filters: every vector kernel against the plain rule (each
// predictor over every neighbour triple, the choice over random and extreme
// rows), and the filters a written PNG carries against an independent
// reference of the rule (adaptive for true-colour and grey at levels 1 to 9,
// none for palette images and at level 0).
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "engine/image/save.h"
#include "engine/png/png_write_filter.h"
#include "tests/png/png_test_writer.h"
#include "tests/png_write/png_write_test_support.h"

namespace brindle {
namespace {

using pngwritetest::Bytes;

struct Kernel {
  const char* name;
  FilterChooser choose;
  FilterApplier apply;
};

std::vector<Kernel> vectorKernels() {
  std::vector<Kernel> kernels;
  if (chooseFilterSse2) kernels.push_back({"sse2", chooseFilterSse2, applyFilterSse2});
  if (chooseFilterAvx2 && bestFilterChooser() == chooseFilterAvx2)
    kernels.push_back({"avx2", chooseFilterAvx2, applyFilterAvx2});
  return kernels;
}

// A row with the zero padding the kernels rely on before it.
struct PaddedRow {
  explicit PaddedRow(size_t length) : storage(kFilterRowPadding + length + 1, 0) {}
  uint8_t* data() { return storage.data() + kFilterRowPadding; }
  std::vector<uint8_t> storage;
};

TEST(PngWriteFilter, EveryPredictorMatchesThePlainRuleForEveryNeighbourTriple) {
  const std::vector<Kernel> kernels = vectorKernels();
  if (kernels.empty()) GTEST_SKIP() << "no vector kernel on this processor";
  // Stride 32 over 64 bytes: bytes 32..63 take left a = row[i - 32], above
  // b = above[i], upper-left c = above[i - 32], all set independently, so
  // each call covers 32 triples (and bytes 0..31 the triples with a = c = 0).
  constexpr size_t kLength = 64, kStride = 32;
  PaddedRow row(kLength), above(kLength);
  std::vector<uint8_t> expected(kLength), seen(kLength);
  for (const Kernel& kernel : kernels) {
    SCOPED_TRACE(kernel.name);
    for (int32_t type = 0; type <= 4; ++type) {
      // Types 0 to 3 do not look at c: every (a, b) pair is enough for them.
      const uint32_t triples = type == 4 ? 1u << 24 : 1u << 16;
      uint32_t mismatches = 0;
      for (uint32_t first = 0; first < triples; first += 32) {
        for (size_t j = 0; j < 32; ++j) {
          const uint32_t t = first + static_cast<uint32_t>(j);
          row.data()[j] = static_cast<uint8_t>(t);              // a
          above.data()[32 + j] = static_cast<uint8_t>(t >> 8);  // b
          above.data()[j] = static_cast<uint8_t>(t >> 16);      // c
          row.data()[32 + j] = static_cast<uint8_t>(t * 7 + 3);  // x
        }
        applyFilterReference(type, row.data(), above.data(), kLength, kStride, expected.data());
        kernel.apply(type, row.data(), above.data(), kLength, kStride, seen.data());
        if (expected != seen) ++mismatches;
      }
      EXPECT_EQ(mismatches, 0u) << "filter type " << type;
    }
  }
}

// Rows that stress the choice: uniform noise, small steps (where the
// predictors compete closely and ties happen), and the extreme bytes 0,
// 127, 128 and 255 whose signed magnitudes are the edge cases.
void fillRow(uint8_t* row, size_t length, int kind, std::mt19937& random) {
  static const uint8_t kExtremes[] = {0, 1, 127, 128, 129, 255};
  uint8_t walk = static_cast<uint8_t>(random());
  for (size_t i = 0; i < length; ++i) {
    switch (kind) {
      case 0: row[i] = static_cast<uint8_t>(random()); break;
      case 1: walk = static_cast<uint8_t>(walk + random() % 5 - 2); row[i] = walk; break;
      case 2: row[i] = kExtremes[random() % 6]; break;
      default: row[i] = static_cast<uint8_t>(i / 7); break;
    }
  }
}

TEST(PngWriteFilter, KernelsChooseTheSameFilterAndBytesAsThePlainRule) {
  const std::vector<Kernel> kernels = vectorKernels();
  if (kernels.empty()) GTEST_SKIP() << "no vector kernel on this processor";
  std::mt19937 random(2024);
  std::vector<size_t> lengths;
  for (size_t n = 0; n <= 130; ++n) lengths.push_back(n);
  lengths.insert(lengths.end(), {255, 256, 257, 1023, 4096 + 3, 7680});
  int32_t chosen[5] = {0, 0, 0, 0, 0};
  for (const Kernel& kernel : kernels) {
    SCOPED_TRACE(kernel.name);
    for (size_t length : lengths) {
      for (int32_t stride = 1; stride <= 4; ++stride) {
        for (int kind = 0; kind < 4 * 4; ++kind) {
          PaddedRow row(length), above(length);
          fillRow(row.data(), length, kind % 4, random);
          const bool firstRow = kind / 4 == 0;  // the first row of an image: zeros above
          if (!firstRow) fillRow(above.data(), length, kind / 4 - 1, random);
          std::vector<uint8_t> expected(length + 1), seen(length + 1);
          const int32_t want = chooseFilterReference(row.data(), firstRow ? nullptr : above.data(),
                                                     length, stride, expected.data());
          const int32_t got = kernel.choose(row.data(), above.data(), length, stride, seen.data());
          ASSERT_EQ(got, want) << "length " << length << " stride " << stride << " kind " << kind;
          ASSERT_EQ(seen, expected) << "length " << length << " stride " << stride;
          ++chosen[want];
        }
      }
    }
  }
  // The rows drove every filter type to be chosen, or the test proves little.
  for (int32_t type = 0; type < 5; ++type) EXPECT_GT(chosen[type], 0) << "type " << type;
}

TEST(PngWriteFilter, TiesGoToTheLowestType) {
  // A zero row under a zero row: every filter sums to 0.
  PaddedRow row(40), above(40);
  std::vector<uint8_t> out(40);
  EXPECT_EQ(chooseFilterReference(row.data(), above.data(), 40, 4, out.data()), 0);
  EXPECT_EQ(bestFilterChooser()(row.data(), above.data(), 40, 4, out.data()), 0);
  // A constant row under itself: Up and Paeth both give all zeros; Up is 2.
  for (size_t i = 0; i < 40; ++i) row.data()[i] = above.data()[i] = 200;
  EXPECT_EQ(chooseFilterReference(row.data(), above.data(), 40, 4, out.data()), 2);
  EXPECT_EQ(bestFilterChooser()(row.data(), above.data(), 40, 4, out.data()), 2);
}

// The samples of `pixels` in the layout the writer chose (no palette).
Bytes samplesOf(const std::vector<uint32_t>& pixels, uint8_t colourType) {
  Bytes out;
  for (uint32_t v : pixels) {
    const uint8_t r = static_cast<uint8_t>(v >> 16), g = static_cast<uint8_t>(v >> 8),
                  b = static_cast<uint8_t>(v), a = static_cast<uint8_t>(v >> 24);
    switch (colourType) {
      case 0: out.push_back(r); break;
      case 4: out.insert(out.end(), {r, a}); break;
      case 2: out.insert(out.end(), {r, g, b}); break;
      default: out.insert(out.end(), {r, g, b, a}); break;
    }
  }
  return out;
}

TEST(PngWriteFilter, WrittenRowsCarryTheAdaptiveChoiceOrNoFilter) {
  using pngwritetest::Shape;
  const Shape shapes[] = {Shape::Grey, Shape::GreyAlpha, Shape::Rgb, Shape::Rgba, Shape::Palette8,
                          Shape::Palette1};
  for (Shape shape : shapes) {
    for (int32_t level : {0, 1, 6, 9, -1}) {
      SCOPED_TRACE(std::string(pngwritetest::shapeName(shape)) + " level " + std::to_string(level));
      const int32_t width = 67, height = 23;
      const std::vector<uint32_t> pixels = pngwritetest::randomPixels(shape, width, height, 9);
      Image image;
      pngwritetest::makeImage(image, width, height, width * 4 + 12, pixels);
      uint8_t* bytes = nullptr;
      size_t size = 0;
      ASSERT_TRUE(savePngMemory(image, level, bytes, size));
      const auto chunks = pngwritetest::readChunks(bytes, size);
      releasePngMemory(bytes);
      ASSERT_FALSE(chunks.empty());
      const uint8_t colourType = chunks[0].data[9];
      const Bytes filtered = pngwritetest::inflateImageData(chunks);
      if (colourType == 3) {
        // Palette: filter 0 on every row.
        const size_t rowBytes = filtered.size() / height;
        for (int32_t y = 0; y < height; ++y) EXPECT_EQ(filtered[y * rowBytes], 0) << "row " << y;
        continue;
      }
      const Bytes samples = samplesOf(pixels, colourType);
      const size_t stride = samples.size() / pixels.size();
      EXPECT_EQ(filtered, pngtest::filterImage(samples, width * stride, stride, level == 0 ? 0 : -1));
    }
  }
}

}  // namespace
}  // namespace brindle
