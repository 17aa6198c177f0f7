// Shaped lines against HarfBuzz shaping the same string directly: Latin with
// kerning, ligatures and combining marks, Greek, Cyrillic, Arabic, Hebrew,
// Devanagari; lines that mix directions in the bidirectional order; the
// font's language reaching HarfBuzz; measureText.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/text/font_cache.h"
#include "engine/text/text.h"
#include "engine/text/utf8.h"
#include "tests/image/screen_fixture.h"
#include "tests/text/text_oracle.h"

namespace brindle {
namespace {

std::vector<OracleGlyph> engineGlyphs(Font& font, const char* text, int32_t* advance = nullptr) {
  std::u32string codepoints;
  decodeUtf8(text, codepoints);
  const ShapedLine& line = cachedLine(font, codepoints.data(), codepoints.size());
  std::vector<OracleGlyph> glyphs;
  for (const PlacedGlyph& g : line.glyphs) glyphs.push_back({g.glyph, g.x, g.y});
  if (advance) *advance = line.advance;
  return glyphs;
}

void expectSameGlyphs(const std::vector<OracleGlyph>& actual,
                      const std::vector<OracleGlyph>& expected, const char* text) {
  ASSERT_EQ(actual.size(), expected.size()) << text;
  for (size_t i = 0; i < actual.size(); ++i) {
    EXPECT_EQ(actual[i].glyph, expected[i].glyph) << text << " glyph " << i;
    EXPECT_EQ(actual[i].x, expected[i].x) << text << " glyph " << i;
    EXPECT_EQ(actual[i].y, expected[i].y) << text << " glyph " << i;
  }
}

struct ShapingCase {
  const char* font;
  int32_t pixelHeight;
  const char* text;
  const char* what;
};

// The case's font file loaded into `font` and its path, or "" when it is
// not installed (said) or does not load (a failure).
std::string loadCaseFont(const ShapingCase& c, Font& font) {
  const std::string path = systemFont(c.font);
  if (path.empty()) {
    std::printf("%s not installed: %s skipped\n", c.font, c.what);
    return path;
  }
  if (loadFontFile(font, path.c_str(), c.pixelHeight) != kTrue) {
    ADD_FAILURE() << c.font << " does not load";
    return "";
  }
  return path;
}

TEST(ShapingTest, PositionsEqualHarfBuzzs) {
  const ShapingCase cases[] = {
      {"DejaVuSans.ttf", 16, "AVAWAY To Tj LT", "kerning"},
      {"DejaVuSans.ttf", 23, "office affluent fjord", "ligatures"},
      {"DejaVuSans.ttf", 19, "e\xCC\x81 a\xCC\x88\xCC\x84 n\xCC\x83o\xCC\xA3", "combining marks"},
      {"DejaVuSans.ttf", 16,
       "\xC3\x80\xC3\xA9\xC3\x9F \xC5\x93\xC5\x81 \xC7\xBA \xC9\x90\xCA\x83 \xC3\x85V "
       "A\xCC\x8A",
       "Latin-1 and Latin extended"},
      // Code points the font lacks (controls, a modifier, combining marks,
      // an unassigned one), one it has past the first blocks, one it lacks
      // there, and letters after them.
      {"DejaVuSans.ttf", 16,
       "a\tb\x7F"
       "c\xCB\xB0"
       "d\xCD\x90"
       "e\xCD\xAF"
       "f\xCD\xB8"
       "g \xE2\x80\x95"
       "h\xEE\x80\x80"
       "ij AV",
       "missing glyphs"},
      {"DejaVuSans.ttf", 16, "\xCE\x9A\xCE\xB1\xCE\xBB\xCE\xB7\xCE\xBC\xCE\xAD\xCF\x81\xCE\xB1",
       "Greek"},
      {"DejaVuSans.ttf", 16, "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82", "Cyrillic"},
      {"NotoSansArabic-Regular.ttf", 24,
       "\xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7 \xD8\xA8\xD8\xA7\xD9\x84\xD8\xB9\xD8\xA7\xD9\x84"
       "\xD9\x85",
       "Arabic"},
      {"NotoSansHebrew-Regular.ttf", 20, "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D", "Hebrew"},
      {"NotoSansDevanagari-Regular.ttf", 22,
       "\xE0\xA4\xA8\xE0\xA4\xAE\xE0\xA4\xB8\xE0\xA5\x8D\xE0\xA4\xA4\xE0\xA5\x87 "
       "\xE0\xA4\xA6\xE0\xA5\x81\xE0\xA4\xA8\xE0\xA4\xBF\xE0\xA4\xAF\xE0\xA4\xBE",
       "Devanagari"},
  };
  for (const ShapingCase& c : cases) {
    Font font;
    const std::string path = loadCaseFont(c, font);
    if (path.empty()) continue;
    OracleFont oracle(path, c.pixelHeight);
    int32_t expectedAdvance = 0, advance = 0;
    const std::vector<OracleGlyph> expected = oracle.shape(c.text, &expectedAdvance);
    expectSameGlyphs(engineGlyphs(font, c.text, &advance), expected, c.what);
    EXPECT_EQ(advance, expectedAdvance) << c.what;
    int32_t width = 0, height = 0;
    measureText(font, c.text, width, height);
    EXPECT_EQ(width, expectedAdvance) << c.what;
    EXPECT_EQ(height, font.lineHeight) << c.what;
  }
}

TEST(ShapingTest, AdvancesAreFreeTypesWhereHarfBuzzsTablesRoundOtherwise) {
  // With 1000 units per em HarfBuzz's own hmtx reader and FreeType disagree
  // by a 64th of a pixel on some advances, enough to move a glyph a pixel;
  // the engine follows FreeType, whose outlines the coverage comes from.
  const ShapingCase cases[] = {
      {"NotoSans-Regular.ttf", 22, "Brindle core draws text", "22 px"},
      {"NotoSans-Regular.ttf", 26, "Brindle core draws text", "26 px"},
  };
  for (const ShapingCase& c : cases) {
    Font font;
    const std::string path = loadCaseFont(c, font);
    if (path.empty()) continue;
    int32_t freeTypeAdvance = 0, tablesAdvance = 0, advance = 0;
    const std::vector<OracleGlyph> freeType =
        OracleFont(path, c.pixelHeight).shape(c.text, &freeTypeAdvance);
    const std::vector<OracleGlyph> tables =
        OracleFont(path, c.pixelHeight, OracleFuncs::kHarfBuzzTables).shape(c.text, &tablesAdvance);
    ASSERT_EQ(tables.size(), freeType.size()) << c.what;
    bool apart = tablesAdvance != freeTypeAdvance;
    for (size_t i = 0; i < tables.size(); ++i) apart |= tables[i].x != freeType[i].x;
    EXPECT_TRUE(apart) << c.what << ": the two readers agree here, the case tests nothing";
    expectSameGlyphs(engineGlyphs(font, c.text, &advance), freeType, c.what);
    EXPECT_EQ(advance, freeTypeAdvance) << c.what;
  }
}

TEST(ShapingTest, ShapingDidItsWork) {
  // Guards the table above against passing vacuously: the ligature, the
  // kerning and the mark placement are really there.
  REQUIRE_FONT(path, "DejaVuSans.ttf");
  Font font;
  ASSERT_EQ(loadFontFile(font, path.c_str(), 40), kTrue);
  EXPECT_LT(engineGlyphs(font, "fi").size(), 2u);
  const auto av = engineGlyphs(font, "AV"), aa = engineGlyphs(font, "AA");
  EXPECT_LT(av[1].x, aa[1].x);
  const auto mark = engineGlyphs(font, "q\xCC\x81");  // no precomposed form
  ASSERT_EQ(mark.size(), 2u);
  int32_t qAdvance = 0;
  engineGlyphs(font, "q", &qAdvance);
  EXPECT_LT(mark[1].x, qAdvance);  // placed back over the q, not after it
}

TEST(ShapingTest, MixedDirectionsFollowTheBidirectionalOrder) {
  REQUIRE_FONT(path, "DejaVuSans.ttf");
  Font font;
  ASSERT_EQ(loadFontFile(font, path.c_str(), 16), kTrue);
  OracleFont oracle(path, 16);
  auto nominal = [&](char32_t c) {
    hb_codepoint_t glyph = 0;
    hb_font_get_nominal_glyph(oracle.font, c, &glyph);
    return glyph;
  };
  struct Case {
    const char* text;
    std::u32string visual;
  };
  const Case cases[] = {
      // Latin, Hebrew, Latin: the Hebrew word reversed in place.
      {"ab \xD7\x90\xD7\x91\xD7\x92 cd", U"ab \u05D2\u05D1\u05D0 cd"},
      // A Hebrew line: right to left, its Latin words and number (which
      // follows a Latin letter, so it joins that run) left to right.
      {"\xD7\x90\xD7\x91 xy 12 \xD7\x92", U"\u05D2 xy 12 \u05D1\u05D0"},
  };
  for (const Case& c : cases) {
    const auto glyphs = engineGlyphs(font, c.text);
    ASSERT_EQ(glyphs.size(), c.visual.size()) << c.text;
    for (size_t i = 0; i < glyphs.size(); ++i) {
      EXPECT_EQ(glyphs[i].glyph, nominal(c.visual[i])) << c.text << " position " << i;
      if (i > 0) {
        EXPECT_GT(glyphs[i].x, glyphs[i - 1].x) << c.text << " position " << i;
      }
    }
    EXPECT_EQ(glyphs[0].x, 0) << c.text;  // the line starts at its left edge
  }
}

TEST(ShapingTest, TheFontsLanguageReachesHarfBuzz) {
  // DejaVu Sans has a Serbian form of the Cyrillic be.
  REQUIRE_FONT(path, "DejaVuSans.ttf");
  Font font;
  ASSERT_EQ(loadFontFile(font, path.c_str(), 16), kTrue);
  const char* be = "\xD0\xB1";
  const uint32_t plain = engineGlyphs(font, be)[0].glyph;
  font.language = "sr";
  const uint32_t serbian = engineGlyphs(font, be)[0].glyph;
  EXPECT_NE(serbian, plain);
  font.language = "";
  EXPECT_EQ(engineGlyphs(font, be)[0].glyph, plain);
}

TEST(ShapingTest, MeasureGivesTheWidestLineAndTheLineCount) {
  Font font;
  ASSERT_EQ(loadBuiltinFont(font, 2), kTrue);
  struct Case {
    const char* text;
    int32_t width, lines;
  };
  const Case cases[] = {
      {"", 0, 0},        {"a", 12, 1},       {"ab\ncde", 36, 2}, {"abcd\nx\n", 48, 3},
      {"\n\n", 0, 3},    {"a\r\nbc", 24, 2}, {"\xC3\xA9t\xC3\xA9", 36, 1},
      // Windows line endings on the widest line, and on every line.
      {"abc\r\nd", 36, 2}, {"ab\r\ncde\r\n", 36, 3},
  };
  for (const Case& c : cases) {
    int32_t width = -1, height = -1;
    measureText(font, c.text, width, height);
    EXPECT_EQ(width, c.width) << c.text;
    EXPECT_EQ(height, c.lines * 24) << c.text;
  }
  int32_t width = -1, height = -1;
  measureText(font, nullptr, width, height);
  EXPECT_EQ(width, 0);
  EXPECT_EQ(height, 0);
}

}  // namespace
}  // namespace brindle
