// A tiny PNG writer for test fixtures, on zlib's compress and crc32.
#include "png_writer.h"

#include <zlib.h>

#include <cstdio>
#include <cstdlib>

#include <unistd.h>

namespace brindle {

namespace {

// Builds a PNG in memory and can save such bytes to a temporary file for tests to load. The
// encoder writes the signature, then a header chunk, one compressed data chunk and an empty end
// chunk. Each chunk goes through one helper that adds its length and checksum, and multi-byte
// numbers are written highest byte first, so a width of 100 becomes 00 00 00 64.
void putWord(std::vector<uint8_t>& out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

void putChunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
  putWord(out, static_cast<uint32_t>(data.size()));
  // The checksum covers the type and the data but not the length, so its start is marked after the
  // length is written.
  const size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  const uLong crc = crc32(0L, out.data() + start, static_cast<uInt>(out.size() - start));
  putWord(out, static_cast<uint32_t>(crc));
}

}  // namespace

std::vector<uint8_t> encodePngRgba(int32_t width, int32_t height,
                                   const std::vector<uint32_t>& pixels) {
  std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> header;
  putWord(header, static_cast<uint32_t>(width));
  putWord(header, static_cast<uint32_t>(height));
  header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, no interlace
  putChunk(out, "IHDR", header);

  std::vector<uint8_t> raw;
  for (int32_t y = 0; y < height; ++y) {
    // Every row starts with its filter byte, so a row takes 4 * width + 1 bytes before
    // compression.
    raw.push_back(0);  // filter: none
    for (int32_t x = 0; x < width; ++x) {
      const uint32_t p = pixels[static_cast<size_t>(y) * width + x];
      // The word is alpha first but PNG wants red, green, blue, alpha: 0x4C00020A is stored as 00
      // 02 0A 4C.
      raw.insert(raw.end(), {static_cast<uint8_t>(p >> 16), static_cast<uint8_t>(p >> 8),
                             static_cast<uint8_t>(p), static_cast<uint8_t>(p >> 24)});
    }
  }
  // compress reads this as the room available and overwrites it with the bytes used, hence the
  // resize afterwards.
  uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
  std::vector<uint8_t> packed(packedSize);
  compress(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()));
  packed.resize(packedSize);
  putChunk(out, "IDAT", packed);
  putChunk(out, "IEND", {});
  return out;
}

std::string writeTempFile(const std::string& name, const std::vector<uint8_t>& bytes) {
  // An unset or empty TMPDIR falls back to /tmp.
  const char* folder = std::getenv("TMPDIR");
  std::string path = std::string(folder && *folder ? folder : "/tmp") + "/brindle_" + std::to_string(getpid()) + "_" + name;
  if (FILE* file = std::fopen(path.c_str(), "wb")) {
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
  }
  return path;
}

}  // namespace brindle
