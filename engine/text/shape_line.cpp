// Shaping one line: its runs in visual order (line_runs), then HarfBuzz (or
// the built-in table) for each run, the pen carried from run to run.
#include "engine/text/shape_line.h"

#include <hb.h>

#include "engine/text/builtin_font_data.h"
#include "engine/text/font_face.h"

namespace brindle {

namespace {

// The pen, in 26.6 units, as it moves along the line.
struct Pen {
  int64_t x = 0;
  int64_t y = 0;
};

void place(PlacedGlyph& placed, uint32_t glyph, int64_t x, int64_t y) {
  // HarfBuzz's y grows upward; the line's grows downward. Field by field:
  // a record built aside and copied in stalls on its own stores.
  placed.glyph = glyph;
  placed.x = roundPixels26_6(x);
  placed.y = -roundPixels26_6(y);
}

void shapeFaceRun(Font& font, const char32_t* text, size_t length, const LineRun& run, Pen& pen,
                  ShapedLine& line) {
  hb_buffer_t* buffer = font.face->buffer;
  hb_buffer_clear_contents(buffer);
  // The whole line is context, so joining scripts join across run edges.
  hb_buffer_add_utf32(buffer, reinterpret_cast<const uint32_t*>(text),
                      static_cast<int>(length), static_cast<unsigned>(run.start),
                      static_cast<int>(run.end - run.start));
  hb_buffer_set_direction(buffer, (run.level & 1) ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
  hb_buffer_set_script(buffer, static_cast<hb_script_t>(run.script));
  if (!font.language.empty())
    hb_buffer_set_language(buffer, hb_language_from_string(font.language.c_str(), -1));
  hb_shape(font.face->shaper, buffer, nullptr, 0);
  unsigned count = 0;
  const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &count);
  const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, &count);
  const size_t first = line.glyphs.size();
  line.glyphs.resize(first + count);
  PlacedGlyph* placed = line.glyphs.data() + first;
  for (unsigned i = 0; i < count; ++i) {
    place(placed[i], infos[i].codepoint, pen.x + positions[i].x_offset,
          pen.y + positions[i].y_offset);
    pen.x += positions[i].x_advance;
    pen.y += positions[i].y_advance;
  }
}

void shapeBuiltinRun(Font& font, const char32_t* text, const LineRun& run, Pen& pen,
                     ShapedLine& line) {
  const int64_t advance = int64_t{kBuiltinCellWidth} * font.builtinScale * 64;
  const bool rightToLeft = run.level & 1;
  const size_t first = line.glyphs.size();
  line.glyphs.resize(first + (run.end - run.start));
  for (size_t k = run.start; k < run.end; ++k) {
    const size_t i = rightToLeft ? run.end - 1 - (k - run.start) : k;
    place(line.glyphs[first + (k - run.start)], builtinGlyphIndex(text[i]), pen.x, pen.y);
    pen.x += advance;
  }
}

}  // namespace

void shapeLine(Font& font, const char32_t* text, size_t length, ShapedLine& line,
               LineDirection direction) {
  line.glyphs.clear();
  line.advance = 0;
  if (length == 0) return;
  Pen pen;
  for (const LineRun& run : visualRuns(text, length, direction, font.cache->shaping)) {
    if (font.face)
      shapeFaceRun(font, text, length, run, pen, line);
    else
      shapeBuiltinRun(font, text, run, pen, line);
  }
  line.advance = roundPixels26_6(pen.x);
}

}  // namespace brindle
