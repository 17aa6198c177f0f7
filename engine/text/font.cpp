// Loading and releasing fonts: the Font record's face, metrics and cache.
#include <cstdio>
#include <utility>
#include <vector>

#include "engine/text/builtin_font_data.h"
#include "engine/text/font_face.h"
#include "engine/text/shape_line.h"
#include "engine/text/text.h"

namespace brindle {

namespace {

// Font files beyond this size are refused rather than read into memory.
constexpr size_t kMaxFontFileBytes = size_t{256} << 20;
constexpr size_t kReadChunkBytes = size_t{1} << 16;

bool readWholeFile(const char* fileName, std::vector<uint8_t>& bytes) {
  std::FILE* file = std::fopen(fileName, "rb");
  if (!file) return false;
  // The size the file says it has is only a hint for the first allocation;
  // the loop below reads what is really there.
  if (std::fseek(file, 0, SEEK_END) == 0) {
    const long hint = std::ftell(file);
    if (hint > 0 && static_cast<size_t>(hint) <= kMaxFontFileBytes)
      bytes.reserve(static_cast<size_t>(hint) + kReadChunkBytes);
  }
  std::rewind(file);
  bool good = true;
  for (;;) {
    const size_t had = bytes.size();
    if (had >= kMaxFontFileBytes) {
      good = false;
      break;
    }
    bytes.resize(had + kReadChunkBytes);
    const size_t got = std::fread(bytes.data() + had, 1, kReadChunkBytes, file);
    bytes.resize(had + got);
    if (got < kReadChunkBytes) {
      good = !std::ferror(file);
      break;
    }
  }
  std::fclose(file);
  return good;
}

// Releases what `font` holds and gives it `face` with its metrics.
void installFace(Font& font, FontFace* face, int32_t pixelHeight) {
  releaseFont(font);
  font.face = face;
  font.pixelHeight = pixelHeight;
  const FT_Size_Metrics& metrics = face->face->size->metrics;
  font.ascender = roundPixels26_6(metrics.ascender);
  font.descender = -roundPixels26_6(metrics.descender);
  const int32_t height = roundPixels26_6(metrics.height);
  font.lineHeight = height > 0 ? height : 0;
  font.cache = new FontCache;
}

}  // namespace

Font::~Font() { releaseFont(*this); }

Font::Font(Font&& other) noexcept { *this = std::move(other); }

Font& Font::operator=(Font&& other) noexcept {
  if (this == &other) return *this;
  releaseFont(*this);
  language = std::move(other.language);
  cacheLimit = other.cacheLimit;
  keepLines = other.keepLines;
  pixelHeight = other.pixelHeight;
  ascender = other.ascender;
  descender = other.descender;
  lineHeight = other.lineHeight;
  builtinScale = other.builtinScale;
  face = other.face;
  cache = other.cache;
  other.face = nullptr;
  other.cache = nullptr;
  releaseFont(other);  // the rest of its fields back to empty
  return *this;
}

Truth loadFontMemory(Font& font, const void* bytes, size_t size, int32_t pixelHeight) {
  FontFace* face = openFontFace(bytes, size, pixelHeight);
  if (!face) return kFalse;
  installFace(font, face, pixelHeight);
  return kTrue;
}

Truth loadFontFile(Font& font, const char* fileName, int32_t pixelHeight) {
  if (!fileName || pixelHeight < 1 || pixelHeight > kMaxFontPixelHeight) return kFalse;
  std::vector<uint8_t> bytes;
  if (!readWholeFile(fileName, bytes) || bytes.empty()) return kFalse;
  FontFace* face = openFontFace(std::move(bytes), pixelHeight);
  if (!face) return kFalse;
  installFace(font, face, pixelHeight);
  return kTrue;
}

Truth loadBuiltinFont(Font& font, int32_t scale) {
  if (scale < 1 || scale > kMaxBuiltinFontScale) return kFalse;
  releaseFont(font);
  font.builtinScale = scale;
  font.pixelHeight = kBuiltinCellHeight * scale;
  font.ascender = kBuiltinAscent * scale;
  font.descender = (kBuiltinCellHeight - kBuiltinAscent) * scale;
  font.lineHeight = kBuiltinCellHeight * scale;
  font.cache = new FontCache;
  return kTrue;
}

void releaseFont(Font& font) {
  closeFontFace(font.face);
  font.face = nullptr;
  delete font.cache;
  font.cache = nullptr;
  font.pixelHeight = 0;
  font.ascender = 0;
  font.descender = 0;
  font.lineHeight = 0;
  font.builtinScale = 0;
}

int32_t fontAscender(const Font& font) { return font.ascender; }
int32_t fontLineHeight(const Font& font) { return font.lineHeight; }

}  // namespace brindle
