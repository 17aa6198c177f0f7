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

// The valid suite files in `folder` (empty when there are none).
std::vector<BenchImage> suiteImages(const std::string& folder);
// Large images of RGB8, RGBA8, palette8, grey8, RGBA16 and interlaced RGBA8:
// at 1920 x 1080 photo-like, noise and flat UI content at zlib level 6 and
// photo-like at levels 1 and 9; at 3840 x 2160 photo-like at level 6, and
// interlaced also at levels 1 and 9.
const std::vector<BenchImage>& largeImages();
// Photo-like pictures with every row Paeth-filtered, as common encoders
// write photographs: pixels of 1, 2, 3, 4, 6 and 8 bytes (grey8, grey-alpha8,
// rgb8, rgba8, rgb16, rgba16) at 1920 x 1080 and 3840 x 2160, level 6.
const std::vector<BenchImage>& paethImages();
// Photo-like RGBA8 at 256 x 256 and 1024 x 1024, level 6.
const std::vector<BenchImage>& sizedImages();

}  // namespace pngbench
}  // namespace brindle
