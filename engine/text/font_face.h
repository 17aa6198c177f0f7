// A loaded font file: our copy of its bytes, the FreeType face at one pixel
// size and HarfBuzz's font over it. Internal to engine/text.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/text/font_cache.h"

namespace brindle {

constexpr uint32_t kNominalTableSize = 0x0370;
// Font files (and what a WOFF file unpacks to) beyond this size are refused
// rather than held in memory.
constexpr uint64_t kMaxFontFileBytes = uint64_t{256} << 20;

struct FontFace {
  std::vector<uint8_t> bytes;  // FreeType reads the face from these
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  hb_font_t* metrics = nullptr;  // hb-ft over `face`: FreeType's advances and extents
  hb_font_t* shaper = nullptr;   // what runs are shaped with (see createShaperFont)
  hb_buffer_t* buffer = nullptr;  // reused run after run
  std::vector<int32_t> advances;  // hb-ft's advance by glyph index, asked once each
  // HarfBuzz's cmap answers for code points below kNominalTableSize, asked
  // once each (see harfbuzz_font.cpp).
  std::vector<uint32_t> nominalGlyphs;
};

// Whether every table the font's directory lists lies inside the data
// (plain, collection and WOFF files), and a WOFF file's tables unpack to no
// more than kMaxFontFileBytes, none beyond what its compressed bytes can
// give; true for formats without a directory. False sets the reason.
bool tablesInsideData(const uint8_t* bytes, size_t size);
// Whether a font may be loaded at `pixelHeight`; false sets the reason.
bool pixelSizeAccepted(int32_t pixelHeight);
// A face over a copy of the bytes at `pixelHeight`, or null (with the
// reason set) when FreeType rejects it, it is not scalable or its tables
// point outside the data.
FontFace* openFontFace(const void* bytes, size_t size, int32_t pixelHeight);
// The same over bytes handed over whole (a file just read), without a copy;
// `bytes` is left empty either way.
FontFace* openFontFace(std::vector<uint8_t>&& bytes, int32_t pixelHeight);
void closeFontFace(FontFace* face);
// Makes `face.metrics` and `face.shaper`: HarfBuzz reading the glyphs and
// layout tables itself, FreeType giving advances and extents, so positions
// equal hb-ft's; false when HarfBuzz cannot read the face.
bool createShaperFont(FontFace& face);
// FreeType's 8-bit grey rendering of `glyph` (light hinting); an empty
// bitmap when the glyph cannot be rendered or its outline's box is beyond
// what any glyph at the face's size needs (measured before rendering).
void renderFaceGlyph(FontFace& face, uint32_t glyph, GlyphBitmap& bitmap);

// The built-in font: the glyph of a code point (0: the missing glyph) and its
// bitmap at `scale`.
uint32_t builtinGlyphIndex(char32_t codepoint);
void renderBuiltinGlyph(uint32_t glyph, int32_t scale, GlyphBitmap& bitmap);

}  // namespace brindle
