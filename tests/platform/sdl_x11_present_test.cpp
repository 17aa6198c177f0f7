// X11 windows through the presenter thread, as a user meets them (SDL left
// to choose its driver) and with each way of pacing: at the display's
// vertical blank through Present where the server offers it, or by the
// presenter's own timer. Pixels written straight through the screen's
// address reach the window, read back from the X server; presentations keep
// to the display's rate. The ctest entry runs this under Xvfb, which offers
// Present with a vertical blank of its own at about 60 Hz.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/sdl/sdl_backend.h"
#include "platform/sdl/sdl_video_driver.h"
// Last: Xlib's macros (None, Bool) clash with GoogleTest's names.
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace brindle {
namespace {

constexpr int32_t kWidth = 320, kHeight = 240;

// Opens its own connection to the X server, as another client would.
struct XConnection {
  Display* display = XOpenDisplay(nullptr);
  ~XConnection() {
    if (display) XCloseDisplay(display);
  }
};

bool serverOffersPresent() {
  XConnection x;
  int opcode = 0, event = 0, error = 0;
  return x.display && XQueryExtension(x.display, "Present", &opcode, &event, &error);
}

Window windowOf(const SdlBackend& backend) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(backend.window(), &info) || info.subsystem != SDL_SYSWM_X11) return 0;
  return info.info.x11.window;
}

// The window's pixels as the X server holds them, 0x00RRGGBB.
std::vector<uint32_t> windowPixels(Window window) {
  XConnection x;
  std::vector<uint32_t> pixels;
  if (!x.display) return pixels;
  XImage* image = XGetImage(x.display, window, 0, 0, kWidth, kHeight, AllPlanes, ZPixmap);
  if (!image) return pixels;
  for (int y = 0; y < kHeight; ++y)
    for (int x0 = 0; x0 < kWidth; ++x0)
      pixels.push_back(static_cast<uint32_t>(XGetPixel(image, x0, y)) & 0xFFFFFFu);
  XDestroyImage(image);
  return pixels;
}

uint32_t pattern(int32_t x, int32_t y, uint32_t frame) {
  return 0xFF000000u | ((static_cast<uint32_t>(x) * 7 + frame) & 0xFF) << 16 |
         (static_cast<uint32_t>(y) & 0xFF) << 8 | (frame & 0xFF);
}

// Runs frames of the game's loop (lock, poll, unlock every line, sleep) until
// the window holds `screen` or two seconds pass; true when it does.
bool shownWithin2s(SdlBackend& backend, const std::vector<uint32_t>& screen) {
  const double start = timerSeconds();
  const Window window = windowOf(backend);
  std::vector<uint32_t> expected(screen.size());
  for (size_t i = 0; i < screen.size(); ++i) expected[i] = screen[i] & 0xFFFFFFu;
  while (timerSeconds() - start < 2.0) {
    lockScreen();
    InputEvent event{};
    pollEvent(event);
    unlockScreen(-1, -1);
    sleepMs(5, 1);
    if (windowPixels(window) == expected) return true;
  }
  return false;
}

class X11Present : public testing::Test {
 protected:
  // SDL's video stays up for the whole suite, started as every backend starts
  // it: starting it again in one process now and then fails to reach the
  // same X server.
  static void SetUpTestSuite() {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) return;
    // What a user meets: SDL picks its own driver, x11 with a display.
    unsetenv("SDL_VIDEODRIVER");
    std::string reason;
    videoHeld = startWindowVideo(reason);
  }
  static void TearDownTestSuite() {
    if (videoHeld) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    videoHeld = false;
  }
  void SetUp() override {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "no X display";
  }
  void TearDown() override { installBackend(nullptr); }

  // Opens the window; false when it is not presented by the X11 presenter.
  bool open(bool allowVblank) {
    backend = std::make_unique<SdlBackend>();
    backend->allowVblankPacing(allowVblank);
    backend->setScreenMode(kWidth, kHeight, 32, 1, kScreenNoModeSwitch, 0);
    if (!backend->screen().pixels || !backend->presenterThread()) return false;
    installBackend(backend.get());
    return true;
  }

  std::unique_ptr<SdlBackend> backend;
  static bool videoHeld;
};
bool X11Present::videoHeld = false;

TEST_F(X11Present, UsersWindowIsPacedByTheDisplayWhereTheServerOffersPresent) {
  backend = std::make_unique<SdlBackend>();
  backend->setScreenMode(kWidth, kHeight, 32, 1, 0, 0);
  ASSERT_NE(backend->screen().pixels, nullptr) << backend->failureReason();
  EXPECT_STREQ(SDL_GetCurrentVideoDriver(), "x11");
  ASSERT_TRUE(backend->presenterThread()) << "no shared memory with this X server";
  EXPECT_EQ(backend->vblankPaced(), BRINDLE_WITH_XPRESENT && serverOffersPresent());
}

struct Pacing {
  const char* name;
  bool allowVblank;
};
const Pacing kPacings[] = {{"display's vertical blank where offered", true},
                           {"the presenter's timer", false}};

TEST_F(X11Present, PacingIsTheOneAskedForOrTheTimer) {
  for (const Pacing& pacing : kPacings) {
    SCOPED_TRACE(pacing.name);
    ASSERT_TRUE(open(pacing.allowVblank)) << backend->failureReason();
    EXPECT_EQ(backend->vblankPaced(),
              pacing.allowVblank && BRINDLE_WITH_XPRESENT && serverOffersPresent());
  }
}

TEST_F(X11Present, PixelsWrittenThroughTheScreenAddressReachTheWindow) {
  for (const Pacing& pacing : kPacings) {
    SCOPED_TRACE(pacing.name);
    ASSERT_TRUE(open(pacing.allowVblank)) << backend->failureReason();
    std::vector<uint32_t> screen(static_cast<size_t>(kWidth) * kHeight);
    for (uint32_t frame = 1; frame <= 2; ++frame) {
      lockScreen();
      uint32_t* pixels = screenAddress();
      // The whole screen first, then a band of rows: nothing marks them, the
      // unlock of every line must show them.
      const int32_t top = frame == 1 ? 0 : 100, bottom = frame == 1 ? kHeight : 110;
      for (int32_t y = top; y < bottom; ++y)
        for (int32_t x = 0; x < kWidth; ++x)
          screen[y * kWidth + x] = pixels[y * kWidth + x] = pattern(x, y, frame);
      unlockScreen(-1, -1);
      EXPECT_TRUE(shownWithin2s(*backend, screen)) << "frame " << frame;
    }
    // A single pixel changed alone is shown too.
    lockScreen();
    screen[239 * kWidth + 319] = screenAddress()[239 * kWidth + 319] = 0xFF123456u;
    unlockScreen(-1, -1);
    EXPECT_TRUE(shownWithin2s(*backend, screen)) << "the last pixel";
  }
}

TEST_F(X11Present, PresentsNeverOutpaceTheDisplay) {
  for (const Pacing& pacing : kPacings) {
    SCOPED_TRACE(pacing.name);
    ASSERT_TRUE(open(pacing.allowVblank)) << backend->failureReason();
    const int64_t before = backend->presentCount();
    const double start = timerSeconds();
    uint32_t frame = 0;
    while (timerSeconds() - start < 1.0) {
      lockScreen();
      InputEvent event{};
      pollEvent(event);
      uint32_t* pixels = screenAddress();
      ++frame;
      for (int32_t y = 0; y < kHeight; ++y) pixels[y * kWidth + frame % kWidth] = frame;
      unlockScreen(-1, -1);
      sleepMs(1, 1);
    }
    const double seconds = timerSeconds() - start;
    const int64_t presents = backend->presentCount() - before;
    // Every frame changes, so a presentation is wanted at every refresh.
    EXPECT_LE(presents, 1 + static_cast<int64_t>(seconds * backend->refreshRate()));
    EXPECT_GE(presents, 5);
    // Xvfb tells no rate of its own, so nothing here disagrees with Present's.
    EXPECT_EQ(backend->vblankPaced(),
              pacing.allowVblank && BRINDLE_WITH_XPRESENT && serverOffersPresent());
  }
}

// A still picture is neither presented again nor handed to the presenter
// at every turn of the loop, only about once a refresh period.
TEST_F(X11Present, AStillPictureIsLookedAtOnlyOncePerRefresh) {
  for (const Pacing& pacing : kPacings) {
    SCOPED_TRACE(pacing.name);
    ASSERT_TRUE(open(pacing.allowVblank)) << backend->failureReason();
    std::vector<uint32_t> screen(static_cast<size_t>(kWidth) * kHeight, 0xFF204060u);
    lockScreen();
    std::copy(screen.begin(), screen.end(), screenAddress());
    unlockScreen(-1, -1);
    ASSERT_TRUE(shownWithin2s(*backend, screen));
    auto runStill = [](double seconds) {
      const double start = timerSeconds();
      while (timerSeconds() - start < seconds) {
        lockScreen();
        InputEvent event{};
        pollEvent(event);
        unlockScreen(-1, -1);
        sleepMs(1, 1);
      }
      return timerSeconds() - start;
    };
    runStill(0.3);  // the window's first exposures are shown again
    const int64_t presents = backend->presentCount(), handOvers = backend->handOverCount();
    const double seconds = runStill(1.0);
    EXPECT_EQ(backend->presentCount(), presents);
    EXPECT_LE(backend->handOverCount() - handOvers,
              2 + static_cast<int64_t>(seconds * backend->refreshRate()));
  }
}

}  // namespace
}  // namespace brindle
