// Input state: held, pressed and released keys, mouse and pad buttons, pad
// axes and their dead zone, the clearing on focus loss and disconnect, and
// the state the main loop keeps while someone types at 15 keys a second.
#include "engine/input.h"

#include <cmath>

#include "engine/engine.h"
#include "platform/pads.h"
#include "tests/engine/game.h"
#include "tests/engine/scenario.h"

namespace brindle {
namespace {

using test::Game;
using test::note;

InputEvent keyEvent(int32_t type, int32_t key) {
  InputEvent event{};
  event.type = type;
  event.scancode = key;
  return event;
}

InputEvent buttonEvent(int32_t type, int32_t button) {
  InputEvent event{};
  event.type = type;
  event.button = button;
  return event;
}

// The state as the main loop keeps it: a frame begins, its event applies.
class InputTest : public ::testing::Test {
 protected:
  void SetUp() override { engine().input = InputState{}; }
  void frame(const InputEvent* event = nullptr) {
    beginInputFrame(engine().input);
    if (event) applyInputEvent(engine().input, *event);
  }
  void frame(const InputEvent& event) { frame(&event); }
};

TEST_F(InputTest, AKeyIsPressedInItsFrameHeldUntilReleasedAndReleasedInThatFrame) {
  struct Step {
    const InputEvent* event;
    bool down, pressed, released;
  };
  const InputEvent press = keyEvent(kKeyPress, kKeyLeft);
  const InputEvent repeat = keyEvent(kKeyRepeat, kKeyLeft);
  const InputEvent release = keyEvent(kKeyRelease, kKeyLeft);
  const InputEvent other = keyEvent(kKeyPress, kKeyRight);
  const Step steps[] = {
      {nullptr, false, false, false}, {&press, true, true, false},
      {nullptr, true, false, false},  {&repeat, true, false, false},
      {&other, true, false, false},   {&release, false, false, true},
      {nullptr, false, false, false}, {&press, true, true, false},
  };
  int index = 0;
  for (const Step& step : steps) {
    frame(step.event);
    EXPECT_EQ(keyDown(kKeyLeft) == true, step.down) << "frame " << index;
    EXPECT_EQ(keyPressed(kKeyLeft) == true, step.pressed) << "frame " << index;
    EXPECT_EQ(keyReleased(kKeyLeft) == true, step.released) << "frame " << index;
    ++index;
  }
  EXPECT_TRUE(keyDown(kKeyRight));
  for (int32_t key : {-1, 0, kKeyCount, 100000}) {
    const InputEvent odd = keyEvent(kKeyPress, key);
    frame(odd);
    EXPECT_FALSE(keyDown(key)) << key;
    EXPECT_FALSE(keyPressed(key)) << key;
  }
}

TEST_F(InputTest, MouseAndPadButtonsAndAxesFollowTheirEvents) {
  frame(buttonEvent(kButtonPress, kButtonLeft));
  frame(buttonEvent(kButtonPress, kButtonRight));
  frame(buttonEvent(kButtonRelease, kButtonLeft));
  EXPECT_FALSE(mouseButtonDown(kButtonLeft));
  EXPECT_TRUE(mouseButtonDown(kButtonRight));
  EXPECT_FALSE(mouseButtonDown(kButtonMiddle));

  frame(padEvent(kPadButtonPress, kPadA, 0, 1));
  frame(padEvent(kPadButtonPress, kPadTouchpad, 0, 1));
  frame(padEvent(kPadAxisMotion, kPadLeftX, -32768, 1));
  frame(padEvent(kPadAxisMotion, kPadRightTrigger, 32767, 0));
  EXPECT_TRUE(padButtonDown(1, kPadA));
  EXPECT_TRUE(padButtonDown(1, kPadTouchpad));
  EXPECT_FALSE(padButtonDown(0, kPadA)) << "each player has their own pad";
  EXPECT_EQ(padAxis(1, kPadLeftX), -32768);
  EXPECT_EQ(padAxis(0, kPadRightTrigger), 32767);
  EXPECT_EQ(padAxis(0, kPadLeftX), 0);
  frame(padEvent(kPadButtonRelease, kPadA, 0, 1));
  EXPECT_FALSE(padButtonDown(1, kPadA));
  // Numbers outside the tables read as idle and change nothing.
  frame(padEvent(kPadButtonPress, 0, 0, 1));
  frame(padEvent(kPadButtonPress, kPadButtonCount + 1, 0, 1));
  frame(padEvent(kPadButtonPress, kPadA, 0, kInputPlayers));
  frame(padEvent(kPadAxisMotion, kPadAxisCount + 1, 5, 0));
  EXPECT_EQ(engine().input.padButtons[1], 1u << kPadTouchpad);
  EXPECT_FALSE(padButtonDown(kInputPlayers, kPadA));
  EXPECT_FALSE(padButtonDown(-1, kPadA));
  EXPECT_EQ(padAxis(0, kPadAxisCount + 1), 0);
  EXPECT_EQ(padAxis(-1, kPadLeftX), 0);
}

TEST_F(InputTest, FocusLossReleasesEverythingAndADisconnectReleasesItsPad) {
  frame(keyEvent(kKeyPress, kKeyA));
  frame(keyEvent(kKeyPress, kKeySpace));
  frame(buttonEvent(kButtonPress, kButtonMiddle));
  frame(padEvent(kPadButtonPress, kPadB, 0, 0));
  frame(padEvent(kPadButtonPress, kPadB, 0, 2));
  frame(padEvent(kPadAxisMotion, kPadLeftY, 20000, 0));
  frame(padEvent(kPadAxisMotion, kPadLeftY, 9000, 2));

  frame(padEvent(kPadDisconnected, 0, 0, 2));
  EXPECT_FALSE(padButtonDown(2, kPadB));
  EXPECT_EQ(padAxis(2, kPadLeftY), 0);
  EXPECT_TRUE(padButtonDown(0, kPadB)) << "only the pad that went";
  EXPECT_EQ(padAxis(0, kPadLeftY), 20000);
  EXPECT_TRUE(keyDown(kKeyA));

  InputEvent focusLost{};
  focusLost.type = kFocusLost;
  frame(focusLost);
  for (int32_t key : {int32_t{kKeyA}, int32_t{kKeySpace}}) {
    EXPECT_FALSE(keyDown(key));
    EXPECT_TRUE(keyReleased(key)) << "a held key counts as released";
  }
  EXPECT_FALSE(keyReleased(kKeyB)) << "a key that was not held is not released";
  EXPECT_FALSE(mouseButtonDown(kButtonMiddle));
  EXPECT_FALSE(padButtonDown(0, kPadB));
  EXPECT_EQ(padAxis(0, kPadLeftY), 0);
  frame();
  EXPECT_FALSE(keyReleased(kKeyA));
}

TEST(InputDeadZone, IsZeroInsideAndRisesEvenlyToOneOutside) {
  const struct {
    int32_t value, deadZone;
    float expected;
  } cases[] = {
      {0, 8000, 0.0f},      {8000, 8000, 0.0f},     {-8000, 8000, 0.0f},
      {32767, 8000, 1.0f},  {-32768, 8000, -1.0f},  {-32767, 8000, -1.0f},
      {20383, 8000, 0.5f},  {-20383, 8000, -0.5f},  {16384, 0, 16384.0f / 32767},
      {5, -40, 5.0f / 32767}, {32766, 40000, 0.0f}, {32767, 40000, 1.0f},
      {INT32_MIN, 0, -1.0f},
  };
  for (const auto& c : cases)
    EXPECT_NEAR(applyDeadZone(c.value, c.deadZone), c.expected, 1e-4)
        << c.value << " in a dead zone of " << c.deadZone;
}

// --- The main loop keeps the state, from the events it hands out.

// Typing at 15 keys a second, each key held 40 ms, while the loop runs at 60
// frames a second: the events come in time to the backend's queue.
constexpr double kFrameSeconds = 1.0 / 60;
constexpr double kKeysPerSecond = 15;
constexpr double kHoldSeconds = 0.040;
constexpr int kKeysTyped = 150;  // 10 s of typing
const int32_t kTyped[] = {kKeyH, kKeyE, kKeyL, kKeyO, kKeySpace, kKeyW, kKeyR, kKeyD};

struct Typist {
  int nextPress = 0, nextRelease = 0;
  int pressesSeen = 0, releasesSeen = 0, eventsSeen = 0;
  int framesHeldTotal = 0;
  double worstDelay = 0;  // seconds from a key's event to the frame that handed it out
  bool wrong = false;
} typist;

double pressTime(int i) { return i / kKeysPerSecond; }

void typeUntil(double now) {
  Game& g = *test::game();
  while (typist.nextPress < kKeysTyped && pressTime(typist.nextPress) <= now) {
    g.backend.queueEvent(kKeyPress, kTyped[typist.nextPress % 8], 0);
    typist.nextPress += 1;
  }
  while (typist.nextRelease < typist.nextPress &&
         pressTime(typist.nextRelease) + kHoldSeconds <= now) {
    g.backend.queueEvent(kKeyRelease, kTyped[typist.nextRelease % 8], 0);
    typist.nextRelease += 1;
  }
}

void watchTyping(float, int32_t type, InputEvent& event) {
  const double now = test::game()->backend.clock;
  int held = 0;
  for (int32_t key : kTyped) held += keyDown(key) ? 1 : 0;
  typist.framesHeldTotal += held;
  if (type == kKeyPress) {
    const int i = typist.pressesSeen++;
    typist.worstDelay = std::max(typist.worstDelay, now - pressTime(i));
    if (event.scancode != kTyped[i % 8] || !keyPressed(event.scancode) ||
        !keyDown(event.scancode))
      typist.wrong = true;
  } else if (type == kKeyRelease) {
    const int i = typist.releasesSeen++;
    typist.worstDelay = std::max(typist.worstDelay, now - pressTime(i) - kHoldSeconds);
    if (!keyReleased(event.scancode) || keyDown(event.scancode)) typist.wrong = true;
  }
  if (type == kKeyPress || type == kKeyRelease) typist.eventsSeen += 1;
  if (typist.releasesSeen == kKeysTyped) engineQuit(kTrue);
}

SCENARIO_TEST(InputLoop, TypingAtFifteenKeysASecondAtSixtyFramesLosesNothing) {
  Game g;
  // Each frame lasts 1/60 s: the sleep sets the clock to the next frame's
  // start and types what the typist typed by then.
  g.backend.onSleep = [](HeadlessBackend& backend, void*) {
    static int frame = 0;
    frame += 1;
    SCENARIO_CHECK(frame < 2000);
    backend.clock = frame * kFrameSeconds - 0.001;  // the sleep adds its 1 ms
    typeUntil(frame * kFrameSeconds);
  };
  SCENARIO_EQ(test::startGame(g, +[] {
                newScene();
                add(engine().scenes[0].onUpdate, &watchTyping);
                switchScene(0);
              }),
              kTrue);
  SCENARIO_EQ(typist.pressesSeen, kKeysTyped);
  SCENARIO_EQ(typist.releasesSeen, kKeysTyped);
  SCENARIO_CHECK(!typist.wrong);
  // Every event was handed out in the first frame after it came: none waited
  // behind another.
  SCENARIO_CHECK(typist.worstDelay <= kFrameSeconds + 1e-9);
  // Each key was seen down for its 40 ms, two or three frames.
  SCENARIO_CHECK(typist.framesHeldTotal >= 2 * kKeysTyped);
  SCENARIO_CHECK(typist.framesHeldTotal <= 3 * kKeysTyped);
  note("worst delay %.1f ms", typist.worstDelay * 1000);
  std::fprintf(stderr, "typing: %d keys, worst delay %.1f ms, %d frames held\n", kKeysTyped,
               typist.worstDelay * 1000, typist.framesHeldTotal);
}

// A burst (three keys pressed at once, as a chord) reaches the game over
// three frames, in order, and the state of each frame is what its event left.
SCENARIO_TEST(InputLoop, ABurstReachesTheGameOneEventAFrame) {
  Game g;
  for (int32_t key : {kKeyLeftCtrl, kKeyLeftShift, kKeyS}) test::queueEvent(kKeyPress, key);
  g.script = [](int frame) {
    if (frame == 4) test::quitGame();
  };
  SCENARIO_EQ(test::startGame(g, +[] {
                newScene();
                add(engine().scenes[0].onUpdate, +[](float, int32_t, InputEvent&) {
                  note("%d%d%d", keyDown(kKeyLeftCtrl) ? 1 : 0, keyDown(kKeyLeftShift) ? 1 : 0,
                       keyPressed(kKeyS) ? 1 : 0);
                });
                switchScene(0);
              }),
              kTrue);
  SCENARIO_EQ(g.log, (std::vector<std::string>{"100", "110", "111", "110"}));
}

}  // namespace
}  // namespace brindle
