// drawTextBox: wrapping at spaces and inside over-long words (never before a
// combining mark), alignment, the first baseline one ascender below the top,
// and nothing drawn outside the rectangle.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/text/text.h"
#include "tests/image/screen_fixture.h"
#include "tests/text/text_oracle.h"

namespace brindle {
namespace {

class TextBoxTest : public ScreenTest {
 protected:
  TextBoxTest() { loadBuiltinFont(font_, 1); }  // 6 pixels a character
  Font font_;
};

std::vector<uint8_t> fresh(Image& image) {
  createImage(image, 120, 90, 0xFF000000, 32);
  return blockBytes(image.buffer);
}

TEST_F(TextBoxTest, WrapsAtSpacesAndInsideLongWordsAsOneImage) {
  struct Case {
    const char* text;
    int32_t width;
    const char* lines;  // what the box should show, one line per "\n"
  };
  const Case cases[] = {
      {"hello world", 66, "hello world"},
      {"hello world", 65, "hello\nworld"},
      {"hello world", 30, "hello\nworld"},
      {"one two three four", 50, "one two\nthree\nfour"},
      {"  lead   gaps  here ", 40, "lead\ngaps\nhere"},
      {"abcdefghij", 30, "abcde\nfghij"},
      {"abcdefghij", 11, "a\nb\nc\nd\ne\nf\ng\nh\ni\nj"},
      {"ab\n\ncd ef", 20, "ab\n\ncd\nef"},
      {"", 30, ""},
  };
  for (const Case& c : cases) {
    Image boxed, expected;
    fresh(boxed);
    fresh(expected);
    const Rect rect{7, 3, c.width, 200};
    drawTextBox(font_, boxed, rect, c.text, 0xFFFFFF00, kDrawCopy, kAlignLeft);
    drawText(font_, expected, 7, 3 + fontAscender(font_), c.lines, 0xFFFFFF00, kDrawCopy);
    EXPECT_EQ(blockBytes(boxed.buffer), blockBytes(expected.buffer))
        << "\"" << c.text << "\" in " << c.width;
  }
}

TEST_F(TextBoxTest, AlignsEachLine) {
  const Rect rect{10, 5, 61, 80};
  for (const int32_t alignment : {kAlignLeft, kAlignCentre, kAlignRight}) {
    Image boxed, expected;
    fresh(boxed);
    fresh(expected);
    drawTextBox(font_, boxed, rect, "wide line here ab", 0xFFFFFFFF, kDrawAlpha, alignment);
    // "wide line" is 54 wide, "here ab" 42; alpha mode leaves clear pixels
    // alone, so line by line gives the same picture.
    const int32_t widths[] = {54, 42};
    const char* lines[] = {"wide line", "here ab"};
    for (int32_t i = 0; i < 2; ++i) {
      const int32_t x = alignment == kAlignLeft     ? 10
                        : alignment == kAlignCentre ? 10 + (61 - widths[i]) / 2
                                                    : 10 + 61 - widths[i];
      drawText(font_, expected, x, 5 + fontAscender(font_) + i * fontLineHeight(font_), lines[i],
               0xFFFFFFFF, kDrawAlpha);
    }
    EXPECT_EQ(blockBytes(boxed.buffer), blockBytes(expected.buffer)) << "alignment " << alignment;
  }
}

TEST_F(TextBoxTest, DrawsNothingOutsideTheRectangle) {
  // Copy mode writes the whole image, clear pixels included, so any spill
  // outside the rectangle shows. Text runs past every side.
  const Rect rect{20, 15, 40, 30};
  const uint32_t sentinel = 0xFF123456;
  for (const int32_t alignment : {kAlignLeft, kAlignCentre, kAlignRight}) {
    Image target;
    createImage(target, 120, 90, sentinel, 32);
    drawTextBox(font_, target, rect, "Wrapped text of many lines, WideWordBeyond, and more!",
                0x80FFFFFF, kDrawCopy, alignment);
    int32_t changed = 0;
    for (int32_t y = 0; y < 90; ++y)
      for (int32_t x = 0; x < 120; ++x) {
        const bool inside = x >= rect.x && x < rect.x + rect.width && y >= rect.y &&
                            y < rect.y + rect.height;
        const uint32_t pixel = pixelAt(target.buffer, x, y);
        if (!inside) {
          ASSERT_EQ(pixel, sentinel) << x << "," << y;
        }
        if (pixel != sentinel) ++changed;
      }
    EXPECT_GT(changed, 100);
  }
  // Narrower than one character: still one character a line, clipped.
  Image narrow, wide;
  createImage(narrow, 120, 90, sentinel, 32);
  createImage(wide, 120, 90, sentinel, 32);
  drawTextBox(font_, narrow, Rect{5, 5, 3, 80}, "WWW", 0xFFFFFFFF, kDrawCopy, kAlignLeft);
  drawTextBox(font_, wide, Rect{5, 5, 6, 80}, "WWW", 0xFFFFFFFF, kDrawCopy, kAlignLeft);
  for (int32_t y = 0; y < 90; ++y)
    for (int32_t x = 0; x < 120; ++x)
      ASSERT_EQ(pixelAt(narrow.buffer, x, y),
                x >= 5 && x < 8 ? pixelAt(wide.buffer, x, y) : sentinel)
          << x << "," << y;
  // Empty and negative rectangles draw nothing.
  for (const Rect empty : {Rect{20, 15, 0, 30}, Rect{20, 15, 40, 0}, Rect{20, 15, -5, 30}}) {
    Image target;
    const std::vector<uint8_t> before = fresh(target);
    drawTextBox(font_, target, empty, "text", 0xFFFFFFFF, kDrawCopy, kAlignLeft);
    EXPECT_EQ(blockBytes(target.buffer), before);
  }
}

TEST_F(TextBoxTest, AHugeTextWrapsOnlyWhatCanShow) {
  // 200 000 characters without a space, and as many words: the box shows
  // three lines, the same as for the first forty characters.
  const std::string unspaced(200000, 'x');
  std::string spaced;
  while (spaced.size() < 200000) spaced += "word ";
  for (const std::string* text : {&unspaced, static_cast<const std::string*>(&spaced)}) {
    Image huge, short_;
    fresh(huge);
    fresh(short_);
    const Rect rect{5, 5, 60, 30};
    drawTextBox(font_, huge, rect, text->c_str(), 0xFFFFFFFF, kDrawCopy, kAlignLeft);
    drawTextBox(font_, short_, rect, text->substr(0, 40).c_str(), 0xFFFFFFFF, kDrawCopy,
                kAlignLeft);
    EXPECT_EQ(blockBytes(huge.buffer), blockBytes(short_.buffer));
  }
}

TEST_F(TextBoxTest, WrappedLinesKeepTheirParagraphsDirection) {
  // A Hebrew paragraph whose second line starts with a Latin word: that line
  // is still laid out right to left, as it would be with a right-to-left
  // mark in front of it.
  REQUIRE_FONT(path, "DejaVuSans.ttf");
  Font face;
  ASSERT_EQ(loadFontFile(face, path.c_str(), 16), kTrue);
  const std::string first = "\xD7\x90\xD7\x91\xD7\x92 \xD7\x93\xD7\x94\xD7\x95";
  const std::string second = "abc \xD7\x96\xD7\x97\xD7\x98";
  int32_t width = 0, height = 0;
  measureText(face, (first + "\n" + second).c_str(), width, height);  // the wider line
  Image boxed, expected, ownDirection;
  fresh(boxed);
  fresh(expected);
  fresh(ownDirection);
  drawTextBox(face, boxed, Rect{0, 0, width + 1, 90}, (first + " " + second).c_str(), 0xFFFFFFFF,
              kDrawAlpha, kAlignLeft);
  const int32_t baseline = fontAscender(face);
  for (Image* image : {&expected, &ownDirection})
    drawText(face, *image, 0, baseline, first.c_str(), 0xFFFFFFFF, kDrawAlpha);
  drawText(face, expected, 0, baseline + fontLineHeight(face), ("\xE2\x80\x8F" + second).c_str(),
           0xFFFFFFFF, kDrawAlpha);
  drawText(face, ownDirection, 0, baseline + fontLineHeight(face), second.c_str(), 0xFFFFFFFF,
           kDrawAlpha);
  EXPECT_EQ(blockBytes(boxed.buffer), blockBytes(expected.buffer));
  EXPECT_NE(blockBytes(boxed.buffer), blockBytes(ownDirection.buffer));
}

TEST_F(TextBoxTest, NeverBreaksBeforeACombiningMark) {
  REQUIRE_FONT(path, "DejaVuSans.ttf");
  Font face;
  ASSERT_EQ(loadFontFile(face, path.c_str(), 16), kTrue);
  // Three e + acute clusters in a box narrower than two of them.
  const char* clusters = "e\xCC\x81" "e\xCC\x81" "e\xCC\x81";
  int32_t one = 0, height = 0;
  measureText(face, "e\xCC\x81", one, height);
  Image boxed, expected;
  fresh(boxed);
  fresh(expected);
  drawTextBox(face, boxed, Rect{0, 0, one + 1, 90}, clusters, 0xFFFFFFFF, kDrawCopy, kAlignLeft);
  drawText(face, expected, 0, fontAscender(face), "e\xCC\x81\ne\xCC\x81\ne\xCC\x81", 0xFFFFFFFF,
           kDrawCopy);
  EXPECT_EQ(blockBytes(boxed.buffer), blockBytes(expected.buffer));
}

}  // namespace
}  // namespace brindle
