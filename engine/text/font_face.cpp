// Opening a font file with FreeType and HarfBuzz, and rendering its glyphs
// to 8-bit coverage.
#include "engine/text/font_face.h"

#include "engine/text/coverage_rows.h"
#include "platform/last_error.h"

#include FT_OUTLINE_H

#include <climits>
#include <new>
#include <utility>

namespace brindle {

namespace {

// A glyph bitmap beyond this many pixels is not rendered: no em size the
// engine accepts needs one.
constexpr int64_t kMaxGlyphPixels = int64_t{kMaxFontPixelHeight} * kMaxFontPixelHeight * 4;
// Nor one wider or taller than this many em sizes (plus a few pixels for
// the smallest sizes): the tallest stacks of marks and the widest swashes
// stay well inside, while a font whose outlines dwarf its em (a hostile
// units-per-em) would cost seconds and megabytes a glyph.
constexpr int64_t kMaxGlyphEms = 8;
constexpr int64_t kGlyphSlackPixels = 16;

// Whether the loaded outline's box, in whole pixels, is within the limits
// above; checked before FreeType renders anything.
bool outlineSizeAccepted(FT_GlyphSlot slot, int32_t pixelHeight) {
  FT_BBox box;
  FT_Outline_Get_CBox(&slot->outline, &box);
  const int64_t width = ((int64_t{box.xMax} + 63) >> 6) - (int64_t{box.xMin} >> 6);
  const int64_t height = ((int64_t{box.yMax} + 63) >> 6) - (int64_t{box.yMin} >> 6);
  const int64_t side = kMaxGlyphEms * pixelHeight + kGlyphSlackPixels;
  return width <= side && height <= side && width * height <= kMaxGlyphPixels;
}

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

// Closes what `face` holds so far, sets the reason and gives null.
FontFace* refuse(FontFace* face, const char* reason) {
  closeFontFace(face);
  setLastError("font: %s", reason);
  return nullptr;
}

}  // namespace

FontFace* openFontFace(const void* bytes, size_t size, int32_t pixelHeight) {
  if (!bytes || size == 0) return refuse(nullptr, "no data");
  const auto* data = static_cast<const uint8_t*>(bytes);
  // Refuse before copying what would be refused anyway.
  if (!pixelSizeAccepted(pixelHeight) || !tablesInsideData(data, size)) return nullptr;
  return openFontFace(std::vector<uint8_t>(data, data + size), pixelHeight);
}

FontFace* openFontFace(std::vector<uint8_t>&& bytes, int32_t pixelHeight) {
  std::vector<uint8_t> held = std::move(bytes);
  const size_t size = held.size();
  if (size == 0) return refuse(nullptr, "no data");
  if (size > kMaxFontFileBytes) return refuse(nullptr, "more than 256 MiB of data");
  if (!pixelSizeAccepted(pixelHeight) || !tablesInsideData(held.data(), size)) return nullptr;

  auto* face = new (std::nothrow) FontFace;
  if (!face) return refuse(nullptr, "out of memory");
  face->bytes = std::move(held);
  if (FT_Init_FreeType(&face->library) != 0) {
    face->library = nullptr;
    return refuse(face, "FreeType cannot start");
  }
  const FT_Error opened = FT_New_Memory_Face(face->library, face->bytes.data(),
                                             static_cast<FT_Long>(size), 0, &face->face);
  if (opened != 0) {
    face->face = nullptr;
    closeFontFace(face);
    setLastError("font: FreeType cannot read it (error 0x%02X)", static_cast<unsigned>(opened));
    return nullptr;
  }
  if (!FT_IS_SCALABLE(face->face)) return refuse(face, "not a scalable font");
  if (face->face->num_glyphs <= 0) return refuse(face, "no glyphs");
  if (FT_Set_Pixel_Sizes(face->face, 0, static_cast<FT_UInt>(pixelHeight)) != 0)
    return refuse(face, "FreeType cannot scale it to that size");
  face->buffer = hb_buffer_create();
  if (!createShaperFont(*face) || !hb_buffer_allocation_successful(face->buffer))
    return refuse(face, "HarfBuzz cannot read it");
  return face;
}

void closeFontFace(FontFace* face) {
  if (!face) return;
  if (face->buffer) hb_buffer_destroy(face->buffer);
  if (face->shaper) hb_font_destroy(face->shaper);
  if (face->metrics) hb_font_destroy(face->metrics);
  if (face->face) FT_Done_Face(face->face);
  if (face->library) FT_Done_FreeType(face->library);
  delete face;
}

void renderFaceGlyph(FontFace& face, uint32_t glyph, GlyphBitmap& bitmap) {
  bitmap = GlyphBitmap{};
  FT_GlyphSlot slot = face.face->glyph;
  if (FT_Load_Glyph(face.face, glyph, FT_LOAD_TARGET_LIGHT) != 0) return;
  if (slot->format == FT_GLYPH_FORMAT_OUTLINE &&
      !outlineSizeAccepted(slot, face.face->size->metrics.y_ppem))
    return;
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
