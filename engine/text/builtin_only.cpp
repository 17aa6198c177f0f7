// What a build without FreeType, HarfBuzz, FriBiDi and fontconfig (the web
// build) has in their place: font files are refused with a reason after the
// same checks of size and tables as everywhere, lines are shaped with the
// built-in font in one left-to-right run (no reordering of right-to-left
// text), and the system has no fonts.
#include "engine/text/font_face.h"
#include "engine/text/shape_line.h"
#include "engine/text/system_font.h"
#include "engine/text/word_cache.h"
#include "platform/last_error.h"

namespace brindle {

namespace {

constexpr const char* kNoFontFiles =
    "font: this build reads no font files (the built-in font draws text)";

}  // namespace

FontFace* openFontFace(const void* bytes, size_t size, int32_t pixelHeight) {
  if (!bytes || size == 0) {
    setLastError("font: no data");
    return nullptr;
  }
  const auto* data = static_cast<const uint8_t*>(bytes);
  if (!pixelSizeAccepted(pixelHeight) || !tablesInsideData(data, size)) return nullptr;
  setLastError("%s", kNoFontFiles);
  return nullptr;
}

FontFace* openFontFace(std::vector<uint8_t>&& bytes, int32_t pixelHeight) {
  std::vector<uint8_t> held = std::move(bytes);
  return openFontFace(held.data(), held.size(), pixelHeight);
}

void closeFontFace(FontFace* face) { delete face; }

void renderFaceGlyph(FontFace&, uint32_t, GlyphBitmap& bitmap) { bitmap = GlyphBitmap(); }

bool spaceOutsideLookups(FontFace&, hb_script_t, hb_direction_t, hb_language_t) { return false; }

hb_shape_plan_t* shapePlan(FontFace&, hb_script_t, hb_direction_t, hb_language_t) {
  return nullptr;
}

void shapeLine(Font& font, const char32_t* text, size_t length, ShapedLine& line, LineDirection) {
  line.glyphs.clear();
  line.advance = 0;
  if (length == 0) return;
  const LineRun run{0, length, 0, HB_SCRIPT_COMMON};
  line.advance = roundPixels26_6(shapeBuiltinRun(font, text, run, 0, 0, line));
}

LineDirection paragraphDirection(const char32_t*, size_t, BidiShortcuts) {
  return LineDirection::kLeftToRight;
}

Truth loadSystemFont(Font&, const char* family, int32_t) {
  setLastError("font: no system fonts in this build (asked for \"%s\")", family ? family : "");
  return kFalse;
}

}  // namespace brindle
