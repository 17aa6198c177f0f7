// The table-directory check run before FreeType sees a font: FreeType opens
// some files whose directory points past the end of the data and fails only
// later, glyph by glyph, so such a file is refused at load time instead. A
// WOFF file's sizes are checked here too, because FreeType allocates (and
// zeroes) what the header claims before it unpacks a single table.
#include <cstdio>

#include "engine/png/png_decoder.h"  // kPngMaxInflateRatio
#include "engine/text/font_face.h"
#include "platform/last_error.h"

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
constexpr size_t kWoffTotalSizeOffset = 16;

uint32_t be32(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}
uint32_t be16(const uint8_t* p) { return (uint32_t{p[0]} << 8) | p[1]; }

bool rangeInside(uint64_t offset, uint64_t length, size_t size) {
  return offset <= size && length <= size - offset;
}

// A table tag as text for a reason; unprintable bytes as '?'.
struct TagText {
  char text[5];
  explicit TagText(const uint8_t* tag) {
    for (int i = 0; i < 4; ++i) text[i] = (tag[i] >= 0x20 && tag[i] < 0x7F) ? tag[i] : '?';
    text[4] = '\0';
  }
};

bool refuse(const char* reason) {
  setLastError("font: %s", reason);
  return false;
}

bool tablePastTheEnd(const uint8_t* tag) {
  setLastError("font: table '%s' lies past the end", TagText(tag).text);
  return false;
}

bool sfntDirectoryInside(const uint8_t* bytes, size_t size, size_t start) {
  if (!rangeInside(start, kSfntHeaderBytes, size)) return refuse("the data ends in its header");
  const uint32_t tables = be16(bytes + start + 4);
  if (tables == 0) return refuse("its directory lists no tables");
  if (!rangeInside(start + kSfntHeaderBytes, uint64_t{tables} * kSfntRecordBytes, size))
    return refuse("its table directory runs past the end");
  for (uint32_t t = 0; t < tables; ++t) {
    const uint8_t* record = bytes + start + kSfntHeaderBytes + t * kSfntRecordBytes;
    if (!rangeInside(be32(record + 8), be32(record + 12), size)) return tablePastTheEnd(record);
  }
  return true;
}

bool isSfntVersion(uint32_t tag) {
  return tag == kSfntTrueType || tag == kTagOpenType || tag == kTagTrue || tag == kTagType1;
}

// What a WOFF file's tables unpack to: no more than a font file may be, and
// no table more than deflate could give from its compressed bytes.
bool woffSizesBounded(const uint8_t* bytes, size_t size) {
  const uint32_t total = be32(bytes + kWoffTotalSizeOffset);
  if (total > kMaxFontFileBytes) {
    setLastError("font: WOFF tables unpack to %u bytes, more than 256 MiB", total);
    return false;
  }
  const uint32_t tables = be16(bytes + 12);
  uint64_t unpacked = 0;
  for (uint32_t t = 0; t < tables; ++t) {
    const uint8_t* record = bytes + kWoffHeaderBytes + t * kWoffRecordBytes;
    const uint32_t packed = be32(record + 8), original = be32(record + 12);
    if (!rangeInside(be32(record + 4), packed, size)) return tablePastTheEnd(record);
    if (packed > original) {
      setLastError("font: WOFF table '%s' is stored larger than it is", TagText(record).text);
      return false;
    }
    if (original > uint64_t{packed} * kPngMaxInflateRatio) {
      setLastError("font: WOFF table '%s' claims %u bytes from %u", TagText(record).text,
                   original, packed);
      return false;
    }
    unpacked += original;
  }
  if (unpacked > kMaxFontFileBytes) return refuse("WOFF tables unpack to more than 256 MiB");
  return true;
}

}  // namespace

bool tablesInsideData(const uint8_t* bytes, size_t size) {
  if (size < 4) return refuse("fewer than 4 bytes");
  const uint32_t tag = be32(bytes);
  if (isSfntVersion(tag)) return sfntDirectoryInside(bytes, size, 0);
  if (tag == kTagCollection) {
    if (size < kSfntHeaderBytes) return refuse("the collection ends in its header");
    const uint32_t fonts = be32(bytes + 8);
    if (fonts == 0 || !rangeInside(kSfntHeaderBytes, uint64_t{fonts} * 4, size))
      return refuse("the collection's font list runs past the end");
    for (uint32_t f = 0; f < fonts; ++f) {
      const uint32_t start = be32(bytes + kSfntHeaderBytes + f * 4);
      if (!isSfntVersion(start <= size - 4 ? be32(bytes + start) : 0))
        return refuse("a font of the collection lies past the end");
      if (!sfntDirectoryInside(bytes, size, start)) return false;
    }
    return true;
  }
  if (tag == kTagWoff || tag == kTagWoff2) {
    if (size < kWoffHeaderBytes) return refuse("the WOFF data ends in its header");
    if (be32(bytes + 8) != size) return refuse("the WOFF header gives another length");
  }
  if (tag == kTagWoff) {
    const uint32_t tables = be16(bytes + 12);
    if (tables == 0) return refuse("its directory lists no tables");
    if (!rangeInside(kWoffHeaderBytes, uint64_t{tables} * kWoffRecordBytes, size))
      return refuse("its table directory runs past the end");
    return woffSizesBounded(bytes, size);
  }
  if (tag == kTagWoff2) {
    // Brotli's tables are not checked one by one; the whole is held to the
    // same bounds.
    const uint32_t total = be32(bytes + kWoffTotalSizeOffset);
    if (total > kMaxFontFileBytes || total > uint64_t{size} * kPngMaxInflateRatio) {
      setLastError("font: WOFF2 tables claim %u bytes from %zu", total, size);
      return false;
    }
  }
  return true;  // Type 1 and other formats FreeType reads: no directory to check
}

bool pixelSizeAccepted(int32_t pixelHeight) {
  if (pixelHeight >= 1 && pixelHeight <= kMaxFontPixelHeight) return true;
  setLastError("font: pixel height %d is outside 1 to %d", pixelHeight, kMaxFontPixelHeight);
  return false;
}

}  // namespace brindle
