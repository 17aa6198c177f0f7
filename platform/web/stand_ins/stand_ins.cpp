// The checksums and the failing codec entry points behind the web build's
// stand-in headers (zlib.h, libdeflate.h). Plain byte-at-a-time loops: the web build checks a few
// small pictures at start-up, nowhere near a hot path.
#include <array>
#include <cstddef>
#include <cstdint>

#include "libdeflate.h"
#include "platform/last_error.h"
#include "zlib.h"

namespace {

// The reflected CRC-32 polynomial of PNG and gzip.
constexpr uint32_t kCrcPolynomial = 0xEDB88320u;
// Adler-32 sums are taken modulo the largest prime below 65536.
constexpr uint32_t kAdlerModulus = 65521u;
// Bytes summed before the modulo must be taken, so 32 bits never overflow.
constexpr size_t kAdlerRun = 5552;

std::array<uint32_t, 256> makeCrcTable() {
  std::array<uint32_t, 256> table{};
  for (uint32_t n = 0; n < 256; ++n) {
    uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? kCrcPolynomial ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}

uint32_t crcOf(uint32_t crc, const uint8_t* bytes, size_t length) {
  static const std::array<uint32_t, 256> table = makeCrcTable();
  uint32_t c = crc ^ 0xFFFFFFFFu;
  for (size_t i = 0; i < length; ++i) c = table[(c ^ bytes[i]) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

}  // namespace

extern "C" {

uint32_t libdeflate_adler32(uint32_t adler, const void* data, size_t length) {
  const auto* bytes = static_cast<const uint8_t*>(data);
  uint32_t a = adler & 0xFFFF, b = adler >> 16;
  while (length > 0) {
    const size_t run = length < kAdlerRun ? length : kAdlerRun;
    for (size_t i = 0; i < run; ++i) {
      a += bytes[i];
      b += a;
    }
    a %= kAdlerModulus;
    b %= kAdlerModulus;
    bytes += run;
    length -= run;
  }
  return (b << 16) | a;
}

uint32_t libdeflate_crc32(uint32_t crc, const void* data, size_t length) {
  return crcOf(crc, static_cast<const uint8_t*>(data), length);
}

uLong crc32(uLong crc, const Bytef* bytes, uInt length) {
  if (!bytes) return 0;
  return crcOf(static_cast<uint32_t>(crc), bytes, length);
}

// The callers report their own failure; the reason says why it happened here.
int inflateInit(z_stream*) {
  brindle::setLastError("zlib's inflater is not part of the web build");
  return Z_STREAM_ERROR;
}
int inflate(z_stream*, int) { return Z_STREAM_ERROR; }
int inflateEnd(z_stream*) { return Z_OK; }
int uncompress(Bytef*, uLongf*, const Bytef*, uLong) {
  brindle::setLastError("zlib's inflater is not part of the web build");
  return Z_DATA_ERROR;
}
int deflateInit2(z_stream*, int, int, int, int, int) {
  brindle::setLastError("PNG saving needs zlib, which the web build does not have");
  return Z_STREAM_ERROR;
}
int deflate(z_stream*, int) { return Z_STREAM_ERROR; }
int deflateEnd(z_stream*) { return Z_OK; }
uLong deflateBound(z_stream*, uLong length) { return length; }

}  // extern "C"
