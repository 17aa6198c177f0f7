// Building the benchmark images: gradients with noise, filtered per row the way
// libpng chooses by default (none for palette images, otherwise the filter
// with the smallest sum of absolute bytes), compressed at zlib's default level.
#include "bench/png/bench_png_images.h"

#include <dirent.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/png/png_decoder.h"
#include "tests/png/png_test_support.h"
#include "tests/png/png_test_writer.h"

namespace brindle {
namespace pngbench {

namespace {

using pngtest::Bytes;

// A linear congruential generator that wraps modulo 2^32. The fixed start makes the pictures
// identical from run to run.
struct Noise {
  uint32_t state = 12345;
  // A value in [-span, span].
  int next(int span) {
    // The upper 16 bits are used because the low bits of such a generator repeat after short
    // periods. The first step from 12345 leaves 1337 there, so a span of 3 gives 1337 % 7 - 3 =
    // -3.
    state = state * 1664525u + 1013904223u;
    return static_cast<int>((state >> 16) % static_cast<uint32_t>(2 * span + 1)) - span;
  }
};

// Noise can push a gradient past its ends; without the clamp, 0 - 3 would wrap to 253 and put a
// bright speck in a dark area.
uint8_t clampByte(int v) { return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v); }
uint16_t clampWord(int v) { return static_cast<uint16_t>(v < 0 ? 0 : v > 65535 ? 65535 : v); }

// channels must agree with the PNG colour type: 1 for grey (0) and palette (3), 3 for RGB (2), 4
// for RGBA (6).
struct Kind {
  const char* name;
  uint8_t colourType, depth, interlace;
  size_t channels;
};

// What the picture shows: smooth gradients with a little noise (photo-like),
// uniform noise, or flat rectangles with hard edges and fine lines (UI).
enum class Content { kPhoto, kNoise, kFlat };

const char* contentName(Content content) {
  switch (content) {
    case Content::kPhoto: return "photo";
    case Content::kNoise: return "noise";
    default: return "flat";
  }
}

// Samples of `content` for `kind`: every byte random, or flat panels whose
// colour follows the panel, with a darker one-pixel frame and text-like rows
// of dots.
Bytes makeOtherSamples(const Kind& kind, Content content, uint32_t width, uint32_t height) {
  Noise noise;
  const size_t bytes = static_cast<size_t>(width) * height * kind.channels * kind.depth / 8;
  Bytes out(bytes);
  if (content == Content::kNoise) {
    for (uint8_t& b : out) b = static_cast<uint8_t>(noise.next(127) + 127);
    return out;
  }
  const size_t stride = kind.channels * kind.depth / 8;
  for (uint32_t y = 0; y < height; ++y) {
    for (uint32_t x = 0; x < width; ++x) {
      const uint32_t panel = (x / 160) * 7 + (y / 90) * 13;
      const bool frame = x % 160 == 0 || y % 90 == 0;
      const bool text = (y % 90) >= 20 && (y % 90) < 70 && (y % 10) < 6 && ((x * 7 + y * 3) % 11) < 4 &&
                        (x % 160) > 10 && (x % 160) < 150;
      uint8_t* px = out.data() + (static_cast<size_t>(y) * width + x) * stride;
      for (size_t i = 0; i < stride; ++i) {
        const uint32_t c = i / (kind.depth / 8);
        uint32_t v = (panel * (37 + 53 * c) + 40) & 0xFF;
        if (frame) v /= 3;
        if (text) v = 255 - v;
        if (kind.colourType == 3) v = (panel * 5 + (frame ? 1 : 0) + (text ? 2 : 0)) & 0xFF;
        if (c == 3 || (kind.channels == 2 && c == 1)) v = 255;  // alpha opaque
        px[i] = static_cast<uint8_t>(v);
      }
    }
  }
  return out;
}

// Samples of a picture of `kind`, row after row, big-endian for 16 bits.
Bytes makeSamples(const Kind& kind, Content content, uint32_t width, uint32_t height) {
  if (content != Content::kPhoto) return makeOtherSamples(kind, content, width, height);
  Noise noise;
  const size_t bytesPerSample = kind.depth / 8;
  Bytes out;
  out.reserve(static_cast<size_t>(width) * height * kind.channels * bytesPerSample);
  for (uint32_t y = 0; y < height; ++y) {
    for (uint32_t x = 0; x < width; ++x) {
      const int gx = static_cast<int>(x * 255 / width), gy = static_cast<int>(y * 255 / height);
      const int gd = static_cast<int>((x + y) * 255 / (width + height));
      if (kind.colourType == 3) {
        out.push_back(clampByte(gx * 200 / 255 + gy * 55 / 255 + noise.next(2)));
        continue;
      }
      const int values[4] = {gx, gy, 64 + gd / 2, 255 - gx / 2};
      for (size_t c = 0; c < kind.channels; ++c) {
        const int base = kind.colourType == 0 ? gd : values[kind.channels == 2 && c == 1 ? 3 : c];
        if (kind.depth == 16) {
          const uint16_t v = clampWord(base * 257 + noise.next(c == 3 ? 64 : 700));
          out.push_back(static_cast<uint8_t>(v >> 8));
          out.push_back(static_cast<uint8_t>(v));
        } else {
          out.push_back(clampByte(base + noise.next(c == 3 ? 1 : 3)));
        }
      }
    }
  }
  return out;
}

// The filtered data of every pass (one pass without interlace), each row by
// `filter` (-1: the filter with the smallest sum of absolute bytes).
Bytes filterPasses(const Kind& kind, const Bytes& samples, uint32_t width, uint32_t height,
                   int filter) {
  const size_t stride = kind.channels * kind.depth / 8;
  if (!kind.interlace) return pngtest::filterImage(samples, width * stride, stride, filter);
  static const int kPasses[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                    {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
  Bytes out;
  for (const auto& p : kPasses) {
    if (width <= static_cast<uint32_t>(p[0]) || height <= static_cast<uint32_t>(p[1])) continue;
    Bytes pass;
    uint32_t columns = 0;
    for (uint32_t y = static_cast<uint32_t>(p[1]); y < height; y += static_cast<uint32_t>(p[3])) {
      columns = 0;
      for (uint32_t x = static_cast<uint32_t>(p[0]); x < width; x += static_cast<uint32_t>(p[2]), ++columns) {
        const uint8_t* px = samples.data() + (static_cast<size_t>(y) * width + x) * stride;
        pass.insert(pass.end(), px, px + stride);
      }
    }
    pngtest::append(out, pngtest::filterImage(pass, columns * stride, stride, filter));
  }
  return out;
}

// Palette rows take filter 0 and the others the smallest sum, as libpng
// chooses by default, unless `filter` names one for every row.
BenchImage makeImage(const Kind& kind, Content content, int level, uint32_t width, uint32_t height,
                     int filter = -2) {
  const Bytes samples = makeSamples(kind, content, width, height);
  if (filter == -2) filter = kind.colourType == 3 ? 0 : -1;
  const Bytes filtered = filterPasses(kind, samples, width, height, filter);
  std::vector<Bytes> extra;
  if (kind.colourType == 3) {
    Bytes palette;
    for (int i = 0; i < 256; ++i) {
      palette.push_back(static_cast<uint8_t>(i));
      palette.push_back(static_cast<uint8_t>(255 - i));
      palette.push_back(static_cast<uint8_t>(i * 7));
    }
    extra.push_back(pngtest::chunk("PLTE", palette));
  }
  BenchImage image;
  image.name = std::string(kind.name) + "/" + contentName(content) +
               (filter == 4 ? "-paeth" : "") + "/z" + std::to_string(level) +
               "/" + std::to_string(width) + "x" + std::to_string(height);
  image.idat = pngtest::compress(filtered, level);
  image.inflatedSize = filtered.size();
  image.pixels = static_cast<uint64_t>(width) * height;
  // IDAT split in 64 KiB chunks, as encoders usually write it.
  std::vector<Bytes> chunks{pngtest::chunk(
      "IHDR", pngtest::headerData(width, height, kind.depth, kind.colourType, kind.interlace))};
  for (const Bytes& e : extra) chunks.push_back(e);
  for (size_t at = 0; at < image.idat.size(); at += 65536) {
    const size_t end = std::min(image.idat.size(), at + 65536);
    chunks.push_back(pngtest::chunk("IDAT", Bytes(image.idat.begin() + static_cast<ptrdiff_t>(at),
                                                  image.idat.begin() + static_cast<ptrdiff_t>(end))));
  }
  chunks.push_back(pngtest::chunk("IEND", {}));
  image.png = pngtest::file(chunks);
  return image;
}

// The bytes are widened before shifting, since a top byte of 128 or more would overflow a signed
// int.
uint32_t bigEndian32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
         static_cast<uint32_t>(p[2]) << 8 | p[3];
}

}  // namespace

namespace {

const Kind kKinds[] = {{"rgb8", 2, 8, 0, 3},     {"rgba8", 6, 8, 0, 4},
                       {"palette8", 3, 8, 0, 1}, {"grey8", 0, 8, 0, 1},
                       {"rgba16", 6, 16, 0, 4},  {"rgba8-interlaced", 6, 8, 1, 4}};

// Every pixel size Paeth meets: 1 to 8 bytes.
const Kind kPaethKinds[] = {{"grey8", 0, 8, 0, 1},  {"grey-alpha8", 4, 8, 0, 2},
                            {"rgb8", 2, 8, 0, 3},   {"rgba8", 6, 8, 0, 4},
                            {"rgb16", 2, 16, 0, 3}, {"rgba16", 6, 16, 0, 4}};

}  // namespace

const std::vector<BenchImage>& paethImages() {
  static const std::vector<BenchImage> images = [] {
    std::vector<BenchImage> out;
    for (const Kind& kind : kPaethKinds) {
      for (uint32_t scale : {1u, 2u}) {
        out.push_back(makeImage(kind, Content::kPhoto, 6, 1920 * scale, 1080 * scale, 4));
      }
    }
    return out;
  }();
  return images;
}

const std::vector<BenchImage>& largeImages() {
  static const std::vector<BenchImage> images = [] {
    std::vector<BenchImage> out;
    for (const Kind& kind : kKinds) {
      // 1080p: every content at level 6, photo-like also at levels 1 and 9;
      // 4K: photo-like at level 6, interlaced (which leans hardest on
      // memory) also at levels 1 and 9.
      for (Content content : {Content::kPhoto, Content::kNoise, Content::kFlat}) {
        out.push_back(makeImage(kind, content, 6, 1920, 1080));
      }
      for (int level : {1, 9}) out.push_back(makeImage(kind, Content::kPhoto, level, 1920, 1080));
      out.push_back(makeImage(kind, Content::kPhoto, 6, 3840, 2160));
      if (kind.interlace) {
        for (int level : {1, 9}) out.push_back(makeImage(kind, Content::kPhoto, level, 3840, 2160));
      }
    }
    return out;
  }();
  return images;
}

const std::vector<BenchImage>& sizedImages() {
  static const std::vector<BenchImage> images = [] {
    std::vector<BenchImage> out;
    for (uint32_t side : {256u, 1024u}) out.push_back(makeImage(kKinds[1], Content::kPhoto, 6, side, side));
    return out;
  }();
  return images;
}

std::vector<BenchImage> suiteImages(const std::string& folder) {
    std::vector<BenchImage> out;
    std::vector<std::string> names;
    if (DIR* dir = opendir(folder.c_str())) {
      while (dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name.size() > 4 && name[0] != 'x' && name.compare(name.size() - 4, 4, ".png") == 0) {
          names.push_back(name);
        }
      }
      closedir(dir);
    }
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
      BenchImage image;
      image.name = name;
      if (!pngtest::readFile(folder + "/" + name, image.png)) continue;
      // Width and height from IHDR; IDAT joined for the inflate floor.
      const Bytes& b = image.png;
      image.pixels = static_cast<uint64_t>(bigEndian32(b.data() + 16)) * bigEndian32(b.data() + 20);
      for (size_t at = 8; at + 12 <= b.size();) {
        const uint32_t length = bigEndian32(b.data() + at);
        if (std::memcmp(b.data() + at + 4, "IDAT", 4) == 0) {
          image.idat.insert(image.idat.end(), b.begin() + static_cast<ptrdiff_t>(at + 8),
                            b.begin() + static_cast<ptrdiff_t>(at + 8 + length));
        }
        at += 12 + length;
      }
      PngDecoder decoder{};
      decoder.input = b.data();
      decoder.inputLength = static_cast<uint32_t>(b.size());
      readPng(decoder);
      image.inflatedSize = decoder.inflatedSize;
      releaseDecoder(decoder);
      out.push_back(std::move(image));
    }
    return out;
}

}  // namespace pngbench
}  // namespace brindle
