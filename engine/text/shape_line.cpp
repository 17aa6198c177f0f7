// Shaping one line: bidirectional levels from FriBiDi, runs by level and
// script, visual order by the rule that reverses runs from the highest level
// down, then HarfBuzz (or the built-in table) for each run.
#include "engine/text/shape_line.h"

#include <fribidi.h>
#include <hb.h>

#include <algorithm>
#include <climits>
#include <vector>

#include "engine/text/builtin_font_data.h"
#include "engine/text/font_face.h"

namespace brindle {

namespace {

constexpr char32_t kFirstRightToLeft = 0x0590;

struct Run {
  size_t start;
  size_t end;
  FriBidiLevel level;
  hb_script_t script;
};

bool realScript(hb_script_t script) {
  return script != HB_SCRIPT_COMMON && script != HB_SCRIPT_INHERITED &&
         script != HB_SCRIPT_UNKNOWN;
}

// Each character's script, with common and inherited characters (spaces,
// digits, punctuation, marks) taking the script before them, or the first
// one after them at the start of the line.
std::vector<hb_script_t> guessScripts(const char32_t* text, size_t length) {
  hb_unicode_funcs_t* unicode = hb_unicode_funcs_get_default();
  std::vector<hb_script_t> scripts(length);
  hb_script_t last = HB_SCRIPT_INVALID;
  for (size_t i = 0; i < length; ++i) {
    const hb_script_t script = hb_unicode_script(unicode, text[i]);
    if (realScript(script)) last = script;
    scripts[i] = realScript(script) ? script : last;
  }
  hb_script_t next = HB_SCRIPT_COMMON;
  for (size_t i = length; i-- > 0;) {
    if (scripts[i] == HB_SCRIPT_INVALID) scripts[i] = next;
    else next = scripts[i];
  }
  return scripts;
}

// Embedding levels of the line (after the trailing-whitespace rule); all 0
// when FriBiDi fails.
bool onlyLeftToRight(const char32_t* text, size_t length) {
  // Below U+0590 there is no right-to-left character, no Arabic number and
  // no directional control.
  return std::all_of(text, text + length, [](char32_t c) { return c < kFirstRightToLeft; });
}

std::vector<FriBidiLevel> bidiLevels(const char32_t* text, size_t length,
                                     LineDirection base) {
  std::vector<FriBidiLevel> levels(length, 0);
  // Such a line in a left-to-right (or its own) paragraph is all level 0.
  if (base != LineDirection::kRightToLeft && onlyLeftToRight(text, length)) return levels;
  const auto* chars = reinterpret_cast<const FriBidiChar*>(text);
  const auto count = static_cast<FriBidiStrIndex>(length);
  std::vector<FriBidiCharType> types(length);
  std::vector<FriBidiBracketType> brackets(length);
  fribidi_get_bidi_types(chars, count, types.data());
  fribidi_get_bracket_types(chars, count, types.data(), brackets.data());
  FriBidiParType direction = base == LineDirection::kLeftToRight   ? FRIBIDI_PAR_LTR
                             : base == LineDirection::kRightToLeft ? FRIBIDI_PAR_RTL
                                                                   : FRIBIDI_PAR_ON;
  if (fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), count, &direction,
                                          levels.data()) == 0) {
    std::fill(levels.begin(), levels.end(), 0);
    return levels;
  }
  if (fribidi_reorder_line(0, types.data(), count, 0, direction, levels.data(), nullptr,
                           nullptr) == 0)
    std::fill(levels.begin(), levels.end(), 0);
  return levels;
}

// Runs in logical order, then reordered visually: for each level from the
// highest down to the lowest odd one, every maximal sequence of runs at that
// level or above is reversed.
std::vector<Run> visualRuns(const char32_t* text, size_t length, LineDirection base) {
  const std::vector<FriBidiLevel> levels = bidiLevels(text, length, base);
  const std::vector<hb_script_t> scripts = guessScripts(text, length);
  std::vector<Run> runs;
  for (size_t i = 0; i < length; ++i) {
    if (runs.empty() || runs.back().level != levels[i] || runs.back().script != scripts[i])
      runs.push_back({i, i + 1, levels[i], scripts[i]});
    else
      runs.back().end = i + 1;
  }
  // (FriBidiLevel is a signed char: work in int.) Without odd levels
  // nothing is reversed: each reversal would be undone by the next.
  int32_t highest = 0, lowestOdd = INT32_MAX;
  for (const Run& run : runs) {
    highest = std::max<int32_t>(highest, run.level);
    if (run.level & 1) lowestOdd = std::min<int32_t>(lowestOdd, run.level);
  }
  for (int32_t level = highest; level >= lowestOdd; --level) {
    for (size_t i = 0; i < runs.size();) {
      if (runs[i].level < level) {
        ++i;
        continue;
      }
      size_t end = i;
      while (end < runs.size() && runs[end].level >= level) ++end;
      std::reverse(runs.begin() + static_cast<ptrdiff_t>(i),
                   runs.begin() + static_cast<ptrdiff_t>(end));
      i = end;
    }
  }
  return runs;
}

// The pen, in 26.6 units, as it moves along the line.
struct Pen {
  int64_t x = 0;
  int64_t y = 0;
};

void place(ShapedLine& line, uint32_t glyph, int64_t x, int64_t y) {
  // HarfBuzz's y grows upward; the line's grows downward.
  line.glyphs.push_back({glyph, roundPixels26_6(x), -roundPixels26_6(y)});
}

void shapeFaceRun(Font& font, const char32_t* text, size_t length, const Run& run, Pen& pen,
                  ShapedLine& line) {
  hb_buffer_t* buffer = font.face->buffer;
  hb_buffer_clear_contents(buffer);
  // The whole line is context, so joining scripts join across run edges.
  hb_buffer_add_utf32(buffer, reinterpret_cast<const uint32_t*>(text),
                      static_cast<int>(length), static_cast<unsigned>(run.start),
                      static_cast<int>(run.end - run.start));
  hb_buffer_set_direction(buffer, (run.level & 1) ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
  hb_buffer_set_script(buffer, run.script);
  if (!font.language.empty())
    hb_buffer_set_language(buffer, hb_language_from_string(font.language.c_str(), -1));
  hb_shape(font.face->shaper, buffer, nullptr, 0);
  unsigned count = 0;
  const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &count);
  const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, &count);
  for (unsigned i = 0; i < count; ++i) {
    place(line, infos[i].codepoint, pen.x + positions[i].x_offset,
          pen.y + positions[i].y_offset);
    pen.x += positions[i].x_advance;
    pen.y += positions[i].y_advance;
  }
}

void shapeBuiltinRun(Font& font, const char32_t* text, const Run& run, Pen& pen,
                     ShapedLine& line) {
  const int64_t advance = int64_t{kBuiltinCellWidth} * font.builtinScale * 64;
  const bool rightToLeft = run.level & 1;
  for (size_t k = run.start; k < run.end; ++k) {
    const size_t i = rightToLeft ? run.end - 1 - (k - run.start) : k;
    place(line, builtinGlyphIndex(text[i]), pen.x, pen.y);
    pen.x += advance;
  }
}

}  // namespace

LineDirection paragraphDirection(const char32_t* text, size_t length) {
  if (onlyLeftToRight(text, length)) {
    // No right-to-left letter: left to right as soon as there is a letter.
    const bool strong = std::any_of(text, text + length, [](char32_t c) {
      return FRIBIDI_IS_LETTER(fribidi_get_bidi_type(c));
    });
    return strong ? LineDirection::kLeftToRight : LineDirection::kAuto;
  }
  std::vector<FriBidiCharType> types(length);
  fribidi_get_bidi_types(reinterpret_cast<const FriBidiChar*>(text),
                         static_cast<FriBidiStrIndex>(length), types.data());
  const FriBidiParType direction =
      fribidi_get_par_direction(types.data(), static_cast<FriBidiStrIndex>(length));
  if (direction == FRIBIDI_PAR_RTL) return LineDirection::kRightToLeft;
  if (direction == FRIBIDI_PAR_LTR) return LineDirection::kLeftToRight;
  return LineDirection::kAuto;
}

void shapeLine(Font& font, const char32_t* text, size_t length, ShapedLine& line,
               LineDirection direction) {
  line.glyphs.clear();
  line.advance = 0;
  if (length == 0) return;
  Pen pen;
  for (const Run& run : visualRuns(text, length, direction)) {
    if (font.face)
      shapeFaceRun(font, text, length, run, pen, line);
    else
      shapeBuiltinRun(font, text, run, pen, line);
  }
  line.advance = roundPixels26_6(pen.x);
}

}  // namespace brindle
