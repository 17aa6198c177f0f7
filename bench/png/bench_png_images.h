// The images a PNG decode is measured on: the conformance suite's valid files
// and large generated pictures of each kind, encoded once per run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace brindle {
namespace pngbench {

struct BenchImage {
  std::string name;
  std::vector<uint8_t> png;   // the whole file
  std::vector<uint8_t> idat;  // its joined image data, one zlib stream
  size_t inflatedSize;        // size of that stream decompressed
  uint64_t pixels;
};

// Valid suite files (empty when the suite is absent).
const std::vector<BenchImage>& suiteImages();
// Large images: RGB8, RGBA8, palette8, grey8, RGBA16 and interlaced RGBA8 at
// 1920 x 1080 and 3840 x 2160.
const std::vector<BenchImage>& largeImages();

}  // namespace pngbench
}  // namespace brindle
