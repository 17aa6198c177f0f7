// A golden frame of every scene: the headless screen at a fixed moment of a
// scripted playthrough (built-in font, fixed clock, fixed pointer), compared
// pixel for pixel with a committed PNG in tests/breakout/golden/. With
// BRINDLE_REGENERATE_GOLDEN=1 the test writes the PNGs (through the engine's
// PNG writer) instead, and passes.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/image/load.h"
#include "engine/image/save.h"
#include "games/breakout/controls.h"
#include "tests/breakout/breakout_script.h"

namespace brindle::breakout_test {
namespace {

using namespace breakout;

const std::string kGoldenDir = BRINDLE_SOURCE_DIR "/tests/breakout/golden/";

bool regenerating() {
  const char* value = std::getenv("BRINDLE_REGENERATE_GOLDEN");
  return value && std::strcmp(value, "1") == 0;
}

// The screen as an image of its own (alpha as the screen holds it).
void screenImage(const Play& play, Image& image) {
  createImage(image, play.backend.width, play.backend.height, 0, 32);
  for (int32_t y = 0; y < play.backend.height; ++y)
    std::memcpy(image.buffer->row(y), &play.backend.pixels[static_cast<size_t>(y) * play.backend.width],
                static_cast<size_t>(play.backend.width) * 4);
}

// Compares the screen with golden/NAME.png, or writes it when regenerating.
// The writer stores what the screen shows: colour, without the alpha byte
// that drawing leaves in screen pixels.
void golden(Play& play, const std::string& name) {
  const std::string file = kGoldenDir + name + ".png";
  Image shot;
  screenImage(play, shot);
  for (int32_t y = 0; y < shot.height; ++y)
    for (int32_t x = 0; x < shot.width; ++x) shot.buffer->row(y)[x * 4 + 3] = 0xFF;
  if (regenerating()) {
    play.expect(savePngFile(shot, file.c_str(), 9) != kFalse, "cannot write " + file);
    return;
  }
  Image want;
  if (loadImageFile(want, file.c_str(), 0, 0, 0, 0) == kFalse) {
    play.fail("no golden frame " + file + " (BRINDLE_REGENERATE_GOLDEN=1 makes it)");
    return;
  }
  if (want.width != shot.width || want.height != shot.height) {
    play.fail(name + ": golden frame has another size");
    return;
  }
  int32_t differ = 0;
  std::string first;
  for (int32_t y = 0; y < shot.height; ++y) {
    for (int32_t x = 0; x < shot.width; ++x) {
      uint32_t a, b;
      std::memcpy(&a, shot.buffer->row(y) + x * 4, 4);
      std::memcpy(&b, want.buffer->row(y) + x * 4, 4);
      if (a == b) continue;
      if (differ++ == 0) {
        char text[160];
        std::snprintf(text, sizeof text, "%s: pixel (%d, %d) is %08X, golden %08X", name.c_str(),
                      static_cast<int>(x), static_cast<int>(y), a, b);
        first = text;
      }
    }
  }
  if (differ) play.fail(first + " (" + std::to_string(differ) + " pixels differ)");
}

TEST(BreakoutGolden, EveryScene) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(playAndExit(selfServingOptions(), [](Play& play) {
    BreakoutState& s = play.game();
    static int32_t overAt = 0;
    play.setNextFrameTime(1.0 / 60.0);
    const int32_t f = play.frame;
    if (f == 1) play.movePointer(300, 228);  // over Play
    if (f == 4) golden(play, "title");
    if (f == 5) play.press(kKeyEnter);
    if (f == 10) golden(play, "play_serve");
    if (f == 11) play.press(kKeySpace);
    if (f == 20) {  // a wide paddle and three balls, two power-ups still falling
      const double x = s.play.paddle.x;
      s.play.powerUps = {PowerUp{kPowerMultiball, x, kPaddleTop - 4},
                         PowerUp{kPowerWide, x, kPaddleTop - 2},
                         PowerUp{kPowerSlow, x - 150, kPaddleTop - 260},
                         PowerUp{kPowerLife, x + 150, kPaddleTop - 200}};
    }
    if (f == 40) golden(play, "play_power_ups");
    if (f == 60) golden(play, "play");
    if (f == 61) play.press(kKeyP);
    if (f == 64) golden(play, "pause");
    if (f == 65) play.press(kKeyP);
    if (f == 68) play.press(kKeyEscape);
    if (f == 70) play.movePointer(400, 276);  // over No
    if (f == 74) golden(play, "quit_question");
    if (f == 75) play.press(kKeyN);
    if (f > 76 && play.inScene(s.scenes.play))
      play.movePointer(s.play.ball.onPaddle != kFalse ? 60 : 600, 300);
    if (play.inScene(s.scenes.gameOver) && overAt == 0) overAt = f;
    if (overAt != 0 && f == overAt + 10) golden(play, "game_over");
    if (overAt != 0 && f == overAt + 11) engineQuit(kTrue);
  }, 5000), ::testing::ExitedWithCode(0), "playthrough passed");
}

}  // namespace
}  // namespace brindle::breakout_test
