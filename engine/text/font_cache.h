// A font's cache: rendered glyphs and shaped lines in one least-recently-used
// list with a byte budget (Font::cacheLimit). Lookups insert without evicting,
// so everything a draw looked up stays valid until it calls trimFontCache.
#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/text/text.h"
#include "engine/text/word_cache.h"

namespace brindle {

// A glyph's coverage, 0 to 255 per pixel, rows of `width` bytes top to
// bottom followed by kCoverageSlackBytes of zeros (empty: no ink); its
// top-left pixel lies `left` right of the glyph origin and `top` above the
// baseline.
struct GlyphBitmap {
  int32_t left = 0;
  int32_t top = 0;
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint8_t> coverage;
};

// A glyph of a shaped line: its origin in whole pixels from the line's
// origin (left edge, baseline), y growing downward.
struct PlacedGlyph {
  uint32_t glyph;
  int32_t x;
  int32_t y;
};

// Coverage over a box, rows of `width` bytes followed by kCoverageSlackBytes;
// the box's top-left pixel lies at (x, y) from an origin its owner names.
// A line's box also keeps, made on first use, the inked spans of each row
// and its pixels in the last colour drawn (behind a pixel-buffer header), so
// drawing it again in that colour only runs the mode's kernel.
struct CoverageBox {
  int32_t x = 0;
  int32_t y = 0;
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint8_t> coverage;
  std::vector<int32_t> spans;     // [start, end) pairs, row after row
  std::vector<uint32_t> rowSpans; // row r's pairs: rowSpans[r] to rowSpans[r + 1]
  std::vector<uint32_t> pixels;   // pixel-buffer header words, then the rows
  uint32_t pixelsColour = 0;
  bool pixelsReady = false;
};

struct ShapedLine {
  std::vector<PlacedGlyph> glyphs;  // in visual order, left to right
  int32_t advance = 0;              // pixels
  // The line's glyphs composed once (larger coverage where they overlap),
  // relative to the line's origin; made on the first draw.
  bool inkReady = false;
  bool inkUsable = false;  // false: too large to keep, drawn glyph by glyph
  CoverageBox ink;
  // The cache entry's byte count, grown by the ink; null for a line shaped
  // for one draw, which the budget does not count.
  size_t* entryBytes = nullptr;
};

// Coverage placed on a draw's target: a line's ink, or a single glyph of a
// line too large to keep whole (see text_pieces.h).
struct CoveragePiece {
  const uint8_t* coverage;
  int32_t pitch;  // bytes from one row to the next
  int64_t x;      // target position of the top-left pixel
  int64_t y;
  int32_t width;
  int32_t height;
  ShapedLine* line;  // the line whose ink this is; null for a single glyph
};

// What shaping a line works in, kept between lines so that shaping
// allocates nothing once it has seen a line as long.
struct LineRun {
  size_t start;
  size_t end;
  int32_t level;    // bidirectional embedding level: odd is right to left
  uint32_t script;  // HarfBuzz's script tag
};
// A word of a run being shaped: its code points and hash, the kept word
// found for it (null on a miss, or when not looked up) and, on a miss, the
// word shaped now (an index into ShapeScratch::shapedWords, -1 for none).
struct RunWord {
  size_t start;
  size_t end;
  uint64_t hash;
  const ShapedWord* found;
  int32_t shaped;
};
struct ShapeScratch {
  std::vector<int8_t> levels;
  std::vector<uint32_t> scripts;
  std::vector<uint32_t> bidiTypes;
  std::vector<uint32_t> brackets;
  std::vector<LineRun> runs;
  std::vector<RunWord> words;
  std::vector<ShapedWord> shapedWords;
  std::vector<int32_t> wordOfChar;  // a run's code point's word, -1 for a space
  // A run shaped whole, cut into its words: the glyphs [first, end) of the
  // buffer that belong to `word`, and one such word being kept.
  struct WordGlyphs {
    size_t word;
    unsigned first;
    unsigned end;
  };
  std::vector<WordGlyphs> wordGlyphs;
  ShapedWord sliced;
  // Missing words joined by spaces to be shaped in one buffer, and which of
  // them has its glyphs yet.
  std::u32string joined;
  std::vector<bool> wordDone;
};

// A line's key hashed eight bytes a step: every line a draw meets is hashed
// twice (found, or met once), so the hash is made cheap.
struct LineKeyHash {
  size_t operator()(const std::string& key) const;
};

struct FontCache {
  struct Entry {
    enum Kind { kGlyph, kLine, kWrap } kind = kGlyph;
    uint32_t glyph = 0;
    std::string text;  // a line's UTF-8, or a wrap's key
    // A wrapped paragraph: its lines as code point ranges from its start.
    std::vector<std::pair<size_t, size_t>> wrapLines;
    GlyphBitmap bitmap;
    ShapedLine line;
    size_t bytes = 0;
    uint64_t usedInDraw = 0;  // the last draw that used it
  };
  std::list<Entry> entries;  // most recent first (by draw)
  // Counts the draws (each ends in trimFontCache): an entry moves to the
  // front once per draw however often the draw uses it.
  uint64_t draw = 1;
  // By glyph index (OpenType has at most 65536); entries.end() where absent.
  std::vector<std::list<Entry>::iterator> glyphs;
  std::unordered_map<std::string, std::list<Entry>::iterator, LineKeyHash> lines;
  std::unordered_map<std::string, std::list<Entry>::iterator> wraps;
  // Hashes of lines met once: a line is kept (with its ink and pixels) the
  // second time it is met.
  std::vector<uint64_t> linesMetOnce;
  size_t bytes = 0;
  std::string lineLanguage;  // the language the cached lines were shaped with
  // Scratch reused between draws (not counted in the budget): decoded text,
  // composed coverage, and a 4-byte pixel buffer (header included) that the
  // row kernels read the text's pixels from.
  std::u32string codepoints;
  std::string lineKey;            // a line's UTF-8 while it is looked up
  std::u32string lineCodepoints;  // a line's code points while it is shaped
  std::string wrapKey;            // a paragraph's wrap key while it is looked up
  std::vector<uint8_t> coverage;
  std::vector<uint32_t> pixels;
  std::vector<uint32_t> rowPixels;  // one row of the text's pixels, made as drawn
  ShapeScratch shaping;
  WordCache words;  // within wordBudget, its bytes apart from `bytes`
  // Every run shaped whole, never from words: what the word path must
  // equal, for comparing the two.
  bool shapeWholeRuns = false;
  // Lines shaped for one draw only (keepLines off): reused draw after
  // draw, `passingUsed` of them taken by the draw under way.
  std::vector<std::unique_ptr<ShapedLine>> passingLines;
  size_t passingUsed = 0;
  // The glyphs of the line whose ink is being composed.
  std::vector<const GlyphBitmap*> inkGlyphs;
  // A draw's lines and the pieces of coverage they give (see text_pieces.h).
  std::vector<std::pair<size_t, size_t>> drawLines;
  std::vector<CoveragePiece> drawPieces;
};

// The rendered glyph `glyph` of `font` (a face's glyph index, or a built-in
// table position), rendering it on a miss.
const GlyphBitmap& cachedGlyph(Font& font, uint32_t glyph);
// The shaped line of `length` bytes of UTF-8 (no line break among them),
// found by those bytes: a line found is not decoded again.
ShapedLine& cachedLine(Font& font, const char* text, size_t length);
// The same for `length` code points, with the base direction given (0: the
// line's own; see LineDirection).
ShapedLine& cachedLine(Font& font, const char32_t* text, size_t length, int32_t direction = 0);
// The lines a paragraph was wrapped into under `key` (its text, width and
// line limit), or null; and keeping them (ranges from the paragraph's start).
const std::vector<std::pair<size_t, size_t>>* cachedWrap(Font& font, const std::string& key);
void keepWrap(Font& font, const std::string& key,
              const std::vector<std::pair<size_t, size_t>>& lines);
// The line's ink, composed on first use; false when it is too large to keep.
bool lineInk(Font& font, ShapedLine& line);
// Evicts least-recently used entries until the cache fits its budget.
void trimFontCache(Font& font);
// The bytes the font's words may take.
inline size_t wordBudget(const Font& font) { return font.cacheLimit / kWordShareOfBudget; }

}  // namespace brindle
