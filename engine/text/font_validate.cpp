// The table-directory check run before FreeType sees a font: FreeType opens
// some files whose directory points past the end of the data and fails only
// later, glyph by glyph, so such a file is refused at load time instead.
#include "engine/text/font_face.h"

namespace brindle {

namespace {

constexpr uint32_t kTagCollection = 0x74746366;  // 'ttcf'
constexpr uint32_t kTagWoff = 0x774F4646;        // 'wOFF'
constexpr uint32_t kTagWoff2 = 0x774F4632;       // 'wOF2'
constexpr uint32_t kSfntTrueType = 0x00010000;
constexpr uint32_t kTagOpenType = 0x4F54544F;  // 'OTTO'
constexpr uint32_t kTagTrue = 0x74727565;      // 'true'
constexpr uint32_t kTagType1 = 0x74797031;     // 'typ1'
constexpr size_t kSfntHeaderBytes = 12;
constexpr size_t kSfntRecordBytes = 16;
constexpr size_t kWoffHeaderBytes = 44;
constexpr size_t kWoffRecordBytes = 20;

uint32_t be32(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}
uint32_t be16(const uint8_t* p) { return (uint32_t{p[0]} << 8) | p[1]; }

bool rangeInside(uint64_t offset, uint64_t length, size_t size) {
  return offset <= size && length <= size - offset;
}

bool sfntDirectoryInside(const uint8_t* bytes, size_t size, size_t start) {
  if (!rangeInside(start, kSfntHeaderBytes, size)) return false;
  const uint32_t tables = be16(bytes + start + 4);
  if (tables == 0) return false;
  if (!rangeInside(start + kSfntHeaderBytes, uint64_t{tables} * kSfntRecordBytes, size))
    return false;
  for (uint32_t t = 0; t < tables; ++t) {
    const uint8_t* record = bytes + start + kSfntHeaderBytes + t * kSfntRecordBytes;
    if (!rangeInside(be32(record + 8), be32(record + 12), size)) return false;
  }
  return true;
}

bool isSfntVersion(uint32_t tag) {
  return tag == kSfntTrueType || tag == kTagOpenType || tag == kTagTrue || tag == kTagType1;
}

}  // namespace

bool tablesInsideData(const uint8_t* bytes, size_t size) {
  if (size < 4) return false;
  const uint32_t tag = be32(bytes);
  if (isSfntVersion(tag)) return sfntDirectoryInside(bytes, size, 0);
  if (tag == kTagCollection) {
    if (size < kSfntHeaderBytes) return false;
    const uint32_t fonts = be32(bytes + 8);
    if (fonts == 0 || !rangeInside(kSfntHeaderBytes, uint64_t{fonts} * 4, size)) return false;
    for (uint32_t f = 0; f < fonts; ++f) {
      const uint32_t start = be32(bytes + kSfntHeaderBytes + f * 4);
      if (!isSfntVersion(start <= size - 4 ? be32(bytes + start) : 0)) return false;
      if (!sfntDirectoryInside(bytes, size, start)) return false;
    }
    return true;
  }
  if (tag == kTagWoff) {
    if (size < kWoffHeaderBytes || be32(bytes + 8) != size) return false;
    const uint32_t tables = be16(bytes + 12);
    if (tables == 0 ||
        !rangeInside(kWoffHeaderBytes, uint64_t{tables} * kWoffRecordBytes, size))
      return false;
    for (uint32_t t = 0; t < tables; ++t) {
      const uint8_t* record = bytes + kWoffHeaderBytes + t * kWoffRecordBytes;
      if (!rangeInside(be32(record + 4), be32(record + 8), size)) return false;
    }
    return true;
  }
  if (tag == kTagWoff2) return size >= kWoffHeaderBytes && be32(bytes + 8) == size;
  return true;  // Type 1 and other formats FreeType reads: no directory to check
}

}  // namespace brindle
