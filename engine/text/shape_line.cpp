// Shaping one line: its runs in visual order (line_runs), then HarfBuzz (or
// the built-in table) for each run, the pen carried from run to run.
//
// A run whose script and direction the font shapes the same word by word
// (word_cache.h) is put together from the words between its spaces: kept
// words as they are, missing ones shaped alone, or the whole run shaped
// once when most of it is missing (a run that has to be shaped anyway gives
// its words for keeping too). Positions stay in 26.6 units until each glyph
// is placed, so the sums, and the pixels, are exactly those of the whole run.
#include "engine/text/shape_line.h"

#include <hb.h>

#include "engine/text/builtin_font_data.h"
#include "engine/text/font_face.h"

namespace brindle {

namespace {

// What shaping a word alone costs beyond its characters, in characters of a
// run shaped whole: with more missing than this, the run is shaped whole.
constexpr size_t kWordShapeCostChars = 5;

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

hb_language_t fontLanguage(Font& font) {
  WordCache& words = font.cache->words;
  if (words.languageTag != font.language) {
    words.languageTag = font.language;
    words.tagLanguage = font.language.empty()
                            ? HB_LANGUAGE_INVALID
                            : hb_language_from_string(font.language.c_str(), -1);
  }
  return words.tagLanguage;
}

// HarfBuzz shaping text[start, end) with the whole line as context, by the
// plan of the run's rule (the one hb_shape would look up); the result is in
// the face's buffer.
void shapeWithHarfBuzz(Font& font, const char32_t* text, size_t length, size_t start, size_t end,
                       hb_direction_t direction, hb_script_t script, hb_language_t language) {
  hb_buffer_t* buffer = font.face->buffer;
  hb_buffer_clear_contents(buffer);
  // The whole line is context, so joining scripts join across run edges.
  hb_buffer_add_utf32(buffer, reinterpret_cast<const uint32_t*>(text),
                      static_cast<int>(length), static_cast<unsigned>(start),
                      static_cast<int>(end - start));
  hb_buffer_set_direction(buffer, direction);
  hb_buffer_set_script(buffer, script);
  if (language != HB_LANGUAGE_INVALID) hb_buffer_set_language(buffer, language);
  const WordCache::Rule& rule =
      runRule(font.cache->words, *font.face, script, direction, language);
  if (rule.plan)
    hb_shape_plan_execute(rule.plan, font.face->shaper, buffer, nullptr, 0);
  else
    hb_shape(font.face->shaper, buffer, nullptr, 0);
}

// Places the glyphs of the face's buffer at the pen.
void placeBuffer(Font& font, Pen& pen, ShapedLine& line) {
  hb_buffer_t* buffer = font.face->buffer;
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

// The buffer's glyphs as a word, from the pen at its first glyph.
void bufferAsWord(Font& font, unsigned first, unsigned end, ShapedWord& word) {
  hb_buffer_t* buffer = font.face->buffer;
  const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, nullptr);
  const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, nullptr);
  word.glyphs.resize(end - first);
  int64_t x = 0, y = 0;
  for (unsigned i = first; i < end; ++i) {
    WordGlyph& glyph = word.glyphs[i - first];
    glyph.glyph = infos[i].codepoint;
    glyph.x = static_cast<int32_t>(x + positions[i].x_offset);
    glyph.y = static_cast<int32_t>(y + positions[i].y_offset);
    x += positions[i].x_advance;
    y += positions[i].y_advance;
  }
  word.advanceX = x;
  word.advanceY = y;
}

// Whether the run may be split at its spaces: no space is followed by a
// mark or a format character, which would belong to the space's cluster.
bool splitsAtSpaces(const char32_t* text, const LineRun& run) {
  hb_unicode_funcs_t* unicode = hb_unicode_funcs_get_default();
  for (size_t i = run.start; i + 1 < run.end; ++i) {
    if (text[i] != U' ') continue;
    const char32_t next = text[i + 1];
    if (next < 0xAD) continue;  // below the soft hyphen, neither
    switch (hb_unicode_general_category(unicode, next)) {
      case HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK:
      case HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK:
      case HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK:
      case HB_UNICODE_GENERAL_CATEGORY_FORMAT:
        return false;
      default:
        break;
    }
  }
  return true;
}

// The run shaped whole; the words of it that were missing and are met
// again are kept, each from the glyphs whose clusters lie in it (a word
// whose glyphs do not stand together is not kept).
void shapeRunWhole(Font& font, const char32_t* text, size_t length, const LineRun& run,
                   hb_direction_t direction, hb_language_t language, Pen& pen,
                   ShapedLine& line) {
  const auto script = static_cast<hb_script_t>(run.script);
  shapeWithHarfBuzz(font, text, length, run.start, run.end, direction, script, language);
  placeBuffer(font, pen, line);
  ShapeScratch& scratch = font.cache->shaping;
  WordCache& words = font.cache->words;
  // Only the missing words met before are cut out; most runs shaped whole
  // (text that never repeats) have none.
  constexpr int32_t kNotKept = -3, kScattered = -2, kNotSeen = -1;
  std::vector<int32_t>& wordOf = scratch.wordOfChar;
  bool anyKept = false;
  for (size_t k = 0; k < scratch.words.size(); ++k) {
    RunWord& runWord = scratch.words[k];
    const WordKey key{text, runWord.start, runWord.end, run.script, direction, runWord.hash};
    runWord.shaped = !runWord.found && metBefore(words, key) ? kNotSeen : kNotKept;
    if (runWord.shaped == kNotKept) continue;
    if (!anyKept) wordOf.assign(run.end - run.start, -1);
    anyKept = true;
    for (size_t i = runWord.start; i < runWord.end; ++i)
      wordOf[i - run.start] = static_cast<int32_t>(k);
  }
  if (!anyKept) return;
  unsigned count = 0;
  const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(font.face->buffer, &count);
  // Each kept word's glyphs as a group: RunWord::shaped its group, or
  // kScattered when they do not stand together.
  std::vector<ShapeScratch::WordGlyphs>& groups = scratch.wordGlyphs;
  groups.clear();
  auto wordAt = [&](unsigned i) {
    const size_t cluster = infos[i].cluster;
    return cluster >= run.start && cluster < run.end ? wordOf[cluster - run.start] : -1;
  };
  for (unsigned i = 0; i < count;) {
    const int32_t k = wordAt(i);
    unsigned end = i + 1;
    while (end < count && wordAt(end) == k) ++end;
    if (k >= 0) {
      RunWord& runWord = scratch.words[static_cast<size_t>(k)];
      const auto group = static_cast<int32_t>(groups.size());
      runWord.shaped = runWord.shaped == kNotSeen ? group : kScattered;
      groups.push_back({static_cast<size_t>(k), i, end});
    }
    i = end;
  }
  for (const ShapeScratch::WordGlyphs& group : groups) {
    const RunWord& runWord = scratch.words[group.word];
    if (runWord.shaped < 0) continue;
    const WordKey key{text, runWord.start, runWord.end, run.script, direction, runWord.hash};
    bufferAsWord(font, group.first, group.end, scratch.sliced);
    keepWord(words, key, scratch.sliced, wordBudget(font));
  }
}

// Whether the word's neighbours in the line are spaces or the line's ends:
// then the line gives it no context a space would not.
bool spaceBounded(const char32_t* text, size_t length, const RunWord& word) {
  return (word.start == 0 || text[word.start - 1] == U' ') &&
         (word.end == length || text[word.end] == U' ');
}

// Shapes the run's missing words into ShapeScratch::shapedWords: those
// bounded by spaces all in one buffer, joined by single spaces (each call
// costs far more than its characters, and the space between them keeps
// them apart as in the line), the others each alone with the line as
// context. False when the glyphs of a joined word do not stand together.
bool shapeMissingWords(Font& font, const char32_t* text, size_t length, const LineRun& run,
                       hb_direction_t direction, hb_language_t language) {
  ShapeScratch& scratch = font.cache->shaping;
  const auto script = static_cast<hb_script_t>(run.script);
  std::u32string& joined = scratch.joined;
  std::vector<int32_t>& wordOf = scratch.wordOfChar;
  joined.clear();
  wordOf.clear();
  size_t shaped = 0;
  auto nextSlot = [&] {
    if (scratch.shapedWords.size() <= shaped) scratch.shapedWords.emplace_back();
    return static_cast<int32_t>(shaped++);
  };
  for (size_t k = 0; k < scratch.words.size(); ++k) {
    RunWord& runWord = scratch.words[k];
    if (runWord.found) continue;
    runWord.shaped = nextSlot();
    if (spaceBounded(text, length, runWord)) {
      if (!joined.empty()) {
        joined += U' ';
        wordOf.push_back(-1);
      }
      joined.append(text + runWord.start, runWord.end - runWord.start);
      wordOf.resize(joined.size(), static_cast<int32_t>(k));
      continue;
    }
    shapeWithHarfBuzz(font, text, length, runWord.start, runWord.end, direction, script,
                      language);
    unsigned count = 0;
    hb_buffer_get_glyph_infos(font.face->buffer, &count);
    bufferAsWord(font, 0, count, scratch.shapedWords[static_cast<size_t>(runWord.shaped)]);
  }
  if (joined.empty()) return true;
  shapeWithHarfBuzz(font, joined.data(), joined.size(), 0, joined.size(), direction, script,
                    language);
  unsigned count = 0;
  const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(font.face->buffer, &count);
  auto wordAt = [&](unsigned i) {
    return infos[i].cluster < wordOf.size() ? wordOf[infos[i].cluster] : -1;
  };
  // Each joined word's glyphs, which must come as one group.
  std::vector<bool>& done = scratch.wordDone;
  done.assign(scratch.words.size(), false);
  for (unsigned i = 0; i < count;) {
    const int32_t k = wordAt(i);
    unsigned end = i + 1;
    while (end < count && wordAt(end) == k) ++end;
    if (k >= 0) {
      const RunWord& runWord = scratch.words[static_cast<size_t>(k)];
      if (done[static_cast<size_t>(k)]) return false;
      done[static_cast<size_t>(k)] = true;
      bufferAsWord(font, i, end, scratch.shapedWords[static_cast<size_t>(runWord.shaped)]);
    }
    i = end;
  }
  return true;
}

void shapeFaceRun(Font& font, const char32_t* text, size_t length, const LineRun& run, Pen& pen,
                  ShapedLine& line) {
  const hb_direction_t direction = (run.level & 1) ? HB_DIRECTION_RTL : HB_DIRECTION_LTR;
  const auto script = static_cast<hb_script_t>(run.script);
  const hb_language_t language = fontLanguage(font);
  WordCache& words = font.cache->words;
  ShapeScratch& scratch = font.cache->shaping;
  scratch.words.clear();
  if (font.cache->shapeWholeRuns ||
      !runRule(words, *font.face, script, direction, language).spaceFree ||
      !splitsAtSpaces(text, run)) {
    shapeRunWhole(font, text, length, run, direction, language, pen, line);
    return;
  }
  if (!words.spaceKnown) {
    hb_codepoint_t space = 0;
    hb_font_get_nominal_glyph(font.face->shaper, U' ', &space);
    words.spaceGlyph = space;
    words.spaceAdvance = hb_font_get_glyph_h_advance(font.face->shaper, space);
    words.spaceKnown = true;
  }
  // Looked up until so much is missing that the run is shaped whole anyway.
  const size_t runLength = run.end - run.start;
  size_t missedCost = 0, inWords = 0;
  for (size_t i = run.start; i < run.end;) {
    if (text[i] == U' ') {
      ++i;
      continue;
    }
    size_t end = i;
    while (end < run.end && text[end] != U' ') ++end;
    const WordKey key = wordKey(text, i, end, run.script, direction);
    const ShapedWord* found = missedCost < runLength ? findWord(words, key) : nullptr;
    scratch.words.push_back({i, end, key.hash, found, -1});
    inWords += end - i;
    if (!found) missedCost += end - i + kWordShapeCostChars;
    i = end;
  }
  if (missedCost >= runLength) {
    shapeRunWhole(font, text, length, run, direction, language, pen, line);
    return;
  }
  if (!shapeMissingWords(font, text, length, run, direction, language)) {
    shapeRunWhole(font, text, length, run, direction, language, pen, line);
    return;
  }
  // The words and spaces in visual order: a right-to-left run from its end.
  const bool rightToLeft = direction == HB_DIRECTION_RTL;
  const size_t spaces = (run.end - run.start) - inWords;
  const size_t wordCount = scratch.words.size();
  size_t glyphCount = line.glyphs.size() + spaces;
  for (const RunWord& runWord : scratch.words)
    glyphCount += (runWord.found ? *runWord.found
                                 : scratch.shapedWords[static_cast<size_t>(runWord.shaped)])
                      .glyphs.size();
  size_t out = line.glyphs.size();
  line.glyphs.resize(glyphCount);
  PlacedGlyph* placed = line.glyphs.data();
  size_t nextWord = 0;
  for (size_t step = 0; step < run.end - run.start;) {
    const size_t i = rightToLeft ? run.end - 1 - step : run.start + step;
    if (text[i] == U' ') {
      place(placed[out++], words.spaceGlyph, pen.x, pen.y);
      pen.x += words.spaceAdvance;
      ++step;
      continue;
    }
    const RunWord& runWord = scratch.words[rightToLeft ? wordCount - 1 - nextWord : nextWord];
    ++nextWord;
    const ShapedWord& word =
        runWord.found ? *runWord.found : scratch.shapedWords[static_cast<size_t>(runWord.shaped)];
    for (const WordGlyph& glyph : word.glyphs)
      place(placed[out++], glyph.glyph, pen.x + glyph.x, pen.y + glyph.y);
    pen.x += word.advanceX;
    pen.y += word.advanceY;
    step += runWord.end - runWord.start;
  }
  // Kept only once met again, and only after they were placed: keeping may
  // evict a word found above.
  for (const RunWord& runWord : scratch.words) {
    if (runWord.found) continue;
    const WordKey key{text, runWord.start, runWord.end, run.script, direction, runWord.hash};
    if (metBefore(words, key))
      keepWord(words, key, scratch.shapedWords[static_cast<size_t>(runWord.shaped)],
               wordBudget(font));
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
      pen.x = shapeBuiltinRun(font, text, run, pen.x, pen.y, line);
  }
  line.advance = roundPixels26_6(pen.x);
}

}  // namespace brindle
