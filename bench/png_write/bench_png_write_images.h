// The pictures the PNG encoders are measured on, each held as this engine's
// 0xAARRGGBB rows and as the samples of the layout the writer picks for it
// (what the other encoders are handed, converted ahead of time).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace brindle {
namespace pngwritebench {

struct WriteImage {
  std::string name;
  int32_t width = 0, height = 0;
  std::vector<uint32_t> pixels;  // width * height words, rows without padding
  // The layout: PNG colour type and bit depth, palette (RGB triples) and
  // palette alphas (tRNS, may be shorter than the palette).
  uint8_t colourType = 0, bitDepth = 8;
  std::vector<uint8_t> palette, paletteAlpha;
  std::vector<uint8_t> samples;  // packed rows of the layout, rowBytes each
  size_t rowBytes = 0;
  // For encoders without palettes: the pixels as 8-bit samples of
  // `channels` (2 grey + alpha, 3 RGB, 4 RGBA).
  std::vector<uint8_t> expanded;
  int32_t channels = 4;
};

// Generated 1920 x 1080 pictures of every layout and the demo's own pictures.
const std::vector<WriteImage>& writeImages();

}  // namespace pngwritebench
}  // namespace brindle
