// The glyph and line cache: a budget it keeps to after every draw, least
// recently used entries leaving first, and drawing the same pixels whatever
// the budget, with lines kept or not.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/text/font_cache.h"
#include "engine/text/font_face.h"
#include "engine/text/text.h"
#include "tests/image/screen_fixture.h"
#include "tests/text/text_oracle.h"

namespace brindle {
namespace {

class FontCacheTest : public ScreenTest {};

// A page of text drawn in several modes and colours, as a game would.
std::vector<uint8_t> page(Font& font) {
  Image target;
  createImage(target, 300, 200, 0xFF406080, 32);
  const char* lines[] = {"The quick brown fox", "jumps over 13 lazy dogs.", "AVATAR office",
                         "The quick brown fox"};
  for (int32_t i = 0; i < 4; ++i)
    drawText(font, target, 3, 20 + 30 * i, lines[i], i % 2 ? 0x90FFE0C0 : 0xFF102030,
             i == 2 ? 22 : kDrawAlpha);
  drawText(font, target, 3, 150, "two\nlines", 0xFFFFFFFF, kDrawCopy);
  Rect box{150, 10, 100, 150};
  drawTextBox(font, target, box, "A box of wrapped words, centred.", 0xFFFF0000, kDrawAdd, 1);
  return blockBytes(target.buffer);
}

TEST_F(FontCacheTest, TheSamePixelsWhateverTheBudget) {
  REQUIRE_FONT(path, "DejaVuSans.ttf");
  Font reference;
  ASSERT_EQ(loadFontFile(reference, path.c_str(), 18), kTrue);
  const std::vector<uint8_t> expected = page(reference);
  EXPECT_EQ(page(reference), expected);  // drawn again from the cache
  EXPECT_EQ(reference.cache->wraps.size(), 1u);  // the box's wrapping, kept
  for (const size_t limit : {size_t{0}, size_t{1}, size_t{3000}, size_t{40000}}) {
    for (const Truth keepLines : {kTrue, kFalse}) {
      Font font;
      font.cacheLimit = limit;
      font.keepLines = keepLines;
      ASSERT_EQ(loadFontFile(font, path.c_str(), 18), kTrue);
      EXPECT_EQ(page(font), expected) << "limit " << limit << " keep " << keepLines;
      EXPECT_EQ(page(font), expected) << "limit " << limit << " keep " << keepLines;
      EXPECT_LE(font.cache->bytes + font.cache->words.bytes, limit) << limit;
      if (!keepLines) {
        EXPECT_TRUE(font.cache->lines.empty());
      }
    }
  }
}

TEST_F(FontCacheTest, ALineIsKeptTheSecondTimeItIsMet) {
  // Text that changes every frame is never inked into the cache; a line
  // drawn again is, and draws the same.
  REQUIRE_FONT(path, "DejaVuSans.ttf");
  Font font;
  ASSERT_EQ(loadFontFile(font, path.c_str(), 16), kTrue);
  Image first, second, third;
  for (Image* image : {&first, &second, &third}) createImage(*image, 200, 30, 0xFF204060, 32);
  const char* line = "Score 1200";
  drawText(font, first, 2, 20, line, 0xFFFFFFFF, kDrawAlpha);
  EXPECT_TRUE(font.cache->lines.empty());
  drawText(font, second, 2, 20, line, 0xFFFFFFFF, kDrawAlpha);
  ASSERT_EQ(font.cache->lines.count(line), 1u);
  drawText(font, third, 2, 20, line, 0xFFFFFFFF, kDrawAlpha);
  EXPECT_TRUE(font.cache->lines.at(line)->line.ink.pixelsReady);
  EXPECT_EQ(blockBytes(second.buffer), blockBytes(first.buffer));
  EXPECT_EQ(blockBytes(third.buffer), blockBytes(first.buffer));
  // Measuring meets a line too.
  int32_t width = 0, height = 0;
  measureText(font, "Lives 3", width, height);
  drawText(font, first, 2, 20, "Lives 3", 0xFFFFFFFF, kDrawAlpha);
  EXPECT_EQ(font.cache->lines.count("Lives 3"), 1u);
}

TEST_F(FontCacheTest, TheLeastRecentlyUsedGoFirst) {
  Font font;
  font.keepLines = kFalse;  // glyphs only, in the order the draws used them
  ASSERT_EQ(loadBuiltinFont(font, 2), kTrue);
  Image target;
  createImage(target, 200, 50, 0, 32);
  drawText(font, target, 0, 30, "ab", 0xFFFFFFFF, kDrawAlpha);
  drawText(font, target, 0, 30, "cd", 0xFFFFFFFF, kDrawAlpha);
  drawText(font, target, 0, 30, "ab", 0xFFFFFFFF, kDrawAlpha);  // a and b used again
  auto held = [&](char32_t c) {
    const uint32_t glyph = builtinGlyphIndex(c);
    return glyph < font.cache->glyphs.size() &&
           font.cache->glyphs[glyph] != font.cache->entries.end();
  };
  ASSERT_TRUE(held(U'a') && held(U'b') && held(U'c') && held(U'd'));
  // One byte short of all four: c, the least recently used, goes.
  font.cacheLimit = font.cache->bytes - 1;
  trimFontCache(font);
  EXPECT_FALSE(held(U'c'));
  EXPECT_TRUE(held(U'a') && held(U'b') && held(U'd'));
  EXPECT_LE(font.cache->bytes, font.cacheLimit);
  font.cacheLimit = 0;
  trimFontCache(font);
  EXPECT_EQ(font.cache->bytes, 0u);
  EXPECT_TRUE(font.cache->entries.empty());
}

}  // namespace
}  // namespace brindle
