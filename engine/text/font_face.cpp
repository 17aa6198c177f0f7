// Opening a font file with FreeType and HarfBuzz, and rendering its glyphs
// to 8-bit coverage.
#include "engine/text/font_face.h"

#include "engine/text/coverage_rows.h"

#include <hb-ft.h>
#include <hb-ot.h>

#include <climits>
#include <new>
#include <utility>

namespace brindle {

namespace {

// A glyph bitmap beyond this many pixels is not rendered: no em size the
// engine accepts needs one.
constexpr int64_t kMaxGlyphPixels = int64_t{kMaxFontPixelHeight} * kMaxFontPixelHeight * 4;

// Coverage of a FreeType bitmap pixel at column x of `row`, by pixel mode.
uint8_t pixelCoverage(const FT_Bitmap& bitmap, const uint8_t* row, uint32_t x) {
  switch (bitmap.pixel_mode) {
    case FT_PIXEL_MODE_MONO:
      return (row[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
    case FT_PIXEL_MODE_GRAY2:
      return static_cast<uint8_t>(((row[x >> 2] >> (6 - 2 * (x & 3))) & 3) * 85);
    case FT_PIXEL_MODE_GRAY4:
      return static_cast<uint8_t>(((row[x >> 1] >> (4 - 4 * (x & 1))) & 15) * 17);
    default:  // FT_PIXEL_MODE_GRAY
      return row[x];
  }
}

bool supportedPixelMode(const FT_Bitmap& bitmap) {
  switch (bitmap.pixel_mode) {
    case FT_PIXEL_MODE_MONO:
    case FT_PIXEL_MODE_GRAY2:
    case FT_PIXEL_MODE_GRAY4:
      return true;
    case FT_PIXEL_MODE_GRAY:
      return bitmap.num_grays == 256;
    default:
      return false;
  }
}

}  // namespace

FontFace* openFontFace(const void* bytes, size_t size, int32_t pixelHeight) {
  if (!bytes || size == 0) return nullptr;
  const auto* data = static_cast<const uint8_t*>(bytes);
  // Refuse before copying what would be refused anyway.
  if (pixelHeight < 1 || pixelHeight > kMaxFontPixelHeight || !tablesInsideData(data, size))
    return nullptr;
  return openFontFace(std::vector<uint8_t>(data, data + size), pixelHeight);
}

FontFace* openFontFace(std::vector<uint8_t>&& bytes, int32_t pixelHeight) {
  std::vector<uint8_t> held = std::move(bytes);
  const size_t size = held.size();
  if (size == 0 || size > static_cast<size_t>(LONG_MAX)) return nullptr;
  if (pixelHeight < 1 || pixelHeight > kMaxFontPixelHeight) return nullptr;
  if (!tablesInsideData(held.data(), size)) return nullptr;

  auto* face = new (std::nothrow) FontFace;
  if (!face) return nullptr;
  face->bytes = std::move(held);
  if (FT_Init_FreeType(&face->library) != 0) {
    face->library = nullptr;
    closeFontFace(face);
    return nullptr;
  }
  if (FT_New_Memory_Face(face->library, face->bytes.data(), static_cast<FT_Long>(size), 0,
                         &face->face) != 0) {
    face->face = nullptr;
    closeFontFace(face);
    return nullptr;
  }
  if (!FT_IS_SCALABLE(face->face) || face->face->num_glyphs <= 0 ||
      FT_Set_Pixel_Sizes(face->face, 0, static_cast<FT_UInt>(pixelHeight)) != 0) {
    closeFontFace(face);
    return nullptr;
  }
  // HarfBuzz takes the face's size from FreeType, so positions come in 26.6
  // pixels, and reads the font's own tables (cmap, hmtx) for glyphs and
  // unhinted advances, faster than asking FreeType glyph by glyph.
  face->shaper = hb_ft_font_create_referenced(face->face);
  face->buffer = hb_buffer_create();
  if (!face->shaper || hb_font_get_face(face->shaper) == hb_face_get_empty() ||
      !hb_buffer_allocation_successful(face->buffer)) {
    closeFontFace(face);
    return nullptr;
  }
  hb_ot_font_set_funcs(face->shaper);
  return face;
}

void closeFontFace(FontFace* face) {
  if (!face) return;
  if (face->buffer) hb_buffer_destroy(face->buffer);
  if (face->shaper) hb_font_destroy(face->shaper);
  if (face->face) FT_Done_Face(face->face);
  if (face->library) FT_Done_FreeType(face->library);
  delete face;
}

void renderFaceGlyph(FontFace& face, uint32_t glyph, GlyphBitmap& bitmap) {
  bitmap = GlyphBitmap{};
  FT_GlyphSlot slot = face.face->glyph;
  if (FT_Load_Glyph(face.face, glyph, FT_LOAD_TARGET_LIGHT) != 0) return;
  if (slot->format != FT_GLYPH_FORMAT_BITMAP &&
      FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0)
    return;
  const FT_Bitmap& source = slot->bitmap;
  if (source.rows == 0 || source.width == 0 || !source.buffer || !supportedPixelMode(source))
    return;
  if (int64_t{source.rows} * source.width > kMaxGlyphPixels) return;

  bitmap.left = slot->bitmap_left;
  bitmap.top = slot->bitmap_top;
  bitmap.width = static_cast<int32_t>(source.width);
  bitmap.height = static_cast<int32_t>(source.rows);
  bitmap.coverage.resize(static_cast<size_t>(bitmap.width) * bitmap.height + kCoverageSlackBytes);
  // A negative pitch stores the rows bottom up, the buffer at the lowest.
  const uint8_t* top = source.buffer;
  if (source.pitch < 0) top -= static_cast<ptrdiff_t>(source.pitch) * (source.rows - 1);
  for (uint32_t y = 0; y < source.rows; ++y) {
    const uint8_t* row = top + static_cast<ptrdiff_t>(source.pitch) * y;
    uint8_t* out = bitmap.coverage.data() + static_cast<size_t>(y) * bitmap.width;
    for (uint32_t x = 0; x < source.width; ++x) out[x] = pixelCoverage(source, row, x);
  }
}

}  // namespace brindle
