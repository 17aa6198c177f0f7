// Shaping one line: the bidirectional algorithm splits it into runs of one
// direction, each run is split again by script, the runs are put in visual
// order and shaped one by one (HarfBuzz for a face, one glyph per character
// for the built-in font), the pen summed over the whole line in 26.6 units.
#pragma once

#include <cstddef>

#include "engine/text/font_cache.h"
#include "engine/text/line_runs.h"

namespace brindle {

// Replaces `line`'s glyphs and advance with the shaped `length` code points.
void shapeLine(Font& font, const char32_t* text, size_t length, ShapedLine& line,
               LineDirection direction = LineDirection::kAuto);

// Places the built-in font's glyphs of `run` at the pen (26.6 units) and
// yields the pen's x after them.
int64_t shapeBuiltinRun(Font& font, const char32_t* text, const LineRun& run, int64_t penX,
                        int64_t penY, ShapedLine& line);

// A 26.6 value rounded to the nearest whole pixel, halves up.
inline int32_t roundPixels26_6(int64_t value) {
  const int64_t shifted = value + 32;
  return static_cast<int32_t>(shifted >= 0 ? shifted / 64 : -((-shifted + 63) / 64));
}

}  // namespace brindle
