// Pad events without a pad: the words' names, the pad functions with no
// backend or one without pads, and whole headless games in which the main
// loop hands pad events to the update handlers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>

#include "engine/engine.h"
#include "engine/image/image.h"
#include "platform/pads.h"
#include "tests/engine/game.h"
#include "tests/engine/scenario.h"

namespace brindle {
namespace {

using test::Game;
using test::game;
using test::note;
using test::queueEvent;
using Log = std::vector<std::string>;

TEST(PadEventWords, NameTheSecondThirdAndFourthWords) {
  static_assert(sizeof(InputEvent) == 20, "five words");
  static_assert(offsetof(InputEvent, padButton) == offsetof(InputEvent, button));
  static_assert(offsetof(InputEvent, padAxis) == offsetof(InputEvent, x));
  static_assert(offsetof(InputEvent, padValue) == offsetof(InputEvent, y));
  static_assert(offsetof(InputEvent, padPlayer) == offsetof(InputEvent, dx));
  InputEvent event{};
  event.type = kPadAxisMotion;
  event.padAxis = kPadLeftTrigger;
  event.padValue = 32767;
  event.padPlayer = 2;
  EXPECT_EQ(event.x, 5);
  EXPECT_EQ(event.padButton, kPadLeftTrigger);
  EXPECT_EQ(event.y, 32767);
  EXPECT_EQ(event.dx, 2);
  EXPECT_EQ(event.dy, 0);
}

TEST(PadEventWords, TypesAndTablesHaveTheirNumbers) {
  EXPECT_EQ(kPadButtonPress, 15);
  EXPECT_EQ(kPadButtonRelease, 16);
  EXPECT_EQ(kPadAxisMotion, 17);
  EXPECT_EQ(kPadConnected, 18);
  EXPECT_EQ(kPadDisconnected, 19);
  // The table is dense from 1, so 0 (the word of connect and disconnect)
  // is never a button or an axis.
  const int32_t buttons[] = {kPadA,          kPadB,           kPadX,         kPadY,
                             kPadBack,       kPadGuide,       kPadStart,     kPadLeftStick,
                             kPadRightStick, kPadLeftShoulder, kPadRightShoulder, kPadUp,
                             kPadDown,       kPadLeft,        kPadRight,     kPadMisc,
                             kPadPaddle1,    kPadPaddle2,     kPadPaddle3,   kPadPaddle4,
                             kPadTouchpad};
  ASSERT_EQ(std::size(buttons), static_cast<size_t>(kPadButtonCount));
  for (int32_t i = 0; i < kPadButtonCount; ++i) EXPECT_EQ(buttons[i], i + 1);
  const int32_t axes[] = {kPadLeftX,  kPadLeftY,       kPadRightX,
                          kPadRightY, kPadLeftTrigger, kPadRightTrigger};
  ASSERT_EQ(std::size(axes), static_cast<size_t>(kPadAxisCount));
  for (int32_t i = 0; i < kPadAxisCount; ++i) EXPECT_EQ(axes[i], i + 1);
}

TEST(PadFunctions, WithoutABackendOrWithOneWithoutPadsThereIsNoPad) {
  ASSERT_EQ(installedBackend(), nullptr);
  for (int pass = 0; pass < 2; ++pass) {
    HeadlessBackend headless;
    ScopedBackend scoped(headless);
    if (pass == 0) installBackend(nullptr);
    EXPECT_EQ(padCount(), 0);
    EXPECT_EQ(padName(0), nullptr);
    EXPECT_EQ(padName(-1), nullptr);
    EXPECT_EQ(addPadMappings("pads.txt"), kFalse);
    EXPECT_EQ(addPadMappings(nullptr), kFalse);
    EXPECT_EQ(padRumble(0, 100, 100, 100), kFalse);
  }
}

TEST(PadFunctions, TheHeadlessBackendHandsScriptedPadEventsOutUnchanged) {
  HeadlessBackend headless;
  ScopedBackend scoped(headless);
  headless.queueEvent(kPadAxisMotion, kPadLeftX, 100, 0);
  headless.queueEvent(kPadAxisMotion, kPadLeftX, 200, 0);
  headless.queueEvent(kPadButtonPress, kPadStart, 0, 1);
  InputEvent event{};
  ASSERT_EQ(pollEvent(event), kTrue);
  EXPECT_EQ(event.padValue, 100);
  ASSERT_EQ(pollEvent(event), kTrue);
  EXPECT_EQ(event.padValue, 200);
  ASSERT_EQ(pollEvent(event), kTrue);
  EXPECT_EQ(event.type, kPadButtonPress);
  EXPECT_EQ(event.padButton, kPadStart);
  EXPECT_EQ(event.padPlayer, 1);
  EXPECT_EQ(pollEvent(event), kFalse);
}

void logUpdate(float, int32_t type, InputEvent& event) {
  note("%d: %d %d %d %d", type, event.padButton, event.padValue, event.padPlayer, event.dy);
}

// Every pad event reaches the update handlers with its type and its words,
// in the order queued; types past the last pad event still come as -1.
SCENARIO_TEST(PadLoop, PadEventsReachTheUpdateHandlersWithTheirTypeAndWords) {
  Game g;
  queueEvent(kPadConnected, 0, 0, 0);
  queueEvent(kPadButtonPress, kPadA, 0, 0);
  queueEvent(kPadAxisMotion, kPadLeftY, -32768, 0);
  queueEvent(kPadAxisMotion, kPadRightTrigger, 32767, 3);
  queueEvent(kPadButtonRelease, kPadA, 0, 0);
  queueEvent(kPadDisconnected, 0, 0, 3);
  queueEvent(20, 1, 2, 3);
  g.script = [](int frame) {
    if (frame == 8) test::quitGame();
  };
  SCENARIO_EQ(test::startGame(g, +[] {
                newScene();
                add(engine().scenes[0].onUpdate, &logUpdate);
                switchScene(0);
              }),
              kTrue);
  SCENARIO_EQ(g.log, (Log{"18: 0 0 0 0", "15: 1 0 0 0", "17: 2 -32768 0 0", "17: 6 32767 3 0",
                          "16: 1 0 0 0", "19: 0 0 3 0", "-1: 1 2 3 0", "-1: 1 2 3 0"}));
}

// The picture cursor stays on the screen in frames that bring a pad event:
// a stick moving a sprite brings one nearly every frame.
SCENARIO_TEST(PadLoop, TheCursorIsDrawnInFramesWithAPadEvent) {
  Game g;
  g.script = [](int frame) {
    Rect rect{300, 300, 2, 2};
    queueRedraw(rect);
    if (frame == 1) queueEvent(kPadAxisMotion, kPadLeftX, 9000, 0);
    if (frame == 2) queueEvent(kPadButtonPress, kPadA, 0, 0);
    if (frame == 3) queueEvent(kKeyPress, 30, 'a');
    if (frame == 4) test::quitGame();
  };
  SCENARIO_EQ(test::startGame(g, +[] {
                static Image red(8, 8, 0xFFFF0000, 32);
                setCursorImage(&red, 0, 0);
                showCursor();
                newScene();
                add(engine().scenes[0].onUpdate, +[](float, int32_t type, InputEvent&) {
                  HeadlessBackend& backend = game()->backend;
                  note("%d drawn=%d", type, backend.pixel(0, 0) != 0 ? 1 : 0);
                  std::fill(backend.pixels.begin(), backend.pixels.end(), 0u);
                });
                switchScene(0);
              }),
              kTrue);
  // A key press still keeps the cursor off, as it always has for keys and buttons.
  SCENARIO_EQ(g.log, (Log{"-1 drawn=1", "17 drawn=1", "15 drawn=1", "1 drawn=0"}));
}

}  // namespace
}  // namespace brindle
