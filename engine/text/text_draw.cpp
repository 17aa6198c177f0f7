// drawText and measureText: the text split into lines, each line shaped (or
// found in the cache) and placed one line height below the one before.
#include "engine/text/font_face.h"
#include "engine/text/text.h"
#include "engine/text/text_pieces.h"
#include "engine/text/utf8.h"

namespace brindle {

// Splits a string into [start, end) line ranges and fetches the shaped line of each range through
// the font's cache. Drawing gathers coverage pieces from those lines and paints them in one call,
// while measuring keeps the widest advance and counts the lines. Both refill the cache's shared
// drawLines vector before use and trim the cache as their last step.
void splitLines(const std::u32string& text, std::vector<std::pair<size_t, size_t>>& lines) {
  lines.clear();
  if (text.empty()) return;
  size_t start = 0;
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && text[i] != U'\n') continue;
    size_t end = i;
    if (i < text.size() && end > start && text[end - 1] == U'\r') --end;
    lines.emplace_back(start, end);
    start = i + 1;
  }
}

void splitLines(const char* text, std::vector<std::pair<size_t, size_t>>& lines) {
  lines.clear();
  if (!text || !*text) return;
  size_t start = 0;
  // The terminator closes a line as a newline does, so "a\n" gives [0, 1) and an empty [2, 2).
  for (size_t i = 0;; ++i) {
    if (text[i] != '\n' && text[i] != '\0') continue;
    size_t end = i;
    // "a\r\nb" gives [0, 1) and [3, 4); a "\r" right before the terminator stays in its line.
    if (text[i] == '\n' && end > start && text[end - 1] == '\r') --end;
    lines.emplace_back(start, end);
    if (text[i] == '\0') break;
    start = i + 1;
  }
}

void addLinePieces(Font& font, ShapedLine& line, int64_t x, int64_t y,
                   std::vector<CoveragePiece>& pieces) {
  if (lineInk(font, line)) {
    const CoverageBox& ink = line.ink;
    // A line with empty ink adds no piece, yet still returns: the glyph loop is only for lines
    // that lineInk declines.
    if (ink.width > 0 && ink.height > 0)
      pieces.push_back(
          {ink.coverage.data(), ink.width, x + ink.x, y + ink.y, ink.width, ink.height, &line});
    return;
  }
  for (const PlacedGlyph& placed : line.glyphs) {
    const GlyphBitmap& bitmap = cachedGlyph(font, placed.glyph);
    if (bitmap.coverage.empty()) continue;
    pieces.push_back({bitmap.coverage.data(), bitmap.width, x + placed.x + bitmap.left,
                      y + placed.y - bitmap.top, bitmap.width, bitmap.height, nullptr});
  }
}

void drawText(Font& font, Image& target, int32_t x, int32_t y, const char* text, uint32_t colour,
              int32_t mode) {
  if (!text || !font.cache || mode < 0 || mode > 37) return;
  // The cache's own vectors, so that a draw allocates nothing once it has
  // seen as many lines.
  std::vector<std::pair<size_t, size_t>>& lines = font.cache->drawLines;
  std::vector<CoveragePiece>& pieces = font.cache->drawPieces;
  splitLines(text, lines);
  pieces.clear();
  int64_t baseline = y;
  for (const auto& [start, end] : lines) {
    ShapedLine& line = cachedLine(font, text + start, end - start);
    addLinePieces(font, line, x, baseline, pieces);
    baseline += font.lineHeight;
  }
  drawCoveragePieces(font, target, pieces, nullptr, colour, mode);
  // Trimming waits until here because the pieces hold raw pointers to cached coverage.
  trimFontCache(font);
}

void measureText(Font& font, const char* text, int32_t& width, int32_t& height) {
  width = 0;
  height = 0;
  if (!text || !font.cache) return;
  std::vector<std::pair<size_t, size_t>>& lines = font.cache->drawLines;
  splitLines(text, lines);
  int64_t widest = 0;
  for (const auto& [start, end] : lines) {
    const ShapedLine& line = cachedLine(font, text + start, end - start);
    widest = std::max<int64_t>(widest, line.advance);
  }
  width = static_cast<int32_t>(widest);
  // Empty lines count too: "a\n\nb" at a line height of 20 measures 60. The product is taken in 64
  // bits, then capped.
  const int64_t total = static_cast<int64_t>(lines.size()) * font.lineHeight;
  height = static_cast<int32_t>(std::min<int64_t>(total, INT32_MAX));
  trimFontCache(font);
}

}  // namespace brindle
