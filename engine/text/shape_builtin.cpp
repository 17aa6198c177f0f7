// The built-in font's runs: one glyph a character, each a cell wide.
#include "engine/text/builtin_font_data.h"
#include "engine/text/font_face.h"
#include "engine/text/shape_line.h"

namespace brindle {

// Appends the run's glyphs behind those already in the line, stepping the pen in 26.6 units and
// rounding it only where a glyph is placed.
int64_t shapeBuiltinRun(Font& font, const char32_t* text, const LineRun& run, int64_t penX,
                        int64_t penY, ShapedLine& line) {
  const int64_t advance = int64_t{kBuiltinCellWidth} * font.builtinScale * 64;
  const bool rightToLeft = run.level & 1;
  const size_t first = line.glyphs.size();
  line.glyphs.resize(first + (run.end - run.start));
  for (size_t k = run.start; k < run.end; ++k) {
    // Slots fill left to right, so an odd level reads the text backwards: for characters 3 to 5, k
    // = 3 takes character 5.
    const size_t i = rightToLeft ? run.end - 1 - (k - run.start) : k;
    PlacedGlyph& placed = line.glyphs[first + (k - run.start)];
    placed.glyph = builtinGlyphIndex(text[i]);
    placed.x = roundPixels26_6(penX);
    placed.y = -roundPixels26_6(penY);
    penX += advance;
  }
  return penX;
}

}  // namespace brindle
