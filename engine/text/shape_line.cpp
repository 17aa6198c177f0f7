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
constexpr char32_t kFirstNonAscii = 0x80;

bool realScript(hb_script_t script) {
  return script != HB_SCRIPT_COMMON && script != HB_SCRIPT_INHERITED &&
         script != HB_SCRIPT_UNKNOWN;
}

bool asciiLetter(char32_t c) { return (c | 0x20) >= 'a' && (c | 0x20) <= 'z'; }

// Each character's script, with common and inherited characters (spaces,
// digits, punctuation, marks) taking the script before them, or the first
// one after them at the start of the line.
void guessScripts(const char32_t* text, size_t length, std::vector<uint32_t>& scripts) {
  hb_unicode_funcs_t* unicode = hb_unicode_funcs_get_default();
  scripts.resize(length);
  hb_script_t last = HB_SCRIPT_INVALID;
  for (size_t i = 0; i < length; ++i) {
    const hb_script_t script = hb_unicode_script(unicode, text[i]);
    if (realScript(script)) last = script;
    scripts[i] = realScript(script) ? script : last;
  }
  hb_script_t next = HB_SCRIPT_COMMON;
  for (size_t i = length; i-- > 0;) {
    if (scripts[i] == HB_SCRIPT_INVALID) scripts[i] = next;
    else next = static_cast<hb_script_t>(scripts[i]);
  }
}

bool below(const char32_t* text, size_t length, char32_t limit) {
  return std::all_of(text, text + length, [=](char32_t c) { return c < limit; });
}

// Below U+0590 there is no right-to-left character, no Arabic number and no
// directional control.
bool onlyLeftToRight(const char32_t* text, size_t length) {
  return below(text, length, kFirstRightToLeft);
}

// Embedding levels of the line (after the trailing-whitespace rule); all 0
// when FriBiDi fails.
void bidiLevels(const char32_t* text, size_t length, LineDirection base, ShapeScratch& scratch) {
  std::vector<int8_t>& levels = scratch.levels;
  levels.assign(length, 0);
  // Such a line in a left-to-right (or its own) paragraph is all level 0.
  if (base != LineDirection::kRightToLeft && onlyLeftToRight(text, length)) return;
  static_assert(sizeof(FriBidiLevel) == 1 && sizeof(FriBidiCharType) == 4 &&
                sizeof(FriBidiBracketType) == 4);
  const auto* chars = reinterpret_cast<const FriBidiChar*>(text);
  const auto count = static_cast<FriBidiStrIndex>(length);
  scratch.bidiTypes.resize(length);
  scratch.brackets.resize(length);
  auto* types = reinterpret_cast<FriBidiCharType*>(scratch.bidiTypes.data());
  auto* brackets = reinterpret_cast<FriBidiBracketType*>(scratch.brackets.data());
  auto* out = reinterpret_cast<FriBidiLevel*>(levels.data());
  fribidi_get_bidi_types(chars, count, types);
  fribidi_get_bracket_types(chars, count, types, brackets);
  FriBidiParType direction = base == LineDirection::kLeftToRight   ? FRIBIDI_PAR_LTR
                             : base == LineDirection::kRightToLeft ? FRIBIDI_PAR_RTL
                                                                   : FRIBIDI_PAR_ON;
  if (fribidi_get_par_embedding_levels_ex(types, brackets, count, &direction, out) == 0 ||
      fribidi_reorder_line(0, types, count, 0, direction, out, nullptr, nullptr) == 0)
    std::fill(levels.begin(), levels.end(), 0);
}

// Runs in logical order, then reordered visually: for each level from the
// highest down to the lowest odd one, every maximal sequence of runs at that
// level or above is reversed.
const std::vector<LineRun>& visualRuns(const char32_t* text, size_t length, LineDirection base,
                                       ShapeScratch& scratch) {
  std::vector<LineRun>& runs = scratch.runs;
  runs.clear();
  // Plain ASCII in a left-to-right paragraph is one run, Latin as soon as
  // it holds a letter (everything else in ASCII is common).
  if (base != LineDirection::kRightToLeft && below(text, length, kFirstNonAscii)) {
    const bool letter = std::any_of(text, text + length, asciiLetter);
    runs.push_back({0, length, 0, letter ? HB_SCRIPT_LATIN : HB_SCRIPT_COMMON});
    return runs;
  }
  bidiLevels(text, length, base, scratch);
  guessScripts(text, length, scratch.scripts);
  const std::vector<int8_t>& levels = scratch.levels;
  const std::vector<uint32_t>& scripts = scratch.scripts;
  for (size_t i = 0; i < length; ++i) {
    if (runs.empty() || runs.back().level != levels[i] || runs.back().script != scripts[i])
      runs.push_back({i, i + 1, levels[i], scripts[i]});
    else
      runs.back().end = i + 1;
  }
  // Without odd levels nothing is reversed: each reversal would be undone
  // by the next.
  int32_t highest = 0, lowestOdd = INT32_MAX;
  for (const LineRun& run : runs) {
    highest = std::max(highest, run.level);
    if (run.level & 1) lowestOdd = std::min(lowestOdd, run.level);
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
  for (const LineRun& run : visualRuns(text, length, direction, font.cache->shaping)) {
    if (font.face)
      shapeFaceRun(font, text, length, run, pen, line);
    else
      shapeBuiltinRun(font, text, run, pen, line);
  }
  line.advance = roundPixels26_6(pen.x);
}

}  // namespace brindle
