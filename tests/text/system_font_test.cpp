// Fonts by name: generic and named families load, styles are honoured, a
// family that is not installed is refused with a reason rather than
// replaced, and the fallback takes the built-in font.
#include "engine/text/system_font.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/last_error.h"

namespace brindle {
namespace {

// The height is measured too but dropped, since these tests compare only advances.
int32_t widthOf(Font& font, const char* text) {
  int32_t width = 0, height = 0;
  measureText(font, text, width, height);
  return width;
}

TEST(SystemFont, GenericAndNamedFamiliesLoadAtTheHeightAsked) {
  for (const char* family : {"sans", "serif", "monospace", "DejaVu Sans", "dejavu sans mono"}) {
    // A new Font for each family, so an earlier success can't hide a later failure.
    Font font;
    ASSERT_TRUE(loadSystemFont(font, family, 20)) << family << ": " << lastError();
    EXPECT_EQ(font.pixelHeight, 20) << family;
    EXPECT_EQ(font.builtinScale, 0) << family;
    EXPECT_GT(widthOf(font, "Score: 42"), 0) << family;
  }
  // A monospaced family gives every letter one advance.
  Font mono;
  ASSERT_TRUE(loadSystemFont(mono, "monospace", 16));
  // Four letters each, so the widths match only if i and W advance equally.
  EXPECT_EQ(widthOf(mono, "iiii"), widthOf(mono, "WWWW"));
}

TEST(SystemFont, AStyleAfterTheFamilyIsHonoured) {
  Font regular, bold;
  ASSERT_TRUE(loadSystemFont(regular, "DejaVu Sans", 24));
  ASSERT_TRUE(loadSystemFont(bold, "DejaVu Sans:bold", 24)) << lastError();
  // Were the style dropped, both widths would be equal and this strict comparison would fail.
  EXPECT_GT(widthOf(bold, "Brindlecore"), widthOf(regular, "Brindlecore"));
}

TEST(SystemFont, AFamilyNotInstalledIsRefusedWithAReasonAndTheFontKept) {
  Font font;
  // Scale 2 serves as a marker: a refused load that still touched the font would change it.
  ASSERT_TRUE(loadBuiltinFont(font, 2));
  for (const char* family : {"No Such Family Anywhere", "", "Nonexistent:bold"}) {
    // Otherwise the reason left by the previous family could satisfy the prefix check below.
    clearLastError();
    EXPECT_FALSE(loadSystemFont(font, family, 16)) << family;
    // rfind from position 0 can match only at the start, so this tests a prefix.
    EXPECT_EQ(std::string(lastError()).rfind("font: ", 0), 0u) << lastError();
    EXPECT_EQ(font.builtinScale, 2) << "the font is left as it was";
  }
  EXPECT_FALSE(loadSystemFont(font, nullptr, 16));
  EXPECT_FALSE(loadSystemFont(font, "sans", 0)) << "a height the loader refuses";
}

TEST(SystemFont, TheFallbackIsTheBuiltinFontAtTheNearestScale) {
  // The expected scales fit 12 pixels a step: 30 / 12 = 2.5 goes up to 3, 5 is raised to 1, and
  // 100000 stops at the maximum.
  const struct {
    int32_t pixelHeight, scale;
  } cases[] = {{24, 2}, {12, 1}, {5, 1}, {30, 3}, {100000, kMaxBuiltinFontScale}};
  for (const auto& c : cases) {
    Font font;
    ASSERT_TRUE(loadSystemFontOrBuiltin(font, "No Such Family Anywhere", c.pixelHeight));
    EXPECT_EQ(font.builtinScale, c.scale) << c.pixelHeight;
  }
  Font found;
  ASSERT_TRUE(loadSystemFontOrBuiltin(found, "sans", 18));
  // Scale 0 shows that an installed family is used and the fallback left alone.
  EXPECT_EQ(found.builtinScale, 0);
}

}  // namespace
}  // namespace brindle
