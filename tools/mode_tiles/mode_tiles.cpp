// Draws the picture of the drawing modes that the README shows: one tile per
// mode, the same picture drawn in that mode over the same background, with
// the mode's number and name under it.
//
//   brindle_mode_tiles OUT.png
//
// It draws offscreen on the headless backend with the built-in font, so the
// picture is the same on every machine; a test compares it with the one in
// docs/.
#include <cmath>
#include <cstdio>
#include <string>

#include "engine/image/draw.h"
#include "engine/image/save.h"
#include "engine/text/text.h"
#include "platform/headless/headless_backend.h"
#include "platform/last_error.h"

using namespace brindle;

namespace {

constexpr int32_t kColumns = 6, kRows = 7;
constexpr int32_t kTileWidth = 128, kTileHeight = 92, kArtHeight = 64;

uint32_t argb(int32_t a, int32_t r, int32_t g, int32_t b) {
  return static_cast<uint32_t>(a) << 24 | static_cast<uint32_t>(r) << 16 |
         static_cast<uint32_t>(g) << 8 | static_cast<uint32_t>(b);
}

void setPixel(Image& image, int32_t x, int32_t y, uint32_t pixel) {
  reinterpret_cast<uint32_t*>(image.buffer->row(y))[x] = pixel;
}

// Warm to cool from left to right, darker toward the bottom, with a checker
// of lighter squares so the modes that read the destination show it.
void paintBackground(Image& image) {
  for (int32_t y = 0; y < image.height; ++y)
    for (int32_t x = 0; x < image.width; ++x) {
      const int32_t light = ((x / 8 + y / 8) & 1) ? 40 : 0;
      setPixel(image, x, y, argb(255, 200 - x + light, 60 + y + light, 40 + x + light));
    }
}

// A round picture: hues around its centre, opaque in the middle and fading
// to clear at its rim, inside a square of the mask colour.
void paintPicture(Image& image) {
  const double centre = (image.width - 1) / 2.0;
  for (int32_t y = 0; y < image.height; ++y)
    for (int32_t x = 0; x < image.width; ++x) {
      const double dx = x - centre, dy = y - centre;
      const double distance = std::sqrt(dx * dx + dy * dy) / centre;
      if (distance > 1.0) {
        setPixel(image, x, y, kMaskColour);
        continue;
      }
      const double angle = std::atan2(dy, dx);
      const int32_t r = static_cast<int32_t>(127.5 + 127.5 * std::cos(angle));
      const int32_t g = static_cast<int32_t>(127.5 + 127.5 * std::cos(angle - 2.094));
      const int32_t b = static_cast<int32_t>(127.5 + 127.5 * std::cos(angle + 2.094));
      const int32_t a = distance < 0.5 ? 255 : static_cast<int32_t>(255 * (1 - distance) * 2);
      setPixel(image, x, y, argb(a, r, g, b));
    }
}

// Mode 38's blender: the source's channels turned round, by its alpha.
uint32_t turnChannels(uint32_t source, uint32_t destination, void*) {
  const uint32_t alpha = source >> 24;
  if (alpha < 128) return destination;
  return (source & 0xFF000000u) | (source & 0xFF) << 16 | (source >> 16 & 0xFF) << 8 |
         (source >> 8 & 0xFF);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: brindle_mode_tiles OUT.png\n");
    return 2;
  }
  HeadlessBackend backend;
  ScopedBackend scoped(backend);
  setScreenMode(16, 16, 32, 1, 0, 0);  // buffers are made once a screen exists
  Image sheet, background, picture;
  Font font;
  if (!createImage(sheet, kColumns * kTileWidth, kRows * kTileHeight, 0xFF202020, 32) ||
      !createImage(background, kTileWidth - 8, kArtHeight, 0, 32) ||
      !createImage(picture, 48, 48, 0, 32) || !loadBuiltinFont(font, 1)) {
    std::fprintf(stderr, "brindle_mode_tiles: %s\n", lastError());
    return 1;
  }
  paintBackground(background);
  paintPicture(picture);
  for (int32_t mode = 0; mode < kDrawModeCount; ++mode) {
    const int32_t left = mode % kColumns * kTileWidth + 4;
    const int32_t top = mode / kColumns * kTileHeight + 4;
    Image tile(background, 0, 0, 0, 0);
    const int32_t x = (tile.width - picture.width) / 2, y = (tile.height - picture.height) / 2;
    if (mode == kDrawCustom)
      drawImageOnto(picture, tile, x, y, 0, 0, 0, 0, mode, turnChannels, nullptr);
    else
      drawImageOnto(picture, tile, x, y, mode);
    drawImageOnto(tile, sheet, left, top, kDrawCopy);
    const std::string label = std::to_string(mode) + " " + drawModeName(mode);
    drawText(font, sheet, left, top + kArtHeight + 4 + fontAscender(font), label.c_str(),
             0xFFE8E8E8, kDrawAlpha);
  }
  // Shown as a screen shows it: every pixel opaque, whatever alpha a mode left.
  for (int32_t y = 0; y < sheet.height; ++y)
    for (int32_t x = 0; x < sheet.width; ++x)
      reinterpret_cast<uint32_t*>(sheet.buffer->row(y))[x] |= 0xFF000000u;
  if (!savePngFile(sheet, argv[1], 9)) {
    std::fprintf(stderr, "brindle_mode_tiles: cannot write %s: %s\n", argv[1], lastError());
    return 1;
  }
  return 0;
}
