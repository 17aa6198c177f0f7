// Words shaped once and kept: a line of words the font has shaped before is
// put together from them instead of being shaped again. Only for runs whose
// script and direction the font shapes the same word by word as whole (see
// spaceOutsideLookups); bounded, least recently used first. Internal to
// engine/text.
#pragma once

#include <hb.h>

#include <cstddef>
#include <cstdint>
#include <list>
#include <string>
#include <unordered_map>
#include <vector>

namespace brindle {

struct FontFace;

// The share of the font's cache budget the words may take (1 / this).
constexpr size_t kWordShareOfBudget = 8;

// A glyph of a word: 26.6 units from the pen where the word's left edge
// starts (HarfBuzz's axes, y up).
struct WordGlyph {
  uint32_t glyph;
  int32_t x;
  int32_t y;
};

// A word shaped alone, its glyphs in visual order.
struct ShapedWord {
  std::vector<WordGlyph> glyphs;
  int64_t advanceX = 0;
  int64_t advanceY = 0;
};

// Whether a run of `script` in `direction` (and `language`, null for none)
// may be shaped word by word: the font has a glyph for the space, no GSUB or
// GPOS lookup the shape plan applies names that glyph (as input, context or
// output), and no table HarfBuzz applies outside them (AAT's, or an old
// kern table that GPOS does not replace) is present. Asked once per font,
// script, direction and language (see WordCache::spaceFree).
bool spaceOutsideLookups(FontFace& face, hb_script_t script, hb_direction_t direction,
                         hb_language_t language);
// HarfBuzz's shape plan for such runs, the one hb_shape would find (owned
// by the caller).
hb_shape_plan_t* shapePlan(FontFace& face, hb_script_t script, hb_direction_t direction,
                           hb_language_t language);

// A word of a run: its code points text[start, end), the run's script and
// direction, and their hash (see wordHash).
struct WordKey {
  const char32_t* text;
  size_t start;
  size_t end;
  uint32_t script;
  int32_t direction;
  uint64_t hash;
};

// The key of text[start, end) in `script` and `direction`, hashed.
WordKey wordKey(const char32_t* text, size_t start, size_t end, uint32_t script,
                hb_direction_t direction);

struct WordCache {
  struct Entry {
    std::u32string text;
    uint32_t script;
    int32_t direction;
    uint64_t hash;
    ShapedWord word;
    size_t bytes;
  };
  std::list<Entry> entries;  // most recent first
  // By hash: two words of one hash cannot both be kept, the later replaces
  // the earlier.
  std::unordered_map<uint64_t, std::list<Entry>::iterator> index;
  size_t bytes = 0;
  // Hashes of words met once and not kept: a word is kept the second time
  // it is met, so text that never repeats costs no entries.
  std::vector<uint64_t> metOnce;
  // For each script and direction met, in the language below: the answer
  // of spaceOutsideLookups, and the shape plan runs are shaped with (found
  // once rather than looked up by every hb_shape).
  struct Rule {
    uint32_t script;
    int32_t direction;
    bool spaceFree;
    hb_shape_plan_t* plan;
  };
  std::vector<Rule> rules;
  hb_language_t language = HB_LANGUAGE_INVALID;
  // The space's glyph and 26.6 advance, placed between the words.
  bool spaceKnown = false;
  uint32_t spaceGlyph = 0;
  int32_t spaceAdvance = 0;
  // Font::language as HarfBuzz's language, and the tag it was made from.
  std::string languageTag;
  hb_language_t tagLanguage = HB_LANGUAGE_INVALID;

  WordCache() = default;
  WordCache(const WordCache&) = delete;
  WordCache& operator=(const WordCache&) = delete;
  ~WordCache();
};

// The kept word of `key` (made the most recent), or null.
const ShapedWord* findWord(WordCache& cache, const WordKey& key);
// Whether the word was met before (and, when it was not, remembers it now):
// only such words are worth keeping.
bool metBefore(WordCache& cache, const WordKey& key);
// Keeps `word` under `key`, evicting the least recently used words to stay
// within `budget` bytes.
void keepWord(WordCache& cache, const WordKey& key, const ShapedWord& word, size_t budget);
// Evicts least recently used words until they fit `budget` bytes.
void trimWords(WordCache& cache, size_t budget);
// Forgets every word and rule (the language changed).
void clearWords(WordCache& cache);
// The rule of runs of `script` and `direction`, made on first use; the
// cache's words and rules are dropped first when `language` is not the one
// they were made for.
const WordCache::Rule& runRule(WordCache& cache, FontFace& face, hb_script_t script,
                               hb_direction_t direction, hb_language_t language);

}  // namespace brindle
