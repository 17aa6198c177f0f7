// What the text tests compare against, computed without the engine's text
// code: system fonts found at run time, HarfBuzz shaping a single-direction
// string directly, FreeType rendering each glyph, and the text image
// composed from them by hand.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>
#include <hb-ft.h>
#include <hb-ot.h>
#include <hb.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "engine/image/image.h"
#include "platform/pixel_buffer.h"

namespace brindle {

// The path of a Debian font file, or "" when it is not installed.
inline std::string systemFont(const char* name) {
  for (const char* folder : {"/usr/share/fonts/truetype/dejavu/", "/usr/share/fonts/truetype/noto/"}) {
    std::string path = std::string(folder) + name;
    if (std::ifstream(path).good()) return path;
  }
  return "";
}

#define REQUIRE_FONT(variable, name)                                      \
  const std::string variable = systemFont(name);                          \
  if (variable.empty()) GTEST_SKIP() << name << " is not installed, skipped"

inline std::vector<uint8_t> fileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

struct OracleGlyph {
  uint32_t glyph;
  int32_t x, y;  // whole-pixel origin, y down
};

inline int32_t roundHalfUp26_6(int64_t v) {
  return static_cast<int32_t>((v + 32) >= 0 ? (v + 32) / 64 : -((-(v + 32) + 63) / 64));
}

struct OracleFont {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  hb_font_t* font = nullptr;
  OracleFont(const std::string& path, int32_t pixelHeight) {
    FT_Init_FreeType(&library);
    FT_New_Face(library, path.c_str(), 0, &face);
    FT_Set_Pixel_Sizes(face, 0, pixelHeight);
    font = hb_ft_font_create_referenced(face);
    hb_ot_font_set_funcs(font);  // HarfBuzz's own table readers at FreeType's scale
  }
  ~OracleFont() {
    hb_font_destroy(font);
    FT_Done_Face(face);
    FT_Done_FreeType(library);
  }

  // HarfBuzz's glyphs for a string of one direction and script, pen sums
  // rounded to whole pixels.
  std::vector<OracleGlyph> shape(const char* utf8, int32_t* advance = nullptr) const {
    hb_buffer_t* buffer = hb_buffer_create();
    hb_buffer_add_utf8(buffer, utf8, -1, 0, -1);
    unsigned count = 0;
    hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &count);
    hb_script_t script = HB_SCRIPT_LATIN;
    for (unsigned i = 0; i < count; ++i) {
      const hb_script_t s = hb_unicode_script(hb_unicode_funcs_get_default(), infos[i].codepoint);
      if (s != HB_SCRIPT_COMMON && s != HB_SCRIPT_INHERITED) {
        script = s;
        break;
      }
    }
    hb_buffer_set_script(buffer, script);
    hb_buffer_set_direction(buffer, hb_script_get_horizontal_direction(script));
    hb_shape(font, buffer, nullptr, 0);
    infos = hb_buffer_get_glyph_infos(buffer, &count);
    const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, &count);
    std::vector<OracleGlyph> glyphs;
    int64_t penX = 0, penY = 0;
    for (unsigned i = 0; i < count; ++i) {
      glyphs.push_back({infos[i].codepoint, roundHalfUp26_6(penX + positions[i].x_offset),
                        -roundHalfUp26_6(penY + positions[i].y_offset)});
      penX += positions[i].x_advance;
      penY += positions[i].y_advance;
    }
    if (advance) *advance = roundHalfUp26_6(penX);
    hb_buffer_destroy(buffer);
    return glyphs;
  }
};

// A coverage picture: `width` x `height` bytes whose top-left pixel lies at
// (left, top) relative to the text's origin.
struct OracleCoverage {
  int32_t left = 0, top = 0, width = 0, height = 0;
  std::vector<uint8_t> coverage;
  uint8_t at(int32_t x, int32_t y) const {
    return coverage[static_cast<size_t>(y - top) * width + (x - left)];
  }
};

struct OracleBitmap {
  int32_t left, top, width, height;
  std::vector<uint8_t> coverage;
};

inline OracleBitmap renderOracleGlyph(FT_Face face, uint32_t glyph) {
  OracleBitmap out{0, 0, 0, 0, {}};
  if (FT_Load_Glyph(face, glyph, FT_LOAD_TARGET_LIGHT) != 0) return out;
  if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0) return out;
  const FT_Bitmap& b = face->glyph->bitmap;
  out = {face->glyph->bitmap_left, face->glyph->bitmap_top, static_cast<int32_t>(b.width),
         static_cast<int32_t>(b.rows), {}};
  for (uint32_t y = 0; y < b.rows; ++y)
    for (uint32_t x = 0; x < b.width; ++x) out.coverage.push_back(b.buffer[y * b.pitch + x]);
  return out;
}

// Places bitmaps at glyph origins and combines them by the larger coverage.
inline OracleCoverage composeCoverage(const std::vector<OracleGlyph>& glyphs,
                                      const std::vector<OracleBitmap>& bitmaps) {
  int32_t left = INT32_MAX, top = INT32_MAX, right = INT32_MIN, bottom = INT32_MIN;
  for (size_t i = 0; i < glyphs.size(); ++i) {
    const OracleBitmap& b = bitmaps[i];
    if (b.width == 0 || b.height == 0) continue;
    left = std::min(left, glyphs[i].x + b.left);
    top = std::min(top, glyphs[i].y - b.top);
    right = std::max(right, glyphs[i].x + b.left + b.width);
    bottom = std::max(bottom, glyphs[i].y - b.top + b.height);
  }
  OracleCoverage out;
  if (left >= right) return out;
  out = {left, top, right - left, bottom - top, {}};
  out.coverage.assign(static_cast<size_t>(out.width) * out.height, 0);
  for (size_t i = 0; i < glyphs.size(); ++i) {
    const OracleBitmap& b = bitmaps[i];
    for (int32_t y = 0; y < b.height; ++y)
      for (int32_t x = 0; x < b.width; ++x) {
        uint8_t& pixel = out.coverage[static_cast<size_t>(glyphs[i].y - b.top + y - top) *
                                          out.width +
                                      (glyphs[i].x + b.left + x - left)];
        pixel = std::max(pixel, b.coverage[static_cast<size_t>(y) * b.width + x]);
      }
  }
  return out;
}

// The image the text stands for: `colour` with alpha = colour's alpha x
// coverage / 255 rounded to nearest, written with plain arithmetic.
inline void textImage(const OracleCoverage& coverage, uint32_t colour, Image& image) {
  createImage(image, coverage.width, coverage.height, 0, 32);
  for (int32_t y = 0; y < coverage.height; ++y)
    for (int32_t x = 0; x < coverage.width; ++x) {
      const double exact = (colour >> 24) * coverage.coverage[static_cast<size_t>(y) * coverage.width + x] / 255.0;
      const uint32_t alpha = static_cast<uint32_t>(exact + 0.5);
      const uint32_t pixel = (colour & 0xFFFFFF) | (alpha << 24);
      std::memcpy(image.buffer->row(y) + x * 4, &pixel, 4);
    }
}

}  // namespace brindle
