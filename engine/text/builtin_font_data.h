// The built-in pixel font's glyph table (builtin_font_data.cpp, made by
// make_builtin_font.py): one 6 x 12 cell per character, 1 bit per pixel.
#pragma once

#include <cstdint>

namespace brindle {

constexpr int32_t kBuiltinCellWidth = 6;
constexpr int32_t kBuiltinCellHeight = 12;
constexpr int32_t kBuiltinAscent = 9;  // rows above the baseline

struct BuiltinGlyph {
  uint32_t codepoint;
  // Row r of the cell; bit 7 is column 0.
  uint8_t rows[kBuiltinCellHeight];
};

// Sorted by codepoint.
extern const BuiltinGlyph kBuiltinGlyphs[];
extern const int32_t kBuiltinGlyphCount;
// Drawn for a character the table lacks.
extern const BuiltinGlyph kBuiltinMissingGlyph;

}  // namespace brindle
