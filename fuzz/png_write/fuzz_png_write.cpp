// Fuzz target: the first four bytes choose the width, the zlib level, the
// row padding and how the rest becomes pixels (raw words, greys, or a few
// colours so that every palette depth is reached); the picture must encode
// and read back through this engine's reader to exactly the same pixels.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/png/png.h"
#include "engine/png/png_write.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 5) return 0;
  const int32_t width = 1 + data[0] % 48;
  const int32_t level = data[1] % 11 - 1;
  const int32_t pitch = width * 4 + 4 * (data[2] % 4);
  const uint8_t mode = data[3];
  data += 4;
  size -= 4;

  std::vector<uint32_t> pixels;
  if (mode % 3 == 0) {
    for (size_t i = 0; i + 4 <= size; i += 4) {
      uint32_t v;
      std::memcpy(&v, data + i, 4);
      pixels.push_back(v);
    }
  } else if (mode % 3 == 1) {
    // Grey, alpha from the next byte.
    for (size_t i = 0; i + 2 <= size; i += 2)
      pixels.push_back(static_cast<uint32_t>(data[i + 1]) << 24 | 0x010101u * data[i]);
  } else {
    // One byte per pixel, folded onto a few colours.
    const uint32_t colours = 1 + (mode >> 2) % 20;
    for (size_t i = 0; i < size; ++i)
      pixels.push_back(0x9E3779B1u * (data[i] % colours + 1) ^ ((mode & 0x80) ? 0 : 0xFF000000u));
  }
  const int32_t height = static_cast<int32_t>(pixels.size() / static_cast<size_t>(width));
  if (height < 1 || height > 4096) return 0;

  std::vector<uint8_t> rows(static_cast<size_t>(pitch) * height, 0xA5);
  for (int32_t y = 0; y < height; ++y)
    std::memcpy(rows.data() + static_cast<size_t>(y) * pitch, pixels.data() + static_cast<size_t>(y) * width,
                static_cast<size_t>(width) * 4);
  uint8_t* png = nullptr;
  size_t length = 0;
  if (!brindle::encodePng(rows.data(), width, height, pitch, level, png, length)) std::abort();
  auto* decoded = static_cast<uint8_t*>(
      brindle::loadPngMemory(png, static_cast<int32_t>(length), brindle::kPngShortHeader));
  std::free(png);
  if (!decoded) std::abort();
  if (std::memcmp(decoded + 4, pixels.data(), static_cast<size_t>(width) * height * 4) != 0) std::abort();
  std::free(decoded);
  return 0;
}
