// The built-in font's glyphs: looked up by code point in the generated
// table and drawn at a scale, each font pixel becoming scale x scale pixels
// of coverage 255.
#include <algorithm>

#include "engine/text/builtin_font_data.h"
#include "engine/text/coverage_rows.h"
#include "engine/text/font_face.h"

namespace brindle {

uint32_t builtinGlyphIndex(char32_t codepoint) {
  const BuiltinGlyph* end = kBuiltinGlyphs + kBuiltinGlyphCount;
  const BuiltinGlyph* found = std::lower_bound(
      kBuiltinGlyphs, end, codepoint,
      [](const BuiltinGlyph& glyph, char32_t value) { return glyph.codepoint < value; });
  if (found == end || found->codepoint != codepoint) return 0;
  return static_cast<uint32_t>(found - kBuiltinGlyphs) + 1;
}

void renderBuiltinGlyph(uint32_t glyph, int32_t scale, GlyphBitmap& bitmap) {
  bitmap = GlyphBitmap{};
  const BuiltinGlyph& source =
      glyph >= 1 && glyph <= static_cast<uint32_t>(kBuiltinGlyphCount) ? kBuiltinGlyphs[glyph - 1]
                                                                       : kBuiltinMissingGlyph;
  // The bitmap is the cell's inked rows and columns only, like FreeType's.
  int32_t firstRow = kBuiltinCellHeight, lastRow = -1, firstColumn = 8, lastColumn = -1;
  for (int32_t r = 0; r < kBuiltinCellHeight; ++r) {
    for (int32_t c = 0; c < 8; ++c) {
      if (!(source.rows[r] & (0x80 >> c))) continue;
      firstRow = std::min(firstRow, r);
      lastRow = std::max(lastRow, r);
      firstColumn = std::min(firstColumn, c);
      lastColumn = std::max(lastColumn, c);
    }
  }
  if (lastRow < 0) return;
  bitmap.left = firstColumn * scale;
  bitmap.top = (kBuiltinAscent - firstRow) * scale;
  bitmap.width = (lastColumn - firstColumn + 1) * scale;
  bitmap.height = (lastRow - firstRow + 1) * scale;
  bitmap.coverage.assign(static_cast<size_t>(bitmap.width) * bitmap.height + kCoverageSlackBytes,
                         0);
  for (int32_t y = 0; y < bitmap.height; ++y) {
    const uint8_t bits = source.rows[firstRow + y / scale];
    uint8_t* out = bitmap.coverage.data() + static_cast<size_t>(y) * bitmap.width;
    for (int32_t x = 0; x < bitmap.width; ++x)
      if (bits & (0x80 >> (firstColumn + x / scale))) out[x] = 255;
  }
}

}  // namespace brindle
