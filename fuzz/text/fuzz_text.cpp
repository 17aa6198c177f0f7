// libFuzzer target over font loading and text drawing. An input is
//   byte 0: pixel height (1 to 64), byte 1: drawing mode (0 to 37),
//   byte 2: text length n, then n bytes of text (made NUL-terminated),
//   then the font file.
// The font is loaded from memory; whether it loads or not, the text is
// measured, drawn and drawn in a box with it (or with the built-in font when
// it does not load) onto a small picture and the headless screen.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/text/text.h"
#include "platform/headless/headless_backend.h"

namespace {

brindle::HeadlessBackend& screen() {
  static brindle::HeadlessBackend backend;
  static bool open = [] {
    brindle::installBackend(&backend);
    brindle::setScreenMode(96, 64, 32, 1, 0, 0);
    return true;
  }();
  (void)open;
  return backend;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace brindle;
  screen();
  if (size < 3) return 0;
  const int32_t pixelHeight = 1 + data[0] % 64;
  const int32_t mode = data[1] % 38;
  const size_t textLength = data[2] < size - 3 ? data[2] : size - 3;
  const std::string text(reinterpret_cast<const char*>(data + 3), textLength);
  const uint8_t* fontBytes = data + 3 + textLength;
  const size_t fontSize = size - 3 - textLength;

  Font font;
  font.cacheLimit = 1 << 16;  // small, so eviction runs too
  if (!loadFontMemory(font, fontBytes, fontSize, pixelHeight)) loadBuiltinFont(font, 1 + data[0] % 3);

  Image picture;
  createImage(picture, 64, 48, 0x80402010, 32);
  Image theScreen;
  int32_t width = 0, height = 0;
  measureText(font, text.c_str(), width, height);
  drawText(font, picture, 2, fontAscender(font), text.c_str(), 0xC0FFE0A0, mode);
  drawText(font, theScreen, -5, 30, text.c_str(), 0xFFFFFFFF, mode);
  const Rect box{3, 4, 1 + data[0] % 60, 40};
  drawTextBox(font, picture, box, text.c_str(), 0x80FFFFFF, mode, data[1] % 3);
  return 0;
}
