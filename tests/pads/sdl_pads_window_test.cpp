// Pads with the window a game has, on a real X display with the video
// driver SDL picks itself: real_window.sh runs this under Xvfb. Input flows
// while the window has the focus; when it loses it, held buttons are
// released at once, and SDL holds the pad's input back until the focus is
// back.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/pads.h"
#include "platform/sdl/sdl_backend.h"
#include "tests/pads/virtual_pads.h"

namespace brindle {
namespace {

using test::VirtualPads;
using test::W;
using test::Words;

class SdlPadsInAWindow : public VirtualPads {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display (real_window.sh gives it one)";
    VirtualPads::SetUp();
    if (IsSkipped()) return;
    // The fixture names the dummy driver for windowless tests; here no
    // driver is named, as for a user, and the backend finds the display.
    unsetenv("SDL_VIDEODRIVER");
    backend = std::make_unique<SdlBackend>();
    backend->setScreenMode(160, 120, 32, 1, 0, 0);
    // The script fails a skip; elsewhere a stale DISPLAY is no failure.
    if (!backend->window()) GTEST_SKIP() << "no window on " << std::getenv("DISPLAY");
  }

  // Polls until `done` or about five seconds have passed; keeps what came.
  template <class Done>
  bool pollUntil(std::vector<Words>& seen, Done done) {
    for (int i = 0; i < 500 && !done(); ++i) {
      std::vector<Words> more = drain();
      seen.insert(seen.end(), more.begin(), more.end());
      if (done()) break;
      SDL_Delay(10);
    }
    return done();
  }

  static std::vector<Words> padEvents(const std::vector<Words>& all) {
    std::vector<Words> pads;
    for (const Words& w : all)
      if (w.type >= kPadButtonPress || w.type == kFocusLost) pads.push_back(w);
    return pads;
  }
};

TEST_F(SdlPadsInAWindow, HeldButtonsAreReleasedWhenTheFocusGoes) {
  ASSERT_STREQ(SDL_GetCurrentVideoDriver(), "x11");
  SDL_Window* window = backend->window();
  std::vector<Words> seen;
  SDL_SetWindowInputFocus(window);
  ASSERT_TRUE(pollUntil(seen, [&] { return SDL_GetKeyboardFocus() == window; }))
      << "the window never got the focus";
  backend->padCount();
  plug("Pad");
  seen.clear();
  ASSERT_TRUE(pollUntil(seen, [&] { return !padEvents(seen).empty(); }));
  EXPECT_EQ(padEvents(seen), (W{{kPadConnected, 0, 0, 0}}));

  seen.clear();
  button(0, SDL_CONTROLLER_BUTTON_A, true);
  axis(0, SDL_CONTROLLER_AXIS_LEFTX, 20000);
  button(0, SDL_CONTROLLER_BUTTON_B, true);
  ASSERT_TRUE(pollUntil(seen, [&] { return padEvents(seen).size() >= 3; }));
  EXPECT_EQ(padEvents(seen), (W{{kPadButtonPress, kPadA, 0, 0},
                                {kPadAxisMotion, kPadLeftX, 20000, 0},
                                {kPadButtonPress, kPadB, 0, 0}}));

  // Hiding the window takes the focus from it.
  seen.clear();
  SDL_HideWindow(window);
  ASSERT_TRUE(pollUntil(seen, [&] { return SDL_GetKeyboardFocus() == nullptr; }));
  pollUntil(seen, [&] { return padEvents(seen).size() >= 3; });
  EXPECT_EQ(padEvents(seen), (W{{kFocusLost, 0, 0, 0},
                                {kPadButtonRelease, kPadA, 0, 0},
                                {kPadButtonRelease, kPadB, 0, 0}}));
  seen.clear();
  button(0, SDL_CONTROLLER_BUTTON_A, false);
  button(0, SDL_CONTROLLER_BUTTON_X, true);
  axis(0, SDL_CONTROLLER_AXIS_LEFTX, -5);
  SDL_Delay(50);
  std::vector<Words> more = drain();
  seen.insert(seen.end(), more.begin(), more.end());
  EXPECT_EQ(padEvents(seen), W{});
}

}  // namespace
}  // namespace brindle
