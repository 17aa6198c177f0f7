// A fixture with an SdlBackend on SDL's offscreen (or else dummy) video
// driver and its software renderer, plus helpers that push SDL events as a
// user's input would arrive.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/sdl/sdl_backend.h"

namespace brindle {

// Gives each test an SdlBackend that needs no display and lets the test act as the user. Setup
// tries one video driver after the other, keeps the first backend whose screen has pixels and
// empties its event queue. The push helpers fill a zeroed SDL_Event, stamp it with the id of the
// backend's window and put it on SDL's queue. The test then reads back, through the backend's
// polling, what became of it.
class SdlFixture : public testing::Test {
 protected:
  static constexpr int32_t kWidth = 160;
  static constexpr int32_t kHeight = 120;

  void SetUp() override {
    // Never a real window, and no GPU driver to load, not even behind the
    // window surface the software renderer draws into.
    setenv("SDL_RENDER_DRIVER", "software", 1);
    setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
    for (const char* driver : {"offscreen", "dummy"}) {
      setenv("SDL_VIDEODRIVER", driver, 1);
      // The driver variable must be set before this, as SDL reads it when its video subsystem
      // starts.
      backend = std::make_unique<SdlBackend>();
      backend->setScreenMode(kWidth, kHeight, 32, 1, screenFlags(), 0);
      if (backend->screen().pixels) break;
      // Drop the failed backend before the next try, or the assignment above would build the
      // second while the first still lives. After the last try this leaves null, which the check
      // below looks for.
      backend.reset();
    }
    // The skip returns from SetUp, so the drain below never sees a null backend, and GoogleTest
    // does not run the test body.
    if (!backend) GTEST_SKIP() << "no SDL video driver here opens a window";
    drainEvents();
  }

  // Flags for the fixture's screen mode.
  virtual int32_t screenFlags() const { return 0; }

  std::vector<InputEvent> drainEvents() {
    std::vector<InputEvent> events;
    InputEvent event{};
    while (backend->pollEvent(event)) events.push_back(event);
    return events;
  }

  uint32_t windowId() const { return SDL_GetWindowID(backend->window()); }

  // SDL_PushEvent returns 1 only when the event was queued; 0 means a filter dropped it. A failed
  // ASSERT leaves this helper, not the calling test.
  void push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }

  void pushKey(bool down, SDL_Scancode scancode, SDL_Keycode sym, uint16_t mod = 0,
               bool repeat = false) {
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.windowID = windowId();
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.repeat = repeat ? 1 : 0;
    event.key.keysym.scancode = scancode;
    event.key.keysym.sym = sym;
    event.key.keysym.mod = mod;
    push(event);
  }

  void pushText(const char* text) {
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    event.text.windowID = windowId();
    // The zeroed event supplies the terminator: at most 31 of the field's 32 bytes are written.
    std::strncpy(event.text.text, text, sizeof event.text.text - 1);
    push(event);
  }

  void pushMotion(int32_t x, int32_t y, int32_t dx, int32_t dy) {
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.windowID = windowId();
    event.motion.x = x;
    event.motion.y = y;
    event.motion.xrel = dx;
    event.motion.yrel = dy;
    push(event);
  }

  void pushButton(bool down, uint8_t button, uint8_t clicks = 1) {
    SDL_Event event{};
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.windowID = windowId();
    event.button.button = button;
    event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.button.clicks = clicks;
    push(event);
  }

  void pushWheel(int32_t x, int32_t y, bool flipped = false) {
    SDL_Event event{};
    event.type = SDL_MOUSEWHEEL;
    event.wheel.windowID = windowId();
    event.wheel.x = x;
    event.wheel.y = y;
    // Only the direction field changes; x and y go out with the signs the caller gave.
    event.wheel.direction = flipped ? SDL_MOUSEWHEEL_FLIPPED : SDL_MOUSEWHEEL_NORMAL;
    push(event);
  }

  void pushWindowEvent(SDL_WindowEventID id) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.windowID = windowId();
    event.window.event = id;
    push(event);
  }

  std::unique_ptr<SdlBackend> backend;
};

}  // namespace brindle
