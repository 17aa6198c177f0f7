// A fixture for pad tests through the SDL backend: SDL's virtual joysticks
// stand in for pads, plugged in, pressed, moved and unplugged by the test,
// and the backend's events are read back as their four pad words.
#pragma once

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstddef>
#include <cstdlib>
#include <memory>
#include <ostream>
#include <utility>
#include <vector>

#include "platform/pads.h"
#include "platform/sdl/sdl_backend.h"

namespace brindle::test {

struct Words {
  int32_t type, buttonOrAxis, value, player;
  bool operator==(const Words& o) const {
    return type == o.type && buttonOrAxis == o.buttonOrAxis && value == o.value &&
           player == o.player;
  }
};
inline std::ostream& operator<<(std::ostream& out, const Words& w) {
  return out << "{" << w.type << ", " << w.buttonOrAxis << ", " << w.value << ", " << w.player
             << "}";
}

// What a virtual pad's callbacks saw.
struct PadLog {
  int playerIndex = -99;
  std::vector<std::pair<int, int>> rumbles;
};

class VirtualPads : public testing::Test {
 protected:
  void SetUp() override {
    // No window is needed for pads; SDL keeps pad input from a game whose
    // window lacks focus, and the dummy driver gives its windows none.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    // The test's own hold on the joystick subsystem, to plug pads in with.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
    if (SDL_NumJoysticks() != 0) GTEST_SKIP() << "a physical joystick is plugged in";
    backend = std::make_unique<SdlBackend>();
  }

  void TearDown() override {
    while (!handles.empty()) unplug(0);
    backend.reset();
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
  }

  // Plugs in a virtual game controller with every button and axis; yields
  // its place in `handles`.
  size_t plug(const char* name, PadLog* log = nullptr, bool canRumble = false) {
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.button_mask = (1u << SDL_CONTROLLER_BUTTON_MAX) - 1;
    desc.axis_mask = (1u << SDL_CONTROLLER_AXIS_MAX) - 1;
    desc.name = name;
    desc.userdata = log;
    if (log) {
      desc.SetPlayerIndex = [](void* data, int index) {
        static_cast<PadLog*>(data)->playerIndex = index;
      };
    }
    if (canRumble) {
      desc.Rumble = [](void* data, Uint16 low, Uint16 high) {
        static_cast<PadLog*>(data)->rumbles.push_back({low, high});
        return 0;
      };
    }
    return attach(desc);
  }

  size_t attach(const SDL_VirtualJoystickDesc& desc) {
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    EXPECT_GE(index, 0) << SDL_GetError();
    SDL_Joystick* handle = SDL_JoystickOpen(index);
    EXPECT_NE(handle, nullptr) << SDL_GetError();
    // A virtual trigger rests at the lowest raw value.
    if (desc.type == SDL_JOYSTICK_TYPE_GAMECONTROLLER) {
      SDL_JoystickSetVirtualAxis(handle, SDL_CONTROLLER_AXIS_TRIGGERLEFT, -32768);
      SDL_JoystickSetVirtualAxis(handle, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, -32768);
      SDL_JoystickUpdate();
    }
    handles.push_back(handle);
    return handles.size() - 1;
  }

  void unplug(size_t pad) {
    const SDL_JoystickID id = SDL_JoystickInstanceID(handles[pad]);
    for (int index = 0; index < SDL_NumJoysticks(); ++index)
      if (SDL_JoystickGetDeviceInstanceID(index) == id) SDL_JoystickDetachVirtual(index);
    SDL_JoystickClose(handles[pad]);
    handles.erase(handles.begin() + static_cast<std::ptrdiff_t>(pad));
  }

  // Sets a button or an axis and lets SDL see it, as a pad's report would.
  void button(size_t pad, int sdlButton, bool down) {
    SDL_JoystickSetVirtualButton(handles[pad], sdlButton, down ? 1 : 0);
    SDL_PumpEvents();
  }
  void axis(size_t pad, int sdlAxis, int value) {
    SDL_JoystickSetVirtualAxis(handles[pad], sdlAxis, static_cast<Sint16>(value));
    SDL_PumpEvents();
  }

  // Every event the backend has now, as a game would poll them.
  std::vector<Words> drain() {
    std::vector<Words> words;
    InputEvent event{};
    while (backend->pollEvent(event)) {
      EXPECT_EQ(event.dy, 0) << "type " << event.type;
      words.push_back({event.type, event.padButton, event.padValue, event.padPlayer});
    }
    return words;
  }

  std::unique_ptr<SdlBackend> backend;
  std::vector<SDL_Joystick*> handles;
};

using W = std::vector<Words>;

}  // namespace brindle::test
