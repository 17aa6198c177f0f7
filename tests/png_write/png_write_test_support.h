// Shared helpers of the PNG writer tests: images on hand-made buffers (with
// garbage in the row padding), random pictures of each layout, reading a
// written PNG back chunk by chunk, and the files a folder holds.
#pragma once

#include <dirent.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "engine/image/image.h"
#include "engine/image/save.h"
#include "platform/pixel_buffer.h"

namespace brindle {
namespace pngwritetest {

using Bytes = std::vector<uint8_t>;

// An Image over a std::malloc'd buffer (what destroyPixelBuffer frees), rows
// `pitch` bytes apart, padding filled with 0xA5 so a writer that read it
// would show. Needs no screen.
inline void makeImage(Image& image, int32_t width, int32_t height, int32_t pitch,
                      const std::vector<uint32_t>& pixels) {
  auto* buffer = static_cast<PixelBuffer*>(
      std::malloc(sizeof(PixelBuffer) + static_cast<size_t>(pitch) * height));
  std::memset(buffer, 0, sizeof(PixelBuffer));
  buffer->type = kPixelBufferType;
  buffer->bytesPerPixel = 4;
  buffer->width = width;
  buffer->height = height;
  buffer->pitch = pitch;
  std::memset(buffer->rows(), 0xA5, static_cast<size_t>(pitch) * height);
  for (int32_t y = 0; y < height; ++y)
    std::memcpy(buffer->row(y), pixels.data() + static_cast<size_t>(y) * width,
                static_cast<size_t>(width) * 4);
  attachBuffer(image, buffer);
}

// Kinds of random picture, named after the layout the writer must choose.
enum class Shape { Palette1, Palette2, Palette4, Palette8, Grey, GreyAlpha, Rgb, Rgba };

inline const char* shapeName(Shape shape) {
  static const char* const kNames[] = {"palette1", "palette2", "palette4", "palette8",
                                       "grey",     "greyAlpha", "rgb",     "rgba"};
  return kNames[static_cast<int>(shape)];
}

// Random pixels of `shape`. Palette shapes use exactly 2, 4, 16 or 256
// distinct values when the picture is big enough (with translucent and
// alpha-0 entries of varied colour); the others have more than 256 distinct
// values (a 1 x 1 or tiny picture cannot, and is left to the palette).
inline std::vector<uint32_t> randomPixels(Shape shape, int32_t width, int32_t height,
                                          uint32_t seed) {
  std::mt19937 random(seed);
  const size_t count = static_cast<size_t>(width) * height;
  std::vector<uint32_t> pixels(count);
  auto smooth = [&](size_t i, uint32_t channel) {
    // Gradients with noise, so every filter type gets chosen somewhere.
    const uint32_t x = static_cast<uint32_t>(i % width), y = static_cast<uint32_t>(i / width);
    return (x * (channel + 3) + y * (7 - channel) + (random() % 9)) & 0xFF;
  };
  const int paletteSizes[] = {2, 4, 16, 256};
  std::vector<uint32_t> palette;
  if (static_cast<int>(shape) <= static_cast<int>(Shape::Palette8)) {
    const int entries = paletteSizes[static_cast<int>(shape)];
    for (int i = 0; i < entries; ++i) {
      uint32_t alpha = 255;
      if (i % 3 == 1) alpha = random() & 0xFF;
      if (i % 5 == 2) alpha = 0;
      palette.push_back(alpha << 24 | (static_cast<uint32_t>(random()) & 0xFFFFFF));
    }
    for (size_t i = 0; i < count; ++i)
      pixels[i] = i < palette.size() ? palette[i] : palette[random() % palette.size()];
    return pixels;
  }
  for (size_t i = 0; i < count; ++i) {
    const uint32_t r = smooth(i, 0), g = smooth(i, 1), b = smooth(i, 2);
    uint32_t a = 255;
    if (shape == Shape::GreyAlpha || shape == Shape::Rgba) a = (random() % 4 == 0) ? 0 : smooth(i, 3);
    if (shape == Shape::Grey || shape == Shape::GreyAlpha)
      pixels[i] = a << 24 | r << 16 | r << 8 | r;
    else
      pixels[i] = a << 24 | r << 16 | g << 8 | b;
  }
  return pixels;
}

struct Chunk {
  std::string type;
  Bytes data;
};

inline uint32_t bigEndian32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
         static_cast<uint32_t>(p[2]) << 8 | p[3];
}

// The chunks of a PNG, checking the signature, every length and every CRC;
// empty when anything is wrong.
inline std::vector<Chunk> readChunks(const uint8_t* bytes, size_t size) {
  static const uint8_t kSignature[8] = {137, 80, 78, 71, 13, 10, 26, 10};
  std::vector<Chunk> chunks;
  if (size < 8 || std::memcmp(bytes, kSignature, 8) != 0) return {};
  size_t at = 8;
  while (at < size) {
    if (size - at < 12) return {};
    const uint32_t length = bigEndian32(bytes + at);
    if (length > size - at - 12) return {};
    const uint32_t crc = static_cast<uint32_t>(crc32(0, bytes + at + 4, length + 4));
    if (crc != bigEndian32(bytes + at + 8 + length)) return {};
    chunks.push_back({std::string(reinterpret_cast<const char*>(bytes + at + 4), 4),
                      Bytes(bytes + at + 8, bytes + at + 8 + length)});
    at += 12 + length;
  }
  return chunks;
}

// The joined IDAT data inflated: rows with their filter-type bytes.
inline Bytes inflateImageData(const std::vector<Chunk>& chunks) {
  Bytes joined;
  for (const Chunk& c : chunks)
    if (c.type == "IDAT") joined.insert(joined.end(), c.data.begin(), c.data.end());
  Bytes out;
  z_stream stream{};
  if (inflateInit(&stream) != Z_OK) return {};
  stream.next_in = joined.data();
  stream.avail_in = static_cast<uInt>(joined.size());
  uint8_t buffer[65536];
  int result;
  do {
    stream.next_out = buffer;
    stream.avail_out = sizeof buffer;
    result = inflate(&stream, Z_NO_FLUSH);
    out.insert(out.end(), buffer, buffer + (sizeof buffer - stream.avail_out));
  } while (result == Z_OK);
  inflateEnd(&stream);
  return result == Z_STREAM_END ? out : Bytes{};
}

// The names in `folder` but "." and "..", sorted.
inline std::vector<std::string> listFolder(const std::string& folder) {
  std::vector<std::string> names;
  if (DIR* dir = opendir(folder.c_str())) {
    while (dirent* entry = readdir(dir)) {
      const std::string name = entry->d_name;
      if (name != "." && name != "..") names.push_back(name);
    }
    closedir(dir);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// The image encoded in memory at level 6; empty when that fails.
inline Bytes memoryPng(const Image& image) {
  uint8_t* bytes = nullptr;
  size_t size = 0;
  if (!savePngMemory(image, 6, bytes, size)) return {};
  Bytes out(bytes, bytes + size);
  releasePngMemory(bytes);
  return out;
}

}  // namespace pngwritetest
}  // namespace brindle
