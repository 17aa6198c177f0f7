// Lines put together from words shaped alone against the same lines shaped
// run by run whole: the same glyphs at the same positions, the same pixels,
// over a corpus in four fonts and four scripts, as words are first met,
// kept, found and evicted; and fonts whose lookups reach the space (or
// text whose spaces carry marks) shaped whole.
#include <gtest/gtest.h>
#include <hb.h>

#include <string>
#include <vector>

#include "engine/text/font_cache.h"
#include "engine/text/font_face.h"
#include "engine/text/text.h"
#include "engine/text/utf8.h"
#include "engine/text/word_cache.h"
#include "tests/image/screen_fixture.h"
#include "tests/text/text_oracle.h"

namespace brindle {
namespace {

struct Corpus {
  const char* font;
  std::vector<const char*> lines;
};

// Written out as UTF-8. Marks after letters and after a space, a soft
// hyphen after a space, double and edge spaces, kerning pairs, ligatures,
// right-to-left words inside a left-to-right line and the reverse, an
// override, digits inside Arabic, conjuncts and reph in Devanagari.
const Corpus kCorpora[] = {
    {"DejaVuSans.ttf",
     {"The quick brown fox jumps over the lazy dog.", "AVATAR Wavy To Ta Ye LT",
      "office affine fluffy fjord", "Score: 001234   Time 01:02.345", "  leading and trailing  ",
      "a\u0301 e\u0308 double  space", "a \u0301b mark after a space",
      "soft\u00ADhyphen and \u00ADafter", "Привет мир, как дела?", "Καλημέρα κόσμε",
      "mixed שלום עולם 42 words", "\u202Eoverride this line\u202C done", "مرحبا بالعالم",
      "The quick brown fox 99 times", "fox", "the lazy dog"}},
    {"NotoSans-Regular.ttf",
     {"Việt Nam tiếng Việt có dấu", "AVATAR To Wa fi fl ffi", "menu: Start Options Quit",
      "Level 12 of 40", "Start Options", "Options Quit Start"}},
    {"NotoSansArabic-Regular.ttf",
     {"مرحبا بالعالم", "لا إله إلا الله", "اللغة العربية 123 مرحبا", "بِسْمِ اللَّهِ",
      "مرحبا Brindle بالعالم"}},
    {"NotoSansDevanagari-Regular.ttf",
     {"नमस्ते दुनिया", "क्ष त्र र्क हिंदी", "नमस्ते world 2024", "दुनिया नमस्ते हिंदी"}},
};

struct Shaped {
  std::vector<PlacedGlyph> glyphs;
  int32_t advance;
};

Shaped shaped(Font& font, const char* text) {
  ShapedLine& line = cachedLine(font, text, std::char_traits<char>::length(text));
  Shaped out{line.glyphs, line.advance};
  trimFontCache(font);
  return out;
}

std::vector<uint8_t> drawn(Font& font, const char* text) {
  Image target;
  createImage(target, 420, 40, 0xFF203040, 32);
  drawText(font, target, 3, 28, text, 0xFFF0E0C0, kDrawAlpha);
  return blockBytes(target.buffer);
}

void expectSame(const Shaped& words, const Shaped& whole, const std::string& what) {
  ASSERT_EQ(words.glyphs.size(), whole.glyphs.size()) << what;
  for (size_t g = 0; g < words.glyphs.size(); ++g) {
    EXPECT_EQ(words.glyphs[g].glyph, whole.glyphs[g].glyph) << what << " glyph " << g;
    EXPECT_EQ(words.glyphs[g].x, whole.glyphs[g].x) << what << " glyph " << g;
    EXPECT_EQ(words.glyphs[g].y, whole.glyphs[g].y) << what << " glyph " << g;
  }
  EXPECT_EQ(words.advance, whole.advance) << what;
}

class WordShapingTest : public ScreenTest {};

TEST_F(WordShapingTest, LinesFromWordsEqualLinesShapedWhole) {
  for (const Corpus& corpus : kCorpora) {
    const std::string path = systemFont(corpus.font);
    if (path.empty()) {
      ADD_FAILURE() << corpus.font << " is not installed";
      continue;
    }
    for (const int32_t size : {11, 16, 29}) {
      // Lines not kept, so every line is shaped again: words are met once,
      // met again and kept, then found, alone or beside new ones; the third
      // budget is small enough to evict words as they are kept.
      for (const size_t limit : {kDefaultFontCacheBytes, size_t{1} << 14}) {
        Font words, whole;
        for (Font* font : {&words, &whole}) {
          font->keepLines = kFalse;
          font->cacheLimit = limit;
          ASSERT_EQ(loadFontFile(*font, path.c_str(), size), kTrue) << path;
        }
        whole.cache->shapeWholeRuns = true;
        for (int pass = 0; pass < 3; ++pass)
          for (size_t n = 0; n < corpus.lines.size(); ++n) {
            // Forward, backward, forward: each line beside other neighbours.
            const char* line = corpus.lines[pass == 1 ? corpus.lines.size() - 1 - n : n];
            const std::string what = std::string(corpus.font) + " " + std::to_string(size) +
                                     " pass " + std::to_string(pass) + ": " + line;
            expectSame(shaped(words, line), shaped(whole, line), what);
            EXPECT_EQ(drawn(words, line), drawn(whole, line)) << what;
          }
        EXPECT_LE(words.cache->words.bytes, wordBudget(words));
        if (limit == kDefaultFontCacheBytes) {
          EXPECT_FALSE(words.cache->words.entries.empty()) << corpus.font << " kept no words";
        }
      }
    }
  }
}

TEST_F(WordShapingTest, ALineWithOneNewWordTakesTheKeptOnesAndShapesTheNewOne) {
  REQUIRE_FONT(path, "DejaVuSans.ttf");
  Font words, whole;
  for (Font* font : {&words, &whole}) {
    font->keepLines = kFalse;
    ASSERT_EQ(loadFontFile(*font, path.c_str(), 16), kTrue);
  }
  whole.cache->shapeWholeRuns = true;
  const char* known = "Score: 1200 points, time left: 59 seconds, lives: 3 of 5";
  for (int i = 0; i < 2; ++i) shaped(words, known);
  const size_t kept = words.cache->words.entries.size();
  ASSERT_GT(kept, 8u);
  const char* lines[] = {"Score: 1201 points, time left: 59 seconds, lives: 3 of 5",
                         "Score: 1201 points, time left: 58 seconds, lives: 3 of 5"};
  for (size_t n = 0; n < 2; ++n) {
    expectSame(shaped(words, lines[n]), shaped(whole, lines[n]), lines[n]);
    // Each new word is kept once it is met again (here by the draw).
    EXPECT_EQ(words.cache->words.entries.size(), kept + n) << lines[n];
    EXPECT_EQ(drawn(words, lines[n]), drawn(whole, lines[n])) << lines[n];
    EXPECT_EQ(words.cache->words.entries.size(), kept + n + 1) << lines[n];
  }
}

TEST_F(WordShapingTest, LookupsThroughTheSpaceMeanWholeRuns) {
  // DejaVu Sans's Arabic forms a ligature through the space; its Latin
  // lookups never name the space, nor do Noto Sans Arabic's.
  REQUIRE_FONT(dejaVu, "DejaVuSans.ttf");
  REQUIRE_FONT(notoArabic, "NotoSansArabic-Regular.ttf");
  Font font, noto;
  ASSERT_EQ(loadFontFile(font, dejaVu.c_str(), 16), kTrue);
  ASSERT_EQ(loadFontFile(noto, notoArabic.c_str(), 16), kTrue);
  EXPECT_FALSE(
      spaceOutsideLookups(*font.face, HB_SCRIPT_ARABIC, HB_DIRECTION_RTL, HB_LANGUAGE_INVALID));
  EXPECT_TRUE(
      spaceOutsideLookups(*font.face, HB_SCRIPT_LATIN, HB_DIRECTION_LTR, HB_LANGUAGE_INVALID));
  EXPECT_TRUE(
      spaceOutsideLookups(*noto.face, HB_SCRIPT_ARABIC, HB_DIRECTION_RTL, HB_LANGUAGE_INVALID));
  // So no Arabic word of DejaVu's is ever kept, however often it is met.
  font.keepLines = kFalse;
  const char* arabic = "\xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7 \xD8\xA8\xD8\xA7";
  for (int i = 0; i < 3; ++i) shaped(font, arabic);
  EXPECT_TRUE(font.cache->words.entries.empty());
  // Nor a word of a line whose space carries a mark.
  for (int i = 0; i < 3; ++i)
    shaped(font,
           "a \xCC\x81"
           "b");
  EXPECT_TRUE(font.cache->words.entries.empty());
  for (int i = 0; i < 3; ++i) shaped(font, "a b");
  EXPECT_EQ(font.cache->words.entries.size(), 2u);
}

}  // namespace
}  // namespace brindle
