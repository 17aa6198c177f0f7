// Loading and releasing fonts: the Font record's face, metrics and cache.
#include <cstdio>
#include <utility>
#include <vector>

#include "engine/text/builtin_font_data.h"
#include "engine/text/font_face.h"
#include "engine/text/shape_line.h"
#include "engine/text/text.h"
#include "platform/last_error.h"
#include "platform/regular_file.h"

namespace brindle {

namespace {

// Fills `bytes` with the file's contents and returns true only if the full size reported at
// opening was read. On a short read `bytes` keeps its full length, so the caller must drop it.
bool readWholeFile(const char* fileName, std::vector<uint8_t>& bytes) {
  uint64_t size = 0;
  std::FILE* file = openRegularFile(fileName, kMaxFontFileBytes, size);
  if (!file) return false;
  bytes.resize(static_cast<size_t>(size));
  const bool whole = std::fread(bytes.data(), 1, bytes.size(), file) == bytes.size();
  std::fclose(file);
  if (!whole) setLastError("font: cannot read all of %s", fileName);
  return whole;
}

// Releases what `font` holds and gives it `face` with its metrics.
void installFace(Font& font, FontFace* face, int32_t pixelHeight) {
  // Must come first, as it zeroes the metrics set below. The new face is already open by now, so a
  // load that fails earlier leaves the old font as it was.
  releaseFont(font);
  font.face = face;
  font.pixelHeight = pixelHeight;
  const FT_Size_Metrics& metrics = face->face->size->metrics;
  font.ascender = roundPixels26_6(metrics.ascender);
  // FreeType's descender is negative below the baseline, in 64ths of a pixel: -256 is stored as 4.
  font.descender = -roundPixels26_6(metrics.descender);
  const int32_t height = roundPixels26_6(metrics.height);
  font.lineHeight = height > 0 ? height : 0;
  font.cache = new FontCache;
}

}  // namespace

Font::~Font() { releaseFont(*this); }

// The assignment releases this object first, so `face` and `cache` must already be null from their
// member initialisers.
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
  // The cache changes hands by pointer, so the list iterators and `entryBytes` pointers inside it
  // stay valid.
  cache = other.cache;
  other.face = nullptr;
  other.cache = nullptr;
  // Works only after the two pointers are nulled; otherwise it would free what this font now owns.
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
  // Turns away a bad size before the file is read.
  if (!pixelSizeAccepted(pixelHeight)) return kFalse;
  std::vector<uint8_t> bytes;
  if (!readWholeFile(fileName, bytes)) return kFalse;
  FontFace* face = openFontFace(std::move(bytes), pixelHeight);
  if (!face) return kFalse;
  installFace(font, face, pixelHeight);
  return kTrue;
}

Truth loadBuiltinFont(Font& font, int32_t scale) {
  if (scale < 1 || scale > kMaxBuiltinFontScale) {
    setLastError("font: built-in scale %d is outside 1 to %d", scale, kMaxBuiltinFontScale);
    return kFalse;
  }
  // The face stays null after this, which is what makes cachedGlyph render built-in glyphs. A
  // refused scale returns above with the font untouched.
  releaseFont(font);
  font.builtinScale = scale;
  font.pixelHeight = kBuiltinCellHeight * scale;
  font.ascender = kBuiltinAscent * scale;
  font.descender = (kBuiltinCellHeight - kBuiltinAscent) * scale;
  font.lineHeight = kBuiltinCellHeight * scale;
  font.cache = new FontCache;
  return kTrue;
}

// Leaves `language`, `cacheLimit` and `keepLines` alone, so they carry over to the next load.
// Glyph and line references from the cache dangle afterwards.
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
