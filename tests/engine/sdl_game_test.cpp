// One whole game through the SDL backend, on SDL's dummy (or offscreen)
// video driver with events pushed into SDL's own queue: keys, a mouse move
// with the software cursor, the horizontal wheel, a window event and the
// close request, refused once and then accepted.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "engine/engine.h"
#include "engine/image/image.h"
#include "platform/sdl/sdl_backend.h"
#include "tests/engine/scenario.h"

namespace brindle {
namespace {

constexpr int32_t kWidth = 160;
constexpr int32_t kHeight = 120;
constexpr uint32_t kCursorColour = 0xFF00FF00;
// Frames a step may wait for what it pushed to come back from the loop.
constexpr int32_t kFramesPerStep = 200;

// Picks a video driver that opens a window here; false when none does.
bool chooseDriver() {
  setenv("SDL_RENDER_DRIVER", "software", 1);
  for (const char* driver : {"dummy", "offscreen"}) {
    setenv("SDL_VIDEODRIVER", driver, 1);
    SdlBackend probe;
    probe.setScreenMode(kWidth, kHeight, 32, 1, 0, 0);
    if (probe.screen().pixels) return true;
  }
  return false;
}

SdlBackend* sdl = nullptr;
int32_t step = 0;
int32_t stepStartFrame = 0;
bool refuseQuit = true;
int32_t quitRequests = 0, focusLosses = 0, leaves = 0, shutdowns = 0;

void push(SDL_Event event) { SCENARIO_EQ(SDL_PushEvent(&event), 1); }

void pushStep(int32_t which) {
  const uint32_t window = SDL_GetWindowID(sdl->window());
  SDL_Event event{};
  switch (which) {
    case 0:
    case 1:
      event.type = which == 0 ? SDL_KEYDOWN : SDL_KEYUP;
      event.key.windowID = window;
      event.key.state = which == 0 ? SDL_PRESSED : SDL_RELEASED;
      event.key.keysym.scancode = SDL_SCANCODE_A;
      event.key.keysym.sym = SDLK_a;
      break;
    case 2:
      event.type = SDL_MOUSEMOTION;
      event.motion.windowID = window;
      event.motion.x = 50;
      event.motion.y = 40;
      event.motion.xrel = 5;
      event.motion.yrel = 4;
      break;
    case 3:
      event.type = SDL_MOUSEWHEEL;
      event.wheel.windowID = window;
      event.wheel.x = 1;
      event.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
      break;
    case 4:
      event.type = SDL_WINDOWEVENT;
      event.window.windowID = window;
      event.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
      break;
    default:  // 5, 6: the close box
      event.type = SDL_WINDOWEVENT;
      event.window.windowID = window;
      event.window.event = SDL_WINDOWEVENT_CLOSE;
      break;
  }
  push(event);
}

// The cursor's green over the black screen, as the alpha mode blends it.
bool isCursorGreen(uint32_t pixel) {
  return (pixel & 0x00FF00FF) == 0 && ((pixel >> 8) & 0xFF) >= 0xF0;
}

// Whether this frame shows what the current step pushed.
bool stepSeen(int32_t type, const InputEvent& event) {
  const Engine& e = engine();
  switch (step) {
    case 0: return type == kKeyPress && event.scancode == 30;
    case 1: return type == kKeyRelease && event.scancode == 30;
    case 2:
      if (type != kMouseMove || event.x != 50 || event.y != 40) return false;
      // The cursor followed the pointer, and the loop drew it this frame.
      SCENARIO_EQ(e.mouseX, 50);
      SCENARIO_CHECK(isCursorGreen(sdl->screen().pixels[(40 + 2) * kWidth + 50 + 2]));
      return true;
    case 3: return type == kHorizontalWheel && event.z == 1;
    case 4: return focusLosses == 1 && type == -1;
    case 5: return quitRequests == 1 && type == -1;
    default: return false;
  }
}

void update(float, int32_t type, InputEvent& event) {
  const int32_t frame = engine().frameCount;
  SCENARIO_CHECK(sdl->screenLocked());
  if (step > 0 || frame > 1) {
    if (stepSeen(type, event)) {
      ++step;
      stepStartFrame = frame;
      if (step == 6) refuseQuit = false;
      pushStep(step);
      return;
    }
    SCENARIO_CHECK(frame - stepStartFrame < kFramesPerStep);
    return;
  }
  stepStartFrame = frame;
  pushStep(0);
}

void runGame() {
  setenv("SDL_RENDER_DRIVER", "software", 1);
  SdlBackend backend;
  installBackend(&backend);
  sdl = &backend;
  add(engine().onQuitRequest, +[](int32_t& refuse) {
    ++quitRequests;
    if (refuseQuit) refuse = -1;
  });
  add(engine().onFocusLost, +[] { ++focusLosses; });
  add(engine().onShutdown, +[] { ++shutdowns; });
  add(engine().onStart, +[] {
    static Image cursor(8, 8, kCursorColour, 32);
    setCursorImage(&cursor, 2, 2);
    showCursor();
    newScene();
    add(engine().scenes[0].onLeave, +[](int32_t next, int32_t&) {
      SCENARIO_EQ(next, -1);
      ++leaves;
    });
    add(engine().scenes[0].onUpdate, &update);
    switchScene(0);
  });
  SCENARIO_EQ(engineStart(kWidth, kHeight, kFalse, kScreenNoModeSwitch), kTrue);
  SCENARIO_EQ(step, 6);
  SCENARIO_EQ(quitRequests, 2);
  SCENARIO_EQ(leaves, 1);
  SCENARIO_EQ(shutdowns, 1);
  SCENARIO_EQ(engine().running, kFalse);
  SCENARIO_CHECK(!backend.screenLocked());
  SCENARIO_CHECK(backend.presentCount() > 0);
  installBackend(nullptr);
}

TEST(SdlGame, RunsAWholeGameFromSdlEvents) {
  if (!chooseDriver()) GTEST_SKIP() << "no SDL video driver here opens a window";
  test::runScenarioInChild(&runGame);
}

}  // namespace
}  // namespace brindle
