// Text in Brindlecore: the built-in pixel font at three scales, DejaVu Sans
// at several sizes, five scripts (Latin, Greek, Cyrillic, Arabic,
// Devanagari) from Debian's fonts, a wrapped and centred text box, and a
// label drawn in each of the drawing modes 0 to 37 over a picture. Fonts
// missing on this machine are skipped with a message. Escape quits.
#include <cstdio>
#include <string>

#include "engine/engine.h"
#include "engine/image/draw.h"
#include "engine/play_or_replay.h"
#include "engine/text/system_font.h"
#include "engine/text/text.h"
#include "platform/last_error.h"
#include "platform/sdl/sdl_backend.h"
using namespace brindle;

constexpr int32_t kWidth = 640;
constexpr int32_t kHeight = 480;

Image picture;  // behind the drawing-mode labels
Font builtin1, builtin2, builtin3, sizes[4], scriptFonts[3], label, boxFont;
bool haveSans = false, haveArabic = false, haveDevanagari = false;

// Loads an installed font by family, or says on stderr why it is skipped.
bool loadFont(Font& font, const char* family, int32_t pixelHeight) {
  if (loadSystemFont(font, family, pixelHeight)) return true;
  std::fprintf(stderr, "text example: %s; its lines are skipped\n", lastError());
  return false;
}

// A sunset-coloured picture with stripes, so every mode shows what it does.
void makePicture() {
  createImage(picture, kWidth, 130, 0, 32);
  for (int32_t y = 0; y < picture.height; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(picture.buffer->row(y));
    for (int32_t x = 0; x < picture.width; ++x) {
      const uint32_t r = 80 + x * 175 / kWidth, g = 40 + y, b = ((x / 16 + y / 16) & 1) ? 160 : 60;
      row[x] = 0xFF000000u | (r << 16) | (g << 8) | b;
    }
  }
}

void draw(Image& screen, Rect&) {
  Image background;
  createImage(background, kWidth, kHeight, 0xFF18202C, 32);
  drawImageOnto(background, screen, 0, 0, kDrawCopy);

  drawText(builtin1, screen, 8, 14, "Built-in font, scale 1: ASCII and Latin-1 \xC3\x80\xC3\x89\xC3\x8E\xC3\x95\xC3\x9C \xC3\x9F \xC2\xA9 \xC2\xBD", 0xFFFFFFFF, kDrawAlpha);
  drawText(builtin2, screen, 8, 38, "Scale 2: Hello!", 0xFFFFD040, kDrawAlpha);
  drawText(builtin3, screen, 250, 40, "Scale 3", 0xFF80E0FF, kDrawAlpha);

  if (haveSans) {
    // Sizes: 10 and 16 on one row, 24 and 36 on the next.
    const int32_t pixelHeights[] = {10, 16, 24, 36};
    int32_t x = 8;
    for (int32_t i = 0; i < 4; ++i) {
      const std::string text = std::to_string(pixelHeights[i]) + " px AVAWAY office";
      const int32_t baseline = i < 2 ? 68 : 108;
      if (i == 2) x = 8;
      drawText(sizes[i], screen, x, baseline, text.c_str(), 0xFFF0F0F0, kDrawAlpha);
      int32_t width = 0, height = 0;
      measureText(sizes[i], text.c_str(), width, height);
      x += width + 16;
    }
    drawText(scriptFonts[0], screen, 8, 150,
             "Latin \xC3\xA9t\xC3\xA9  Greek \xCE\x9A\xCE\xB1\xCE\xBB\xCE\xB7\xCE\xBC\xCE\xAD\xCF\x81\xCE\xB1"
             "  Cyrillic \xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82",
             0xFFFFFFFF, kDrawAlpha);
    drawText(scriptFonts[0], screen, 8, 190, "Arabic", 0xFF90A0B0, kDrawAlpha);
    drawText(scriptFonts[0], screen, 290, 190, "Devanagari", 0xFF90A0B0, kDrawAlpha);
    Rect box{8, 222, 300, 58};
    drawTextBox(boxFont, screen, box,
                "A text box wraps its words to the box's width and centres each line; "
                "whatever does not fit is cut off at the box's edge, like this sentence, "
                "which goes on and on.",
                0xFFFFE0A0, kDrawAlpha, kAlignCentre);
    Rect outline{8, 222, 300, 58};
    Image frame;
    createImage(frame, outline.width, 1, 0xFF506070, 32);
    drawImageOnto(frame, screen, outline.x, outline.y + outline.height, kDrawCopy);
  }
  if (haveArabic)
    drawText(scriptFonts[1], screen, 80, 192,
             "\xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7 \xD8\xA8\xD8\xA7\xD9\x84\xD8\xB9\xD8\xA7\xD9\x84\xD9\x85",
             0xFFA0FFA0, kDrawAlpha);
  if (haveDevanagari)
    drawText(scriptFonts[2], screen, 420, 192,
             "\xE0\xA4\xA8\xE0\xA4\xAE\xE0\xA4\xB8\xE0\xA5\x8D\xE0\xA4\xA4\xE0\xA5\x87 "
             "\xE0\xA4\xA6\xE0\xA5\x81\xE0\xA4\xA8\xE0\xA4\xBF\xE0\xA4\xAF\xE0\xA4\xBE",
             0xFFFFC0A0, kDrawAlpha);
  drawTextBox(builtin1, screen, Rect{330, 226, 300, 60},
              "The built-in font wraps too. Copy-like modes (0 to 5) write the whole text "
              "image, its clear pixels included, as drawing an image would.",
              0xFFC0C0C0, kDrawAlpha, kAlignLeft);

  // The labels in every mode, ten a row, over the picture.
  const int32_t top = 340;
  drawImageOnto(picture, screen, 0, top, kDrawCopy);
  Font& labelFont = haveSans ? label : builtin2;
  for (int32_t mode = 0; mode <= 37; ++mode) {
    const std::string text = "M" + std::to_string(mode);
    drawText(labelFont, screen, 6 + (mode % 10) * 63, top + 26 + (mode / 10) * 32, text.c_str(),
             0xC0FFE040, mode);
  }
  drawText(builtin1, screen, 8, top - 8, "Drawing modes 0 to 37 over a picture:", 0xFFFFFFFF,
           kDrawAlpha);
}

void update(float, int32_t type, InputEvent& event) {
  if (type == kKeyPress && event.scancode == kKeyEscape) engineQuit(kFalse);
}

void start() {
  makePicture();
  loadBuiltinFont(builtin1, 1);
  loadBuiltinFont(builtin2, 2);
  loadBuiltinFont(builtin3, 3);
  haveSans = loadFont(sizes[0], "DejaVu Sans", 10);
  if (haveSans) {
    loadFont(sizes[1], "DejaVu Sans", 16);
    loadFont(sizes[2], "DejaVu Sans", 24);
    loadFont(sizes[3], "DejaVu Sans", 36);
    loadFont(scriptFonts[0], "DejaVu Sans", 20);
    loadFont(label, "DejaVu Sans:bold", 20) || loadFont(label, "DejaVu Sans", 20);
    loadFont(boxFont, "DejaVu Sans", 13);
  }
  haveArabic = loadFont(scriptFonts[1], "Noto Sans Arabic", 24);
  haveDevanagari = loadFont(scriptFonts[2], "Noto Sans Devanagari", 22);
  const int32_t scene = newScene();
  add(engine().scenes[scene].onDraw, draw);
  add(engine().scenes[scene].onUpdate, update);
  queueRedraw(Rect{});
  switchScene(scene);  // runs until Escape
}

int runGame() {
  add(engine().onStart, start);
  setWindowTitle("Brindlecore text");
  const Truth started = engineStart(kWidth, kHeight, kFalse, 0);
  if (!started) {
    std::fprintf(stderr, "text example: cannot open a window: %s\n", lastError());
    return 1;
  }
  return 0;
}

// text --record FILE records the run; text --replay FILE replays it.
int main(int argc, char** argv) {
  SdlBackend window;
  return playOrReplay(argc, argv, window, runGame, "text");
}
