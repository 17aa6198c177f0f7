// Text: fonts at one pixel size, shaped lines of UTF-8, and drawing them onto
// an image or the screen in any drawing mode 0 to 37.
//
// A Font owns a FreeType face (or the built-in pixel font), HarfBuzz's view
// of it and a cache of rendered glyphs and shaped lines. Text is shaped by
// HarfBuzz run by run (direction and script guessed from the text, the
// language only from Font::language), lines that mix directions are
// reordered by the Unicode bidirectional algorithm, and the result is drawn
// as if it were one image: `colour` with alpha = colour's alpha x coverage /
// 255, covering the union of the glyph bitmaps.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/geometry/rect.h"
#include "engine/image/draw.h"  // DrawMode
#include "engine/image/image.h"
#include "platform/truth.h"

namespace brindle {

struct FontFace;
struct FontCache;

constexpr size_t kDefaultFontCacheBytes = 8u << 20;
// The largest em size and built-in scale a font is loaded at: a glyph of
// that size is already a few megabytes of coverage.
constexpr int32_t kMaxFontPixelHeight = 1024;
constexpr int32_t kMaxBuiltinFontScale = 64;

enum TextAlignment : int32_t { kAlignLeft = 0, kAlignCentre = 1, kAlignRight = 2 };

struct Font {
  // BCP 47 tag handed to HarfBuzz (e.g. "tr", "sr-Latn"); empty: none. Never
  // taken from the process locale.
  std::string language;
  // Bytes the glyph, word and line cache may hold; least recently used go
  // first (words within an eighth of it).
  size_t cacheLimit = kDefaultFontCacheBytes;
  // Whether shaped lines (and the wrapping of text boxes) stay cached
  // between draws, a line from the second time it is drawn or measured;
  // glyphs and the words of lines always do. Off, no line is looked up.
  Truth keepLines = kTrue;

  // Set by loading; all 0 for a font that holds nothing.
  int32_t pixelHeight = 0;  // em size in pixels (built-in: cell height x scale)
  int32_t ascender = 0;     // pixels above the baseline
  int32_t descender = 0;    // pixels below the baseline (positive)
  int32_t lineHeight = 0;   // pixels from one baseline to the next
  int32_t builtinScale = 0; // above 0 for the built-in font

  FontFace* face = nullptr;    // owned; null for the built-in font
  FontCache* cache = nullptr;  // owned

  Font() = default;
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;
  // Moving hands the face and cache over and leaves `other` empty.
  Font(Font&& other) noexcept;
  Font& operator=(Font&& other) noexcept;
};

// Loads the font file at `pixelHeight` (1 to kMaxFontPixelHeight); false, the
// font unchanged, when it is missing, unreadable, malformed or not scalable.
Truth loadFontFile(Font& font, const char* fileName, int32_t pixelHeight);
// loadFontFile from `size` bytes in memory (copied; the caller keeps them).
Truth loadFontMemory(Font& font, const void* bytes, size_t size, int32_t pixelHeight);
// Loads the built-in 1-bit pixel font (printable ASCII and Latin-1), each of
// its pixels drawn as scale x scale (1 to kMaxBuiltinFontScale).
Truth loadBuiltinFont(Font& font, int32_t scale);
// Frees the face and the caches; the language and cache limit stay.
void releaseFont(Font& font);

int32_t fontAscender(const Font& font);
int32_t fontLineHeight(const Font& font);

// Draws `text` with the left edge of its first line at x and that line's
// baseline at y of `target` (no buffer: the screen); later lines one line
// height lower. Modes outside 0..37, a null text or an empty font draw nothing.
void drawText(Font& font, Image& target, int32_t x, int32_t y, const char* text, uint32_t colour,
              int32_t mode);
// The layout box of `text`: the widest line's advance and the number of
// lines x the line height; 0 x 0 for a null text or an empty font.
void measureText(Font& font, const char* text, int32_t& width, int32_t& height);
// Draws `text` wrapped at word boundaries (inside a word longer than the
// width) to rect's width, each line aligned by `alignment` (kAlignLeft,
// kAlignCentre, kAlignRight), the first baseline one ascender below rect's
// top; nothing outside rect's width x height pixels is touched.
void drawTextBox(Font& font, Image& target, const Rect& rect, const char* text, uint32_t colour,
                 int32_t mode, int32_t alignment);

}  // namespace brindle
