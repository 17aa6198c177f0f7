// drawText in every drawing mode against drawImageOnto of the image the text
// stands for, composed here by hand from HarfBuzz's positions and FreeType's
// bitmaps (or the built-in font's table), onto a picture and onto the screen.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/image/draw.h"
#include "engine/text/builtin_font_data.h"
#include "engine/text/font_cache.h"
#include "engine/text/text.h"
#include "tests/image/screen_fixture.h"
#include "tests/text/text_oracle.h"

namespace brindle {
namespace {

constexpr uint32_t kColours[] = {0xFFE03010, 0x80FFFFFF, 0x1A20C040, 0x00336699, 0xFFFF00FF};

// A picture with every channel varying, alpha included.
PixelBuffer* pictureBuffer(int32_t width, int32_t height) {
  PixelBuffer* buffer = createPixelBuffer(width, height, 0, 32);
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x)
      setPixelAt(buffer, x, y,
                 (static_cast<uint32_t>((x * 7 + y * 3) & 255) << 24) |
                     (static_cast<uint32_t>(x * 5 & 255) << 16) |
                     (static_cast<uint32_t>(y * 9 & 255) << 8) | ((x ^ y) * 11 & 255));
  return buffer;
}

void copyInto(Image& image, const PixelBuffer* source) {
  copyFromBuffer(image, source, 0, 0, 0, 0);
}

// The built-in font's text, composed from its table: cell by cell, each bit
// a scale x scale square, trimmed to the ink.
OracleCoverage builtinCoverage(const char* latin1, int32_t scale) {
  OracleCoverage full;
  const int32_t count = static_cast<int32_t>(std::strlen(latin1));
  full.left = 0;
  full.top = -kBuiltinAscent * scale;
  full.width = count * kBuiltinCellWidth * scale;
  full.height = kBuiltinCellHeight * scale;
  full.coverage.assign(static_cast<size_t>(full.width) * full.height, 0);
  for (int32_t i = 0; i < count; ++i) {
    const auto c = static_cast<uint8_t>(latin1[i]);
    const BuiltinGlyph* glyph = &kBuiltinMissingGlyph;
    for (int32_t g = 0; g < kBuiltinGlyphCount; ++g)
      if (kBuiltinGlyphs[g].codepoint == c) glyph = &kBuiltinGlyphs[g];
    for (int32_t y = 0; y < full.height; ++y)
      for (int32_t x = 0; x < kBuiltinCellWidth * scale; ++x)
        if (glyph->rows[y / scale] & (0x80 >> (x / scale)))
          full.coverage[static_cast<size_t>(y) * full.width + i * kBuiltinCellWidth * scale + x] =
              255;
  }
  int32_t left = INT32_MAX, top = INT32_MAX, right = -1, bottom = -1;
  for (int32_t y = 0; y < full.height; ++y)
    for (int32_t x = 0; x < full.width; ++x)
      if (full.coverage[static_cast<size_t>(y) * full.width + x]) {
        left = std::min(left, x), right = std::max(right, x + 1);
        top = std::min(top, y), bottom = std::max(bottom, y + 1);
      }
  OracleCoverage out{left, full.top + top, right - left, bottom - top, {}};
  for (int32_t y = top; y < bottom; ++y)
    for (int32_t x = left; x < right; ++x)
      out.coverage.push_back(full.coverage[static_cast<size_t>(y) * full.width + x]);
  return out;
}

OracleCoverage faceCoverage(const std::string& path, int32_t pixelHeight, const char* text) {
  OracleFont oracle(path, pixelHeight);
  const std::vector<OracleGlyph> glyphs = oracle.shape(text);
  std::vector<OracleBitmap> bitmaps;
  for (const OracleGlyph& glyph : glyphs) bitmaps.push_back(renderOracleGlyph(oracle.face, glyph.glyph));
  return composeCoverage(glyphs, bitmaps);
}

struct Placement {
  int32_t x, y;
};
// Inside, across the left and top edges, across the right and bottom ones.
constexpr Placement kPlacements[] = {{10, 24}, {-7, 5}, {100, 38}};

// Every mode and colour at every placement, onto a picture buffer.
void expectModesMatch(Font& font, const char* text, const OracleCoverage& coverage) {
  ASSERT_GT(coverage.width, 0);
  PixelBuffer* picture = pictureBuffer(128, 44);
  for (const uint32_t colour : kColours) {
    Image expectedImage;
    textImage(coverage, colour, expectedImage);
    for (int32_t mode = 0; mode <= 37; ++mode)
      for (const Placement& at : kPlacements) {
        Image drawn, expected;
        copyInto(drawn, picture);
        copyInto(expected, picture);
        drawText(font, drawn, at.x, at.y, text, colour, mode);
        drawImageOnto(expectedImage, expected, at.x + coverage.left, at.y + coverage.top, 0, 0,
                      0, 0, mode);
        ASSERT_EQ(blockBytes(drawn.buffer), blockBytes(expected.buffer))
            << "mode " << mode << " colour " << std::hex << colour << std::dec << " at "
            << at.x << "," << at.y;
      }
  }
  destroyPixelBuffer(picture);
}

class TextDrawTest : public ScreenTest {};

TEST_F(TextDrawTest, EveryModeEqualsTheComposedImageWithAFace) {
  REQUIRE_FONT(path, "DejaVuSans.ttf");
  // Kerning pairs, a ligature and a combining mark.
  const char* text = "AVAWAY To fi ffl e\xCC\x81";
  // Lines kept (their pixels made once per colour) and shaped afresh.
  for (const Truth keepLines : {kTrue, kFalse}) {
    Font font;
    font.keepLines = keepLines;
    ASSERT_EQ(loadFontFile(font, path.c_str(), 17), kTrue);
    expectModesMatch(font, text, faceCoverage(path, 17, text));
  }
}

TEST_F(TextDrawTest, EveryModeEqualsTheComposedImageWithTheBuiltinFont) {
  for (const Truth keepLines : {kTrue, kFalse}) {
    Font font;
    font.keepLines = keepLines;
    ASSERT_EQ(loadBuiltinFont(font, 2), kTrue);
    expectModesMatch(font, "Qj \xC3\xA9!", builtinCoverage("Qj \xE9!", 2));
  }
}

TEST_F(TextDrawTest, OntoTheScreenLockedOrNotLikeDrawImage) {
  REQUIRE_FONT(path, "DejaVuSans.ttf");
  const char* text = "Screen text";
  Font font;
  ASSERT_EQ(loadFontFile(font, path.c_str(), 20), kTrue);
  const OracleCoverage coverage = faceCoverage(path, 20, text);
  PixelBuffer* picture = pictureBuffer(640, 480);
  Image screen;  // no buffer: the screen
  for (const bool locked : {false, true})
    for (const int32_t mode : {0, 2, 6, 7, 9, 22, 37}) {
      const uint32_t colour = 0xC0FF8020;
      Image expectedImage;
      textImage(coverage, colour, expectedImage);
      auto run = [&](bool withText) {
        Image background;
        copyInto(background, picture);
        drawImageOnto(background, screen, 0, 0, 0, 0, 0, 0, kDrawCopy);
        backend_.presentations.clear();
        if (locked) lockScreen();
        if (withText)
          drawText(font, screen, 600, 470, text, colour, mode);  // runs off two edges
        else
          drawImageOnto(expectedImage, screen, 600 + coverage.left, 470 + coverage.top, 0, 0, 0,
                        0, mode);
        EXPECT_EQ(backend_.screenLocked(), locked);
        if (locked) unlockScreen();
        std::vector<std::pair<int32_t, int32_t>> shown;
        for (const auto& p : backend_.presentations) shown.emplace_back(p.firstRow, p.lastRow);
        return std::make_pair(backend_.pixels, shown);
      };
      const auto expected = run(false);
      const auto drawn = run(true);
      EXPECT_EQ(drawn.first, expected.first) << "mode " << mode << " locked " << locked;
      EXPECT_EQ(drawn.second, expected.second) << "mode " << mode << " locked " << locked;
      EXPECT_EQ(engine().redrawList.count, 0) << "drawing text queues no redraw";
      ASSERT_FALSE(drawn.second.empty());
    }
  destroyPixelBuffer(picture);
}

TEST_F(TextDrawTest, GlyphCoverageIsFreeTypesBitmap) {
  REQUIRE_FONT(path, "DejaVuSans.ttf");
  for (const int32_t size : {7, 12, 16, 31, 64}) {
    Font font;
    ASSERT_EQ(loadFontFile(font, path.c_str(), size), kTrue);
    OracleFont oracle(path, size);
    for (const char* character : {"g", "@", "W", "\xC3\x86", "\xE2\x82\xAC"}) {
      const std::vector<OracleGlyph> glyphs = oracle.shape(character);
      ASSERT_EQ(glyphs.size(), 1u);
      const OracleBitmap bitmap = renderOracleGlyph(oracle.face, glyphs[0].glyph);
      Image target;
      createImage(target, 200, 200, 0, 32);
      drawText(font, target, 50, 100, character, 0xFFFFFFFF, kDrawCopy);
      for (int32_t y = 0; y < bitmap.height; ++y)
        for (int32_t x = 0; x < bitmap.width; ++x)
          ASSERT_EQ(pixelAt(target.buffer, 50 + bitmap.left + x, 100 - bitmap.top + y) >> 24,
                    bitmap.coverage[static_cast<size_t>(y) * bitmap.width + x])
              << character << " at " << size << " px, pixel " << x << "," << y;
    }
  }
}

TEST_F(TextDrawTest, NothingForNullTextEmptyFontOrUnknownMode) {
  Font builtin, empty;
  ASSERT_EQ(loadBuiltinFont(builtin, 1), kTrue);
  PixelBuffer* picture = pictureBuffer(64, 32);
  Image target;
  copyInto(target, picture);
  const std::vector<uint8_t> before = blockBytes(target.buffer);
  drawText(builtin, target, 2, 20, nullptr, 0xFFFFFFFF, kDrawCopy);
  drawText(empty, target, 2, 20, "text", 0xFFFFFFFF, kDrawCopy);
  drawText(builtin, target, 2, 20, "text", 0xFFFFFFFF, -1);
  drawText(builtin, target, 2, 20, "text", 0xFFFFFFFF, 38);
  drawText(builtin, target, 2, 20, "", 0xFFFFFFFF, kDrawCopy);
  drawText(builtin, target, 2, 20, "   ", 0xFFFFFFFF, kDrawCopy);  // no ink
  EXPECT_EQ(blockBytes(target.buffer), before);
  destroyPixelBuffer(picture);
}

TEST_F(TextDrawTest, LinesStepByTheLineHeightAsOneImage) {
  // Two lines in copy mode: one image over both, so the gap between their
  // inks is written too (with the colour at alpha 0).
  Font font;
  ASSERT_EQ(loadBuiltinFont(font, 1), kTrue);
  Image target, expected;
  createImage(target, 40, 40, 0xFF000000, 32);
  createImage(expected, 40, 40, 0xFF000000, 32);
  drawText(font, target, 3, 10, "I\nI", 0xFF00FF00, kDrawCopy);
  OracleCoverage one = builtinCoverage("I", 1);
  OracleCoverage both = one;
  both.height = one.height + kBuiltinCellHeight;
  both.coverage.assign(static_cast<size_t>(both.width) * both.height, 0);
  for (int32_t y = 0; y < one.height; ++y)
    for (int32_t x = 0; x < one.width; ++x) {
      const uint8_t c = one.coverage[static_cast<size_t>(y) * one.width + x];
      both.coverage[static_cast<size_t>(y) * both.width + x] = c;
      both.coverage[static_cast<size_t>(y + kBuiltinCellHeight) * both.width + x] = c;
    }
  Image image;
  textImage(both, 0xFF00FF00, image);
  drawImageOnto(image, expected, 3 + both.left, 10 + both.top, 0, 0, 0, 0, kDrawCopy);
  EXPECT_EQ(blockBytes(target.buffer), blockBytes(expected.buffer));
}

TEST_F(TextDrawTest, WindowsLineEndingsDrawAsTheSameLines) {
  // A carriage return kept on the widest line would draw (and measure) as a
  // glyph of its own.
  REQUIRE_FONT(path, "DejaVuSans.ttf");
  Font face, builtin;
  ASSERT_EQ(loadFontFile(face, path.c_str(), 16), kTrue);
  ASSERT_EQ(loadBuiltinFont(builtin, 1), kTrue);
  for (Font* font : {&face, &builtin}) {
    Image withCr, without;
    createImage(withCr, 120, 60, 0xFF000000, 32);
    createImage(without, 120, 60, 0xFF000000, 32);
    drawText(*font, withCr, 2, 14, "Widest line\r\nab\r\n", 0xFFFFFFFF, kDrawAlpha);
    drawText(*font, without, 2, 14, "Widest line\nab\n", 0xFFFFFFFF, kDrawAlpha);
    EXPECT_EQ(blockBytes(withCr.buffer), blockBytes(without.buffer));
  }
}

TEST_F(TextDrawTest, ALineTooWideToKeepIsDrawnGlyphByGlyph) {
  // 200 characters at 48 pixels each: wider than a kept line's ink may be.
  // In alpha mode clear pixels change nothing, so the line's visible tail
  // must equal the tail drawn on its own at the same place.
  Font font;
  ASSERT_EQ(loadBuiltinFont(font, 8), kTrue);
  std::string line(200, 'x');
  line.replace(190, 10, "WIDE LINE!");
  Image whole, tail;
  createImage(tail, 128, 100, 0xFF000000, 32);
  const int32_t x = -190 * 48;  // the tail starts at the left edge
  drawText(font, tail, x + 190 * 48, 80, "WIDE LINE!", 0xFFFFFFFF, kDrawAlpha);
  // Drawn twice: the second draw keeps the line.
  for (int i = 0; i < 2; ++i) {
    createImage(whole, 128, 100, 0xFF000000, 32);
    drawText(font, whole, x, 80, line.c_str(), 0xFFFFFFFF, kDrawAlpha);
    EXPECT_EQ(blockBytes(whole.buffer), blockBytes(tail.buffer));
  }
  ASSERT_FALSE(font.cache->lines.empty());
  for (const auto& [text, entry] : font.cache->lines)
    if (text.size() == 200) {
      EXPECT_FALSE(entry->line.inkUsable);
    }
}

}  // namespace
}  // namespace brindle
