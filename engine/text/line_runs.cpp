// Runs of a line: FriBiDi's embedding levels, a script for each character
// (common ones taking their neighbours'), runs where either changes, and
// visual order by the rule that reverses runs from the highest level down.
#include "engine/text/line_runs.h"

#include <fribidi.h>
#include <hb.h>

#include <algorithm>
#include <climits>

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
void bidiLevels(const char32_t* text, size_t length, LineDirection base, ShapeScratch& scratch,
                BidiShortcuts shortcuts) {
  std::vector<int8_t>& levels = scratch.levels;
  levels.assign(length, 0);
  // Such a line in a left-to-right (or its own) paragraph is all level 0.
  if (shortcuts == BidiShortcuts::kTake && base != LineDirection::kRightToLeft &&
      onlyLeftToRight(text, length))
    return;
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

}  // namespace

// Runs in logical order, then reordered visually: for each level from the
// highest down to the lowest odd one, every maximal sequence of runs at that
// level or above is reversed.
const std::vector<LineRun>& visualRuns(const char32_t* text, size_t length, LineDirection base,
                                       ShapeScratch& scratch, BidiShortcuts shortcuts) {
  std::vector<LineRun>& runs = scratch.runs;
  runs.clear();
  if (length == 0) return runs;
  // Plain ASCII in a left-to-right paragraph is one run, Latin as soon as
  // it holds a letter (everything else in ASCII is common).
  if (shortcuts == BidiShortcuts::kTake && base != LineDirection::kRightToLeft &&
      below(text, length, kFirstNonAscii)) {
    const bool letter = std::any_of(text, text + length, asciiLetter);
    runs.push_back({0, length, 0, letter ? HB_SCRIPT_LATIN : HB_SCRIPT_COMMON});
    return runs;
  }
  bidiLevels(text, length, base, scratch, shortcuts);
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

LineDirection paragraphDirection(const char32_t* text, size_t length, BidiShortcuts shortcuts) {
  if (shortcuts == BidiShortcuts::kTake && onlyLeftToRight(text, length)) {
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

}  // namespace brindle
