// HarfBuzz's font over a face: the glyphs and layout tables read by HarfBuzz
// itself from the font's bytes, the advances and outline measures FreeType's
// (through hb-ft), each advance asked once and kept by glyph index.
//
// Why FreeType's advances: the coverage is FreeType's, its outlines scaled by
// the size's 16.16 factor, and FreeType's unhinted advance at that factor is
// the one that lines the outlines up (light hinting leaves the horizontal
// alone). HarfBuzz's own hmtx reader scales by a truncated factor and can
// land a 64th of a pixel off, which rounds some glyphs to another pixel.
//
// The glyphs of the code points below U+0370 (Latin, IPA, the combining
// marks) are kept by code point as HarfBuzz's cmap reader first gives them,
// sparing it a lookup per character; a code point past them, or one the
// font lacks, is asked of that reader each time, so every answer is its own.
#include <hb-ft.h>
#include <hb-ot.h>

#include <climits>

#include "engine/text/font_face.h"

namespace brindle {

namespace {

constexpr int32_t kUnknownAdvance = INT32_MIN;
constexpr uint32_t kUnaskedGlyph = UINT32_MAX;
constexpr uint32_t kMissingGlyph = UINT32_MAX - 1;

// The kept glyph of `codepoint`, asking the cmap reader on first use;
// kMissingGlyph when it has none or the code point lies past the table.
uint32_t keptNominal(FontFace& face, hb_font_t* tables, hb_codepoint_t codepoint) {
  if (codepoint >= kNominalTableSize) return kMissingGlyph;
  uint32_t& kept = face.nominalGlyphs[codepoint];
  if (kept == kUnaskedGlyph) {
    hb_codepoint_t glyph = 0;
    kept = hb_font_get_nominal_glyph(tables, codepoint, &glyph) ? glyph : kMissingGlyph;
  }
  return kept;
}

unsigned keptNominals(hb_font_t* font, void* data, unsigned count, const hb_codepoint_t* codepoint,
                      unsigned codepointStride, hb_codepoint_t* glyph, unsigned glyphStride,
                      void*) {
  auto& face = *static_cast<FontFace*>(data);
  hb_font_t* tables = hb_font_get_parent(font);
  for (unsigned i = 0; i < count; ++i) {
    const uint32_t kept = keptNominal(face, tables, *codepoint);
    // The rest, from the first code point the table cannot answer, as the
    // reader answers it (stopping where it stops).
    if (kept == kMissingGlyph)
      return i + hb_font_get_nominal_glyphs(tables, count - i, codepoint, codepointStride, glyph,
                                            glyphStride);
    *glyph = kept;
    codepoint = reinterpret_cast<const hb_codepoint_t*>(reinterpret_cast<const char*>(codepoint) +
                                                        codepointStride);
    glyph = reinterpret_cast<hb_codepoint_t*>(reinterpret_cast<char*>(glyph) + glyphStride);
  }
  return count;
}

hb_bool_t keptNominalOne(hb_font_t* font, void* data, hb_codepoint_t codepoint,
                         hb_codepoint_t* glyph, void*) {
  return keptNominals(font, data, 1, &codepoint, 0, glyph, 0, nullptr) == 1;
}

void keptAdvances(hb_font_t*, void* data, unsigned count, const hb_codepoint_t* glyph,
                  unsigned glyphStride, hb_position_t* advance, unsigned advanceStride, void*) {
  auto& face = *static_cast<FontFace*>(data);
  std::vector<int32_t>& kept = face.advances;
  for (unsigned i = 0; i < count; ++i) {
    const hb_codepoint_t g = *glyph;
    if (g < kept.size()) {
      if (kept[g] == kUnknownAdvance) kept[g] = hb_font_get_glyph_h_advance(face.metrics, g);
      *advance = kept[g];
    } else {
      *advance = hb_font_get_glyph_h_advance(face.metrics, g);
    }
    glyph = reinterpret_cast<const hb_codepoint_t*>(reinterpret_cast<const char*>(glyph) +
                                                    glyphStride);
    advance = reinterpret_cast<hb_position_t*>(reinterpret_cast<char*>(advance) + advanceStride);
  }
}

hb_bool_t freeTypeExtents(hb_font_t*, void* data, hb_codepoint_t glyph,
                          hb_glyph_extents_t* extents, void*) {
  return hb_font_get_glyph_extents(static_cast<FontFace*>(data)->metrics, glyph, extents);
}

hb_bool_t freeTypeContourPoint(hb_font_t*, void* data, hb_codepoint_t glyph, unsigned point,
                               hb_position_t* x, hb_position_t* y, void*) {
  return hb_font_get_glyph_contour_point(static_cast<FontFace*>(data)->metrics, glyph, point, x,
                                         y);
}

hb_bool_t freeTypeFontExtents(hb_font_t*, void* data, hb_font_extents_t* extents, void*) {
  return hb_font_get_h_extents(static_cast<FontFace*>(data)->metrics, extents);
}

// Made once and never changed; what it leaves unset goes to the parent font.
hb_font_funcs_t* shaperFuncs() {
  static hb_font_funcs_t* const funcs = [] {
    hb_font_funcs_t* made = hb_font_funcs_create();
    hb_font_funcs_set_nominal_glyph_func(made, keptNominalOne, nullptr, nullptr);
    hb_font_funcs_set_nominal_glyphs_func(made, keptNominals, nullptr, nullptr);
    hb_font_funcs_set_glyph_h_advances_func(made, keptAdvances, nullptr, nullptr);
    hb_font_funcs_set_glyph_extents_func(made, freeTypeExtents, nullptr, nullptr);
    hb_font_funcs_set_glyph_contour_point_func(made, freeTypeContourPoint, nullptr, nullptr);
    hb_font_funcs_set_font_h_extents_func(made, freeTypeFontExtents, nullptr, nullptr);
    hb_font_funcs_make_immutable(made);
    return made;
  }();
  return funcs;
}

}  // namespace

bool createShaperFont(FontFace& face) {
  face.metrics = hb_ft_font_create_referenced(face.face);
  // The tables come through FreeType too, so every format it reads (WOFF
  // included) shapes; HarfBuzz copies each one once.
  hb_face_t* tables = hb_font_get_face(face.metrics);
  if (tables == hb_face_get_empty()) return false;
  hb_font_t* parent = hb_font_create(tables);
  int x = 0, y = 0;
  hb_font_get_scale(face.metrics, &x, &y);
  hb_font_set_scale(parent, x, y);
  face.shaper = hb_font_create_sub_font(parent);
  hb_font_destroy(parent);
  if (hb_font_get_face(face.shaper) != tables) return false;
  face.advances.assign(static_cast<size_t>(face.face->num_glyphs), kUnknownAdvance);
  face.nominalGlyphs.assign(kNominalTableSize, kUnaskedGlyph);
  hb_font_set_funcs(face.shaper, shaperFuncs(), &face, nullptr);
  return true;
}

}  // namespace brindle
