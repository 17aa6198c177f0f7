// A tiny PNG writer for building test and benchmark images: chunks with their
// CRCs, IHDR, zlib-compressed IDAT, and a filter chooser like libpng's.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace brindle {
namespace pngtest {

using Bytes = std::vector<uint8_t>;

inline void appendBigEndian32(Bytes& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v >> 24));
  out.push_back(static_cast<uint8_t>(v >> 16));
  out.push_back(static_cast<uint8_t>(v >> 8));
  out.push_back(static_cast<uint8_t>(v));
}

inline Bytes signature() { return {137, 80, 78, 71, 13, 10, 26, 10}; }

// One framed chunk; `crcFlip` spoils the stored CRC.
inline Bytes chunk(const std::string& type, const Bytes& data, uint32_t crcFlip = 0) {
  Bytes out;
  appendBigEndian32(out, static_cast<uint32_t>(data.size()));
  out.insert(out.end(), type.begin(), type.begin() + 4);
  out.insert(out.end(), data.begin(), data.end());
  uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(type.data()), 4);
  // crc32 with a null buffer restarts at 0, so an empty chunk skips the call.
  if (!data.empty()) crc = crc32(crc, data.data(), static_cast<uInt>(data.size()));
  appendBigEndian32(out, static_cast<uint32_t>(crc) ^ crcFlip);
  return out;
}

inline Bytes headerData(uint32_t width, uint32_t height, uint8_t depth, uint8_t colourType,
                        uint8_t interlace = 0, uint8_t compression = 0, uint8_t filter = 0) {
  Bytes d;
  appendBigEndian32(d, width);
  appendBigEndian32(d, height);
  d.push_back(depth);
  d.push_back(colourType);
  d.push_back(compression);
  d.push_back(filter);
  d.push_back(interlace);
  return d;
}

inline Bytes compress(const Bytes& raw, int level = Z_DEFAULT_COMPRESSION) {
  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  Bytes out(size);
  if (compress2(out.data(), &size, raw.data(), static_cast<uLong>(raw.size()), level) != Z_OK) {
    std::abort();
  }
  out.resize(size);
  return out;
}

inline void append(Bytes& out, const Bytes& more) { out.insert(out.end(), more.begin(), more.end()); }

// Signature + the given chunks in order.
inline Bytes file(const std::vector<Bytes>& chunks) {
  Bytes out = signature();
  for (const Bytes& c : chunks) append(out, c);
  return out;
}

// A whole PNG: IHDR, `before` chunks, one IDAT of `filtered` (rows with their
// filter bytes), IEND.
inline Bytes image(uint32_t width, uint32_t height, uint8_t depth, uint8_t colourType,
                   uint8_t interlace, const Bytes& filtered, const std::vector<Bytes>& before = {}) {
  std::vector<Bytes> chunks{chunk("IHDR", headerData(width, height, depth, colourType, interlace))};
  for (const Bytes& c : before) chunks.push_back(c);
  chunks.push_back(chunk("IDAT", compress(filtered)));
  chunks.push_back(chunk("IEND", {}));
  return file(chunks);
}

// Rows of `rowBytes` data bytes each, filter type 0 before every row.
inline Bytes unfilteredRows(const Bytes& samples, size_t rowBytes) {
  Bytes out;
  for (size_t at = 0; at < samples.size(); at += rowBytes) {
    out.push_back(0);
    out.insert(out.end(), samples.begin() + static_cast<ptrdiff_t>(at),
               samples.begin() + static_cast<ptrdiff_t>(at + rowBytes));
  }
  return out;
}

inline uint8_t paeth(int a, int b, int c) {
  const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  if (pa <= pb && pa <= pc) return static_cast<uint8_t>(a);
  return static_cast<uint8_t>(pb <= pc ? b : c);
}

// Filters one row with `type` (0..4); `above` is null for the first row.
inline void filterRow(int type, const uint8_t* row, const uint8_t* above, size_t length,
                      size_t stride, uint8_t* out) {
  for (size_t i = 0; i < length; ++i) {
    const int a = i >= stride ? row[i - stride] : 0;
    const int b = above ? above[i] : 0;
    const int c = above && i >= stride ? above[i - stride] : 0;
    int predictor = 0;
    switch (type) {
      case 1: predictor = a; break;
      case 2: predictor = b; break;
      case 3: predictor = (a + b) / 2; break;
      case 4: predictor = paeth(a, b, c); break;
      default: break;
    }
    out[i] = static_cast<uint8_t>(row[i] - predictor);
  }
}

// Filters a non-interlaced image row by row. `type` 0..4 uses that filter on
// every row; -1 picks per row the filter with the smallest sum of absolute
// signed bytes, as libpng's adaptive choice does.
inline Bytes filterImage(const Bytes& samples, size_t rowBytes, size_t stride, int type) {
  Bytes out;
  const size_t rows = samples.size() / rowBytes;
  out.reserve(rows * (rowBytes + 1));
  Bytes trial(rowBytes), best(rowBytes);
  for (size_t y = 0; y < rows; ++y) {
    const uint8_t* row = samples.data() + y * rowBytes;
    const uint8_t* above = y ? row - rowBytes : nullptr;
    int chosen = type;
    if (type < 0) {
      uint64_t bestSum = UINT64_MAX;
      for (int t = 0; t < 5; ++t) {
        filterRow(t, row, above, rowBytes, stride, trial.data());
        uint64_t sum = 0;
        for (uint8_t v : trial) sum += static_cast<uint64_t>(std::abs(static_cast<int8_t>(v)));
        if (sum < bestSum) {
          bestSum = sum;
          chosen = t;
          best = trial;
        }
      }
    } else {
      filterRow(type, row, above, rowBytes, stride, best.data());
    }
    out.push_back(static_cast<uint8_t>(chosen));
    out.insert(out.end(), best.begin(), best.end());
  }
  return out;
}

}  // namespace pngtest
}  // namespace brindle
