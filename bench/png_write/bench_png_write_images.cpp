// Building the encoder benchmark's pictures: smooth photo-like fields with a
// little noise per layout, banded palette pictures, and the demo's pictures
// read through this engine's reader.
#include "bench/png_write/bench_png_write_images.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/png/png.h"
#include "engine/png/png_write_layout.h"

namespace brindle {
namespace pngwritebench {

namespace {

// Makes the pictures once, on first use, and keeps them for the rest of the run. Pixels come
// first, either computed from waves and seeded noise or decoded from a demo file. The layout,
// packed samples, palette and expanded samples are then all derived from those pixels, so every
// encoder gets the same picture. The noise restarts from the same seed for each picture, which
// makes the generated ones identical from run to run.
struct Noise {
  uint32_t state = 12345;
  // Gives a value from -span to span: for span 3 the remainder by 7 is 0 to 6, then 3 is taken
  // off. The upper bits are used because the low bits of such a generator repeat quickly.
  int next(int span) {
    state = state * 1664525u + 1013904223u;
    return static_cast<int>((state >> 16) % static_cast<uint32_t>(2 * span + 1)) - span;
  }
};

// Limits before converting, since casting a negative double to unsigned is undefined. Fractions
// are dropped, so 254.9 gives 254.
uint32_t clampByte(double v) { return v < 0 ? 0u : v > 255 ? 255u : static_cast<uint32_t>(v); }

// What the pixels are shaped to suit; the layout itself is chosen later from the pixels alone.
enum class Kind { Rgb, Rgba, GreyAlpha, Palette8, Palette4, Palette1 };

// A smooth field in [0, 255]: a few waves, like light across a scene.
double field(int32_t x, int32_t y, int channel) {
  const double fx = x / 1920.0, fy = y / 1080.0;
  // The amplitudes add up to 125, so values stay between 3 and 253 before noise. The channel only
  // shifts the phases, which keeps the channels related but not equal.
  return 128 + 60 * std::sin(6.0 * fx + channel) + 40 * std::cos(9.0 * fy - 2 * channel) +
         25 * std::sin(17.0 * (fx + fy) + channel * 0.5);
}

std::vector<uint32_t> makePixels(Kind kind, int32_t width, int32_t height) {
  Noise noise;
  std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      uint32_t& p = pixels[static_cast<size_t>(y) * width + x];
      const uint32_t r = clampByte(field(x, y, 0) + noise.next(3));
      const uint32_t g = clampByte(field(x, y, 1) + noise.next(3));
      const uint32_t b = clampByte(field(x, y, 2) + noise.next(3));
      // Stretched so that it can pass both ends: 3 gives -26.4, clamped to 0, and 253 gives 273.6,
      // clamped to 255.
      const uint32_t a = clampByte(field(x, y, 3) * 1.2 - 30);
      switch (kind) {
        case Kind::Rgb: p = 0xFF000000u | r << 16 | g << 8 | b; break;
        case Kind::Rgba: p = a << 24 | r << 16 | g << 8 | b; break;
        // The multiplication copies one byte into all three colours: 0x40 becomes 0x404040.
        case Kind::GreyAlpha: p = a << 24 | r * 0x010101u; break;
        case Kind::Palette8: {
          // Posterised into 200 levels of one ramp, some translucent.
          const uint32_t level = static_cast<uint32_t>(r * 199 / 255);
          const uint32_t alpha = level < 40 ? 128 : 255;
          // Level 100 gives 0x64C92C: red 100, green 200 plus a carry from blue's 300. Each level
          // has its own colour, so there are at most 200, which fits a 256-entry palette.
          p = alpha << 24 | (level * 0x010203u & 0xFFFFFF);
          break;
        }
        // Two bits each of red and green, with blue at 0, make at most 16 colours, enough for
        // 4-bit indices.
        case Kind::Palette4: p = 0xFF000000u | (r >> 6) * 0x400000u | (g >> 6) * 0x4000u; break;
        case Kind::Palette1: p = ((x / 24 + y / 24) % 2) ? 0xFFFFFFFFu : 0xFF202020u; break;
      }
    }
  }
  return pixels;
}

// Needs the pixels and both dimensions set, and an image not described before, because the palette
// and expanded samples are appended.
void describe(WriteImage& image) {
  PngLayout* layout = static_cast<PngLayout*>(std::malloc(sizeof(PngLayout)));
  const auto* rows = reinterpret_cast<const uint8_t*>(image.pixels.data());
  choosePngLayout(*layout, rows, image.width, image.height, image.width * 4);
  image.colourType = layout->colourType;
  image.bitDepth = layout->bitDepth;
  image.rowBytes = layoutRowBytes(*layout, image.width);
  image.samples.resize(image.rowBytes * image.height);
  for (int32_t y = 0; y < image.height; ++y)
    packRow(*layout, rows + static_cast<size_t>(y) * image.width * 4, image.width,
            image.samples.data() + y * image.rowBytes);
  for (int32_t i = 0; i < layout->paletteCount; ++i) {
    const uint32_t v = layout->palette[i];
    image.palette.insert(image.palette.end(), {static_cast<uint8_t>(v >> 16),
                                               static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)});
    // Alphas are kept only for the leading translucent entries; PNG treats palette entries past
    // the end of tRNS as opaque.
    if (i < layout->translucentCount) image.paletteAlpha.push_back(static_cast<uint8_t>(v >> 24));
  }
  std::free(layout);
  bool grey = true, opaque = true;
  for (uint32_t v : image.pixels) {
    grey = grey && ((v >> 16) & 0xFF) == (v & 0xFF) && ((v >> 8) & 0xFF) == (v & 0xFF);
    opaque = opaque && (v >> 24) == 255;
  }
  // Opaque grey pictures also go out as RGB: the black-and-white style checkerboard gets 3
  // channels, not 2.
  image.channels = grey && !opaque ? 2 : opaque ? 3 : 4;
  for (uint32_t v : image.pixels) {
    const uint8_t r = static_cast<uint8_t>(v >> 16), g = static_cast<uint8_t>(v >> 8),
                  b = static_cast<uint8_t>(v), a = static_cast<uint8_t>(v >> 24);
    if (image.channels == 2) image.expanded.insert(image.expanded.end(), {r, a});
    else if (image.channels == 3) image.expanded.insert(image.expanded.end(), {r, g, b});
    else image.expanded.insert(image.expanded.end(), {r, g, b, a});
  }
}

WriteImage generated(const char* name, Kind kind) {
  WriteImage image;
  image.name = name;
  image.width = 1920;
  image.height = 1080;
  image.pixels = makePixels(kind, image.width, image.height);
  describe(image);
  return image;
}

// A demo picture decoded by this engine; false when it cannot be read.
bool demoPicture(const char* name, WriteImage& image) {
  const std::string path = std::string(BRINDLE_SOURCE_DIR) + "/demo/images/" + name;
  auto* block = static_cast<uint8_t*>(loadPngFile(path.c_str(), kPngShortHeader));
  if (!block) return false;
  image.name = std::string("demo-") + name;
  // The header's first 16-bit little-endian word holds the width above three other bits: bytes 00
  // 14 are 0x1400, and shifted right by 3 that is 640.
  image.width = (block[0] | block[1] << 8) >> 3;
  image.height = block[2] | block[3] << 8;
  image.pixels.resize(static_cast<size_t>(image.width) * image.height);
  // The pixels follow the 4-byte header without row padding, so one copy takes them all.
  std::memcpy(image.pixels.data(), block + 4, image.pixels.size() * 4);
  std::free(block);
  describe(image);
  return true;
}

}  // namespace

// Callers may keep pointers to the elements, as the benchmark registration does, because the
// vector doesn't change once built.
const std::vector<WriteImage>& writeImages() {
  static const std::vector<WriteImage> images = [] {
    std::vector<WriteImage> out;
    out.push_back(generated("rgb", Kind::Rgb));
    out.push_back(generated("rgba", Kind::Rgba));
    out.push_back(generated("greyAlpha", Kind::GreyAlpha));
    out.push_back(generated("palette8", Kind::Palette8));
    out.push_back(generated("palette4", Kind::Palette4));
    out.push_back(generated("palette1", Kind::Palette1));
    for (const char* name : {"background.png", "ball.png", "cursor.png"}) {
      WriteImage image;
      // An unreadable demo file is left out and the run goes on. Each name starts from a fresh
      // image.
      if (demoPicture(name, image)) out.push_back(std::move(image));
    }
    return out;
  }();
  return images;
}

}  // namespace pngwritebench
}  // namespace brindle
