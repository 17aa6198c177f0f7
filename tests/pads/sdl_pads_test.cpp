// Gamepads through the SDL backend, with SDL's virtual joysticks standing in
// for pads: start-up only on demand, connect, buttons, axes, merging,
// disconnect, reconnect, focus loss, rumble, player lights and mapping files.
// The same with a real window is sdl_pads_window_test.cpp.
#include <gtest/gtest.h>

#include <SDL.h>
#include <sys/stat.h>

#include <cstdio>
#include <deque>
#include <string>
#include <vector>

#include "platform/last_error.h"
#include "platform/pads.h"
#include "platform/sdl/sdl_backend.h"
#include "tests/pads/virtual_pads.h"

namespace brindle {
namespace {

using test::PadLog;
using test::VirtualPads;
using test::W;
using test::Words;

// The merge rule on its own, over small queues: what stands between two
// motions of one axis of one pad decides, and a full queue still merges.
TEST(PadAxisMerge, MergesOnlyAcrossOtherAxisMotions) {
  const InputEvent x0 = padEvent(kPadAxisMotion, kPadLeftX, 1, 0);
  const InputEvent y0 = padEvent(kPadAxisMotion, kPadLeftY, 2, 0);
  const InputEvent x1 = padEvent(kPadAxisMotion, kPadLeftX, 3, 1);
  const InputEvent press = padEvent(kPadButtonPress, kPadA, 0, 0);
  InputEvent mouse{};
  mouse.type = kMouseMove;
  struct Case {
    const char* what;
    std::vector<InputEvent> queue;
    size_t limit;
    bool queued;
    std::vector<Words> after;
  };
  const Case cases[] = {
      {"empty", {}, 8, true, {{kPadAxisMotion, kPadLeftX, 99, 0}}},
      {"same axis last", {x0}, 8, true, {{kPadAxisMotion, kPadLeftX, 99, 0}}},
      {"other axis between",
       {x0, y0, x1},
       8,
       true,
       {{kPadAxisMotion, kPadLeftX, 99, 0},
        {kPadAxisMotion, kPadLeftY, 2, 0},
        {kPadAxisMotion, kPadLeftX, 3, 1}}},
      {"button between",
       {x0, press},
       8,
       true,
       {{kPadAxisMotion, kPadLeftX, 1, 0},
        {kPadButtonPress, kPadA, 0, 0},
        {kPadAxisMotion, kPadLeftX, 99, 0}}},
      {"mouse between",
       {x0, mouse},
       8,
       true,
       {{kPadAxisMotion, kPadLeftX, 1, 0},
        {kMouseMove, 0, 0, 0},
        {kPadAxisMotion, kPadLeftX, 99, 0}}},
      {"full, merges", {x0, y0}, 2, true,
       {{kPadAxisMotion, kPadLeftX, 99, 0}, {kPadAxisMotion, kPadLeftY, 2, 0}}},
      {"full, dropped", {press, y0}, 2, false,
       {{kPadButtonPress, kPadA, 0, 0}, {kPadAxisMotion, kPadLeftY, 2, 0}}},
  };
  for (const Case& c : cases) {
    std::deque<InputEvent> queue(c.queue.begin(), c.queue.end());
    EXPECT_EQ(queuePadAxisMotion(queue, padEvent(kPadAxisMotion, kPadLeftX, 99, 0), c.limit),
              c.queued)
        << c.what;
    std::vector<Words> after;
    for (const InputEvent& e : queue) after.push_back({e.type, e.padAxis, e.padValue, e.padPlayer});
    EXPECT_EQ(after, c.after) << c.what;
  }
}

TEST_F(VirtualPads, StartOnlyWhenTheGameAsksAndFindPadsAlreadyPluggedIn) {
  // A game that never asks, with a window open and polling, starts nothing.
  backend->setScreenMode(64, 48, 32, 1, 0, 0);
  drain();
  plug("Early pad");
  drain();
  EXPECT_EQ(SDL_WasInit(SDL_INIT_GAMECONTROLLER), 0u);
  backend->setScreenMode(0, 0, 32, 1, 0, 0);  // closes the window again

  installBackend(backend.get());
  EXPECT_EQ(padCount(), 1);
  EXPECT_NE(SDL_WasInit(SDL_INIT_GAMECONTROLLER), 0u);
  ASSERT_NE(padName(0), nullptr);
  EXPECT_STREQ(padName(0), "Early pad");
  EXPECT_EQ(padName(1), nullptr);
  // One connect event, though SDL announces the pad a second time.
  EXPECT_EQ(drain(), (W{{kPadConnected, 0, 0, 0}}));
  installBackend(nullptr);
}

TEST_F(VirtualPads, ButtonsAndAxesCarryOurNumbersAndThePlayer) {
  ASSERT_EQ(backend->padCount(), 0);
  plug("Pad");
  EXPECT_EQ(drain(), (W{{kPadConnected, 0, 0, 0}}));
  EXPECT_EQ(backend->padCount(), 1);

  const int sdlButtons[] = {
      SDL_CONTROLLER_BUTTON_A,          SDL_CONTROLLER_BUTTON_B,
      SDL_CONTROLLER_BUTTON_X,          SDL_CONTROLLER_BUTTON_Y,
      SDL_CONTROLLER_BUTTON_BACK,       SDL_CONTROLLER_BUTTON_GUIDE,
      SDL_CONTROLLER_BUTTON_START,      SDL_CONTROLLER_BUTTON_LEFTSTICK,
      SDL_CONTROLLER_BUTTON_RIGHTSTICK, SDL_CONTROLLER_BUTTON_LEFTSHOULDER,
      SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, SDL_CONTROLLER_BUTTON_DPAD_UP,
      SDL_CONTROLLER_BUTTON_DPAD_DOWN,  SDL_CONTROLLER_BUTTON_DPAD_LEFT,
      SDL_CONTROLLER_BUTTON_DPAD_RIGHT, SDL_CONTROLLER_BUTTON_MISC1,
      SDL_CONTROLLER_BUTTON_PADDLE1,    SDL_CONTROLLER_BUTTON_PADDLE2,
      SDL_CONTROLLER_BUTTON_PADDLE3,    SDL_CONTROLLER_BUTTON_PADDLE4};
  const int32_t ours[] = {kPadA,         kPadB,          kPadX,           kPadY,
                          kPadBack,      kPadGuide,      kPadStart,       kPadLeftStick,
                          kPadRightStick, kPadLeftShoulder, kPadRightShoulder, kPadUp,
                          kPadDown,      kPadLeft,       kPadRight,       kPadMisc,
                          kPadPaddle1,   kPadPaddle2,    kPadPaddle3,     kPadPaddle4};
  // SDL's virtual pads have no touchpad button to press.
  static_assert(std::size(sdlButtons) == std::size(ours));
  for (size_t i = 0; i < std::size(sdlButtons); ++i) {
    button(0, sdlButtons[i], true);
    button(0, sdlButtons[i], false);
    // SDL holds a quick release of the guide button back a quarter second,
    // so that a pad's own use of it (the system menu) can be told apart.
    if (sdlButtons[i] == SDL_CONTROLLER_BUTTON_GUIDE) {
      EXPECT_EQ(drain(), (W{{kPadButtonPress, kPadGuide, 0, 0}}));
      SDL_Delay(300);
      SDL_PumpEvents();
      EXPECT_EQ(drain(), (W{{kPadButtonRelease, kPadGuide, 0, 0}}));
      continue;
    }
    EXPECT_EQ(drain(), (W{{kPadButtonPress, ours[i], 0, 0}, {kPadButtonRelease, ours[i], 0, 0}}))
        << "SDL button " << sdlButtons[i];
  }

  struct AxisCase {
    int sdlAxis, raw;
    int32_t axis, value;
  };
  const AxisCase axes[] = {
      {SDL_CONTROLLER_AXIS_LEFTX, -32768, kPadLeftX, -32768},
      {SDL_CONTROLLER_AXIS_LEFTY, 32767, kPadLeftY, 32767},
      {SDL_CONTROLLER_AXIS_RIGHTX, 123, kPadRightX, 123},
      {SDL_CONTROLLER_AXIS_RIGHTY, -1, kPadRightY, -1},
      // A trigger's raw range -32768..32767 reaches the game as 0..32767.
      {SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767, kPadLeftTrigger, 32767},
      {SDL_CONTROLLER_AXIS_TRIGGERLEFT, -32768, kPadLeftTrigger, 0},
      {SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0, kPadRightTrigger, 16383},
  };
  for (const AxisCase& c : axes) {
    axis(0, c.sdlAxis, c.raw);
    EXPECT_EQ(drain(), (W{{kPadAxisMotion, c.axis, c.value, 0}})) << "SDL axis " << c.sdlAxis;
  }
}

TEST_F(VirtualPads, AxisMotionsMergeButButtonsKeepTheirPlaceAndOrder) {
  backend->padCount();
  plug("First");
  plug("Second");
  EXPECT_EQ(drain(), (W{{kPadConnected, 0, 0, 0}, {kPadConnected, 0, 0, 1}}));
  // A stick's x and y in turn, many times between two polls, and the
  // second pad's x in between: each axis of each pad once, newest value.
  for (int i = 1; i <= 50; ++i) {
    axis(0, SDL_CONTROLLER_AXIS_LEFTX, 100 * i);
    axis(0, SDL_CONTROLLER_AXIS_LEFTY, -100 * i);
    if (i == 25) axis(1, SDL_CONTROLLER_AXIS_LEFTX, 7);
  }
  button(0, SDL_CONTROLLER_BUTTON_A, true);
  axis(0, SDL_CONTROLLER_AXIS_LEFTX, 1);
  button(1, SDL_CONTROLLER_BUTTON_B, true);
  button(0, SDL_CONTROLLER_BUTTON_A, false);
  axis(0, SDL_CONTROLLER_AXIS_LEFTX, 2);
  axis(0, SDL_CONTROLLER_AXIS_LEFTX, 3);
  EXPECT_EQ(drain(), (W{{kPadAxisMotion, kPadLeftX, 5000, 0},
                        {kPadAxisMotion, kPadLeftY, -5000, 0},
                        {kPadAxisMotion, kPadLeftX, 7, 1},
                        {kPadButtonPress, kPadA, 0, 0},
                        {kPadAxisMotion, kPadLeftX, 1, 0},
                        {kPadButtonPress, kPadB, 0, 1},
                        {kPadButtonRelease, kPadA, 0, 0},
                        {kPadAxisMotion, kPadLeftX, 3, 0}}));
}

TEST_F(VirtualPads, DisconnectReleasesHeldButtonsAndReconnectTakesTheLowestFreePlayer) {
  backend->padCount();
  plug("Zero");
  plug("One");
  drain();
  button(0, SDL_CONTROLLER_BUTTON_A, true);
  button(0, SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
  drain();
  unplug(0);
  EXPECT_EQ(drain(), (W{{kPadButtonRelease, kPadA, 0, 0},
                        {kPadButtonRelease, kPadLeft, 0, 0},
                        {kPadDisconnected, 0, 0, 0}}));
  EXPECT_EQ(backend->padCount(), 1);
  EXPECT_EQ(backend->padName(0), nullptr);
  EXPECT_STREQ(backend->padName(1), "One");

  // The pad still plugged in keeps its number; the next one takes 0, the
  // one after it 2.
  plug("New zero");
  plug("Two");
  EXPECT_EQ(drain(), (W{{kPadConnected, 0, 0, 0}, {kPadConnected, 0, 0, 2}}));
  EXPECT_STREQ(backend->padName(0), "New zero");
  EXPECT_STREQ(backend->padName(2), "Two");
  button(0, SDL_CONTROLLER_BUTTON_Y, true);  // "One", player 1
  button(1, SDL_CONTROLLER_BUTTON_Y, true);  // "New zero", player 0
  EXPECT_EQ(drain(), (W{{kPadButtonPress, kPadY, 0, 1}, {kPadButtonPress, kPadY, 0, 0}}));
  EXPECT_EQ(backend->padCount(), 3);
  // Unplugged in a burst, between two polls.
  while (!handles.empty()) unplug(0);
  EXPECT_EQ(drain(), (W{{kPadButtonRelease, kPadY, 0, 1},
                        {kPadDisconnected, 0, 0, 1},
                        {kPadButtonRelease, kPadY, 0, 0},
                        {kPadDisconnected, 0, 0, 0},
                        {kPadDisconnected, 0, 0, 2}}));
  EXPECT_EQ(backend->padCount(), 0);
}

TEST_F(VirtualPads, FocusLossReleasesHeldPadButtonsOnce) {
  backend->padCount();
  plug("Pad");
  drain();
  button(0, SDL_CONTROLLER_BUTTON_X, true);
  button(0, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, true);
  SDL_Event focusLost{};
  focusLost.type = SDL_WINDOWEVENT;
  focusLost.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  ASSERT_EQ(SDL_PushEvent(&focusLost), 1);
  EXPECT_EQ(drain(), (W{{kPadButtonPress, kPadX, 0, 0},
                        {kPadButtonPress, kPadRightShoulder, 0, 0},
                        {kFocusLost, 0, 0, 0},
                        {kPadButtonRelease, kPadX, 0, 0},
                        {kPadButtonRelease, kPadRightShoulder, 0, 0}}));
  // The pad's own releases, later, add nothing; a new press is a press.
  button(0, SDL_CONTROLLER_BUTTON_X, false);
  button(0, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, false);
  button(0, SDL_CONTROLLER_BUTTON_X, true);
  button(0, SDL_CONTROLLER_BUTTON_X, false);
  EXPECT_EQ(drain(), (W{{kPadButtonPress, kPadX, 0, 0}, {kPadButtonRelease, kPadX, 0, 0}}));
}

TEST_F(VirtualPads, RumbleReachesPadsWithMotorsAndPlayerLightsShowTheNumber) {
  PadLog rumbling, still;
  backend->padCount();
  plug("Rumbler", &rumbling, true);
  plug("Still", &still, false);
  drain();
  EXPECT_EQ(rumbling.playerIndex, 0);
  EXPECT_EQ(still.playerIndex, 1);

  EXPECT_EQ(backend->padRumble(0, 1000, 65535, 200), kTrue);
  EXPECT_EQ(backend->padRumble(0, 5, 5, 0), kTrue);  // stops
  ASSERT_EQ(rumbling.rumbles.size(), 2u);
  EXPECT_EQ(rumbling.rumbles[0], (std::pair<int, int>{1000, 65535}));
  EXPECT_EQ(rumbling.rumbles[1], (std::pair<int, int>{0, 0}));

  struct Case {
    int32_t player, low, high, milliseconds;
  };
  const Case refused[] = {{1, 100, 100, 100},  // no motors
                          {2, 100, 100, 100},  // no such pad
                          {-1, 100, 100, 100}, {0, -1, 0, 100},  {0, 0, 65536, 100},
                          {0, 100, 100, -1}};
  for (const Case& c : refused)
    EXPECT_EQ(backend->padRumble(c.player, c.low, c.high, c.milliseconds), kFalse)
        << c.player << " " << c.low << " " << c.high << " " << c.milliseconds;
  EXPECT_EQ(rumbling.rumbles.size(), 2u);
}

// A file in the temporary folder holding `text`; yields its name.
std::string writeFile(const char* name, const std::string& text) {
  const std::string path = testing::TempDir() + name;
  FILE* file = std::fopen(path.c_str(), "wb");
  EXPECT_NE(file, nullptr);
  std::fwrite(text.data(), 1, text.size(), file);
  std::fclose(file);
  return path;
}

TEST_F(VirtualPads, AMappingFileTurnsAPlainJoystickIntoAPad) {
  SDL_VirtualJoystickDesc desc{};
  desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  desc.type = SDL_JOYSTICK_TYPE_UNKNOWN;
  desc.naxes = 2;
  desc.nbuttons = 2;
  desc.vendor_id = 0x1234;
  desc.product_id = 0x5678;
  desc.name = "Odd stick";
  attach(desc);
  EXPECT_EQ(backend->padCount(), 0);  // not a pad SDL knows
  drain();

  const std::string missing = testing::TempDir() + "no-such-mapping-file.txt";
  clearLastError();
  EXPECT_EQ(backend->addPadMappings(missing.c_str()), kFalse);
  EXPECT_EQ(std::string(lastError()), "pads: cannot read the mappings in " + missing);
  EXPECT_EQ(backend->addPadMappings(nullptr), kFalse);
  EXPECT_EQ(backend->addPadMappings(writeFile("pads-empty.txt", "").c_str()), kFalse);
  EXPECT_EQ(backend->addPadMappings(testing::TempDir().c_str()), kFalse);  // a folder
  EXPECT_EQ(backend->addPadMappings("/dev/zero"), kFalse);
  // A pipe nobody writes to would block whoever opens it.
  const std::string pipe = testing::TempDir() + "pads-pipe";
  std::remove(pipe.c_str());
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  EXPECT_EQ(backend->addPadMappings(pipe.c_str()), kFalse);
  std::remove(pipe.c_str());
  // Lines SDL cannot use are passed over.
  EXPECT_EQ(backend->addPadMappings(
                writeFile("pads-garbage.txt", "garbage\n,,,\nxx,yy,a:b99\n\xff\xfe\n").c_str()),
            kTrue);
  EXPECT_EQ(drain(), W{});

  char guid[64];
  SDL_JoystickGetGUIDString(SDL_JoystickGetGUID(handles[0]), guid, sizeof guid);
  const std::string mapping = std::string("# a comment\n") + guid +
                              ",Odd pad,a:b0,b:b1,leftx:a0,lefty:a1,platform:Linux,\n";
  EXPECT_EQ(backend->addPadMappings(writeFile("pads-mapping.txt", mapping).c_str()), kTrue);
  EXPECT_EQ(backend->padCount(), 1);
  EXPECT_STREQ(backend->padName(0), "Odd pad");
  button(0, 1, true);
  EXPECT_EQ(drain(), (W{{kPadConnected, 0, 0, 0}, {kPadButtonPress, kPadB, 0, 0}}));
}

}  // namespace
}  // namespace brindle
