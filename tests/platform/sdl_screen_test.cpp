// The SDL backend's window and screen, presentation without waiting for the
// display, the picture under the pointer in scaled windows, the mode list and
// the clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "platform/last_error.h"
#include "platform/sdl/sdl_video_driver.h"
#include "sdl_fixture.h"

namespace brindle {
namespace {

using SdlScreen = SdlFixture;

TEST_F(SdlScreen, ScreenModeOpensAWindowWithAScreenOfThatSize) {
  const ScreenSurface surface = backend->screen();
  ASSERT_NE(surface.pixels, nullptr);
  EXPECT_EQ(surface.width, kWidth);
  EXPECT_EQ(surface.height, kHeight);
  // The pitch counts bytes: a 32-bit pixel takes four, and no padding follows a row. The tests
  // rely on this when they step from row to row by kWidth pixels.
  EXPECT_EQ(surface.pitch, kWidth * 4);
  ASSERT_NE(backend->window(), nullptr);
  int w = 0, h = 0;
  SDL_GetWindowSize(backend->window(), &w, &h);
  EXPECT_EQ(w, kWidth);
  EXPECT_EQ(h, kHeight);
  EXPECT_NE(SDL_GetWindowFlags(backend->window()) & SDL_WINDOW_RESIZABLE, 0u);
  EXPECT_EQ(SDL_GetWindowFlags(backend->window()) & SDL_WINDOW_FULLSCREEN, 0u);
  surface.pixels[kWidth * kHeight - 1] = 0xFFFFFFFFu;  // The whole screen is writable.

  // A second mode on the same backend replaces the first. The surface copied above describes the
  // earlier mode, so the screen is asked for afresh from here on.
  backend->setScreenMode(320, 200, 32, 1, kScreenFullScreen, 0);
  ASSERT_NE(backend->screen().pixels, nullptr);
  EXPECT_EQ(backend->screen().width, 320);
  EXPECT_EQ(backend->screen().height, 200);
  EXPECT_NE(SDL_GetWindowFlags(backend->window()) & SDL_WINDOW_FULLSCREEN, 0u);
}

TEST_F(SdlScreen, TitleMaySetBeforeOrAfterTheWindowAndIsCutTo127Bytes) {
  backend->setWindowTitle("Brindlecore demo");
  EXPECT_STREQ(SDL_GetWindowTitle(backend->window()), "Brindlecore demo");
  backend->setWindowTitle(std::string(300, 'x').c_str());
  // Setting a mode again must carry over the title given before it, already cut to its limit.
  backend->setScreenMode(kWidth, kHeight, 32, 1, 0, 0);
  EXPECT_EQ(std::string(SDL_GetWindowTitle(backend->window())), std::string(127, 'x'));
  // A cut never splits a character: 63 two-byte letters and an 'a' fill 127 bytes.
  std::string accents;
  for (int i = 0; i < 70; ++i) accents += "\xC3\xA9";
  backend->setWindowTitle(("a" + accents).c_str());
  EXPECT_EQ(std::string(SDL_GetWindowTitle(backend->window())), "a" + accents.substr(0, 126));
  // A null title counts as an empty one.
  backend->setWindowTitle(nullptr);
  EXPECT_STREQ(SDL_GetWindowTitle(backend->window()), "");
}

TEST_F(SdlScreen, BadModesLeaveNoScreen) {
  struct Case {
    int32_t width, height, depth;
  };
  // One case for each way to fail: a zero side, a negative side, a depth other than 32, a width
  // one past the limit beside a harmless height, and two sides whose product overflows 32 bits.
  for (const Case& c :
       {Case{0, 100, 32}, Case{100, -1, 32}, Case{100, 100, 16},
        Case{SdlBackend::kMaxScreenSide + 1, 10, 32}, Case{INT32_MAX, INT32_MAX, 32}}) {
    // A good mode comes first each time, so the bad one has to take down a window and screen that
    // exist, not merely fail to open new ones.
    backend->setScreenMode(kWidth, kHeight, 32, 1, 0, 0);
    ASSERT_NE(backend->screen().pixels, nullptr);
    backend->setScreenMode(c.width, c.height, c.depth, 1, 0, 0);
    EXPECT_EQ(backend->screen().pixels, nullptr) << c.width << "x" << c.height << "x" << c.depth;
    EXPECT_EQ(backend->window(), nullptr);
    backend->present(0, 10);  // Harmless without a screen.
  }
}

TEST_F(SdlScreen, RendererNeverWaitsForVsyncEvenWhenTheEnvironmentAsks) {
  // SDL looks this variable up when a renderer is created, so it must be set before the mode is.
  // It is removed straight afterwards because the environment is shared by every test in the
  // process.
  setenv("SDL_RENDER_VSYNC", "1", 1);
  backend->setScreenMode(kWidth, kHeight, 32, 1, 0, 0);
  unsetenv("SDL_RENDER_VSYNC");
  ASSERT_NE(backend->renderer(), nullptr);
  SDL_RendererInfo info;
  ASSERT_EQ(SDL_GetRendererInfo(backend->renderer(), &info), 0);
  EXPECT_EQ(info.flags & SDL_RENDERER_PRESENTVSYNC, 0u) << info.name;
}

TEST_F(SdlScreen, PresentsAtMostOncePerIntervalAndKeepsTheRowsForLater) {
  // With an interval of 0 a presentation is due at once, which clears whatever is pending before
  // the count is read. The interval is in seconds, so the 1000.0 set next keeps further
  // presentations from falling due during the loop.
  backend->setPresentInterval(0.0);
  backend->present(0, 0);
  const int64_t before = backend->presentCount();
  backend->setPresentInterval(1000.0);
  uint32_t* pixels = backend->screen().pixels;
  for (int i = 0; i < 200; ++i) {
    // The offset i % 50 runs from 0 to 49, so the calls name rows 10 to 12 up to rows 59 to 61.
    // Their union is the 10 to 61 expected below.
    pixels[(10 + i % 50) * kWidth] = 0xFF000000u + i;
    backend->present(10 + i % 50, 12 + i % 50);
  }
  EXPECT_EQ(backend->presentCount(), before);
  EXPECT_EQ(backend->pendingFirstRow(), 10);
  EXPECT_EQ(backend->pendingLastRow(), 61);

  // Once the interval has passed, the next poll or sleep shows them.
  backend->setPresentInterval(0.0);
  InputEvent event{};
  backend->pollEvent(event);
  EXPECT_EQ(backend->presentCount(), before + 1);
  // An empty pending range is told by its first row lying after its last.
  EXPECT_GT(backend->pendingFirstRow(), backend->pendingLastRow());
  backend->sleepMs(0, 1);
  EXPECT_EQ(backend->presentCount(), before + 1);  // Nothing new to show.
}

TEST_F(SdlScreen, NothingIsReadFromALockedScreen) {
  backend->setPresentInterval(0.0);
  backend->present(0, kHeight - 1);
  const int64_t before = backend->presentCount();
  backend->setScreenLocked(true);
  backend->screen().pixels[3 * kWidth] = 0xFF010203u;
  backend->markRowsChanged(3, 4);
  // Polling and sleeping both show pending rows when the interval allows, as it does here. The
  // lock alone must hold them back, since the program may be halfway through drawing.
  backend->pollEvent(*std::make_unique<InputEvent>());
  backend->sleepMs(0, 1);
  EXPECT_EQ(backend->presentCount(), before);
  backend->setScreenLocked(false);
  backend->presentChangedRows();
  // The rows marked under the lock were kept, not dropped, and go out in one presentation.
  EXPECT_EQ(backend->presentCount(), before + 1);
}

// With no display, SDL_VIDEODRIVER set but empty names no driver: SDL must
// not fall back to one that draws nowhere, and the reason is left for the
// program to print.
TEST(SdlVideoDriver, AnEmptyDriverNameWithoutADisplayOpensNoWindowAndSaysWhy) {
  std::vector<std::pair<std::string, std::string>> saved;
  // These are the ways to find a display: X11's variable, Wayland's two, and the directory where
  // Wayland looks for its socket. Values are copied into strings because a pointer from getenv may
  // not outlive unsetenv.
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET", "XDG_RUNTIME_DIR",
                           "SDL_VIDEODRIVER"}) {
    if (const char* value = std::getenv(name)) saved.emplace_back(name, value);
    unsetenv(name);
  }
  setenv("SDL_VIDEODRIVER", "", 1);
  // Cleared first, so that the message compared with the reason at the end can only come from this
  // start.
  clearLastError();
  std::string reason;
  const bool started = startWindowVideo(reason);
  if (started) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  // Removed before the saved values return; otherwise a variable that was not set at the start
  // would stay behind as an empty one.
  unsetenv("SDL_VIDEODRIVER");
  for (const auto& [name, value] : saved) setenv(name.c_str(), value.c_str(), 1);
  EXPECT_FALSE(started) << SDL_GetCurrentVideoDriver();
  // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
  // The rest of the text is the driver's own and may vary.
  EXPECT_EQ(reason.rfind("no display (x11: ", 0), 0u) << reason;
  EXPECT_EQ(reason, lastError());
}

TEST_F(SdlScreen, RowsOutsideTheScreenAreClipped) {
  backend->setPresentInterval(0.0);
  backend->present(0, 0);
  backend->setPresentInterval(1000.0);
  backend->present(-50, 5);
  // Clipped, the two calls name rows 0 to 5 and the last two rows. Pending rows are kept as one
  // range that covers both, so it spans the whole screen, including rows in between that nobody
  // named.
  backend->present(kHeight - 2, kHeight + 1000);
  EXPECT_EQ(backend->pendingFirstRow(), 0);
  EXPECT_EQ(backend->pendingLastRow(), kHeight - 1);
  backend->setPresentInterval(0.0);
  // The extreme values must be clipped before any arithmetic such as last minus first or last plus
  // one, which would overflow.
  backend->present(INT32_MIN, INT32_MAX);
  EXPECT_GT(backend->pendingFirstRow(), backend->pendingLastRow());
  backend->present(kHeight, kHeight + 5);  // Entirely below: nothing to show.
  backend->present(-9, -1);
  EXPECT_GT(backend->pendingFirstRow(), backend->pendingLastRow());
}

TEST_F(SdlScreen, PixelsReachTheWindowAsTheyAreColourOnly) {
  backend->setPresentInterval(0.0);
  backend->present(0, kHeight - 1);
  uint32_t* pixels = backend->screen().pixels;
  pixels[5 * kWidth + 7] = 0xFF123456u;
  pixels[5 * kWidth + 8] = 0x00ABCDEFu;  // Alpha 0 must not hide the colour.
  backend->markRowsChanged(5, 5);
  backend->presentChangedRows();
  // Two pixels side by side, starting at column 7 of row 5. The 8 passed below is the length of
  // that row in bytes, two pixels of four.
  SDL_Rect rect{7, 5, 2, 1};
  uint32_t shown[2] = {};
  ASSERT_EQ(SDL_RenderReadPixels(backend->renderer(), &rect, SDL_PIXELFORMAT_ARGB8888, shown, 8), 0)
      << SDL_GetError();
  // Alpha is masked off, as only the colour has to arrive unchanged.
  EXPECT_EQ(shown[0] & 0xFFFFFFu, 0x123456u);
  EXPECT_EQ(shown[1] & 0xFFFFFFu, 0xABCDEFu);
}

TEST_F(SdlScreen, UnlockingEveryMillisecondNeverWaitsForTheDisplay) {
  // The free functions lockScreen and unlockScreen act on the installed backend. It is uninstalled
  // at the end of the test, so that no pointer to it remains once the fixture destroys it.
  installBackend(backend.get());
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < 200; ++i) {
    lockScreen();
    backend->markRowsChanged(i % kHeight, i % kHeight);
    unlockScreen(-1, -1);
  }
  // At 60 Hz, 200 refresh periods last about 3.3 seconds, well over the limit of one second.
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // Waiting for the display each time would take 200 refresh periods.
  EXPECT_LT(seconds, 1.0);
  // The count is bounded by the time that really passed, so a slow machine does not fail. After
  // 0.05 seconds at 60 Hz, three intervals have gone by and at most five presentations are
  // allowed.
  EXPECT_LE(backend->presentCount(),
            2 + static_cast<int64_t>(seconds / backend->presentInterval()));
  installBackend(nullptr);
}

TEST_F(SdlScreen, SystemPointerShowsHidesAndMoves) {
  backend->setMouse(0, 0, 0, -1);
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
  backend->setMouse(25, 35, 1, -1);
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
  // Buttons and clip start at -1, so the zeros expected below prove that getMouse wrote them.
  int32_t x = 0, y = 0, buttons = -1, clip = -1;
  backend->getMouse(&x, &y, nullptr, &buttons, &clip);
  EXPECT_EQ(x, 25);
  EXPECT_EQ(y, 35);
  EXPECT_EQ(buttons, 0);
  EXPECT_EQ(clip, 0);
  // Each output may be null when the caller does not want it.
  backend->getMouse(nullptr, nullptr, nullptr, nullptr, nullptr);
}

TEST_F(SdlScreen, ModeListIsAscendingWithoutDuplicatesAndEndsInZero) {
  int32_t previous = 0;
  int count = 0;
  // A depth starts the list anew, 0 asks for the next entry, and a result of 0 ends it. An entry
  // packs width times 65536 plus height, so 640x480 is 41943520.
  for (int32_t mode = backend->nextScreenMode(32); mode != 0; mode = backend->nextScreenMode(0)) {
    EXPECT_GT(mode, previous);
    EXPECT_GT(mode / 65536, 0);
    EXPECT_GT(mode % 65536, 0);
    previous = mode;
    // Stops the test if the list never ends.
    ASSERT_LT(++count, 10000);
  }
  EXPECT_EQ(backend->nextScreenMode(0), 0);
  // The display's own list, as the backend should have filtered it.
  int expected = 0;
  const int display = SDL_GetWindowDisplayIndex(backend->window());
  std::vector<int32_t> seen;
  for (int i = 0; i < SDL_GetNumDisplayModes(display); ++i) {
    SDL_DisplayMode mode;
    ASSERT_EQ(SDL_GetDisplayMode(display, i, &mode), 0);
    const int32_t packed = mode.w * 65536 + mode.h;
    // Displays often list one size several times with different refresh rates. Such repeats count
    // once, and only formats of four bytes a pixel count at all.
    if (mode.w > 0 && mode.h > 0 && SDL_BYTESPERPIXEL(mode.format) == 4 &&
        std::find(seen.begin(), seen.end(), packed) == seen.end()) {
      seen.push_back(packed);
      ++expected;
    }
  }
  EXPECT_EQ(count, expected);
  // A depth without modes gives an empty list at once.
  EXPECT_EQ(backend->nextScreenMode(8), 0);
}

TEST_F(SdlScreen, ClockRunsAndSleepLastsAtLeastItsTime) {
  const double start = backend->timerSeconds();
  backend->sleepMs(5, 1);
  const double slept = backend->timerSeconds() - start;
  // A tenth of a millisecond is allowed for the sleep and the timer measuring slightly
  // differently.
  EXPECT_GE(slept, 0.0049);
  EXPECT_LT(slept, 1.0);
  // A negative time must return promptly. Taken as an unsigned 32-bit number of milliseconds it
  // would last over 49 days.
  backend->sleepMs(-3, 1);
}

// Reads the window's pixels as the renderer shows them.
std::vector<uint32_t> windowPixels(SdlBackend& backend, int32_t width, int32_t height) {
  std::vector<uint32_t> shown(static_cast<size_t>(width) * height);
  SDL_Rect all{0, 0, width, height};
  EXPECT_EQ(SDL_RenderReadPixels(backend.renderer(), &all, SDL_PIXELFORMAT_ARGB8888, shown.data(),
                                 width * 4),
            0)
      << SDL_GetError();
  return shown;
}

// Each screen pixel's colour names it: bit 23 set, x in bits 11 to 22, y
// below; the black bars have bit 23 clear.
void paintCoordinates(uint32_t* pixels, int32_t width, int32_t height) {
  // The packing holds for x below 4096 and y below 2048. The pixel at x 3, y 5 becomes 0xFF801805.
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x)
      pixels[static_cast<size_t>(y) * width + x] = 0xFF800000u | (x << 11) | y;
}

// SDL_SetWindowSize reports no failure, so the size is read back. A false result lets the caller
// skip its test under a driver that keeps its windows as they are.
bool resizeWindow(SdlBackend& backend, int32_t width, int32_t height) {
  SDL_SetWindowSize(backend.window(), width, height);
  int w = 0, h = 0;
  SDL_GetWindowSize(backend.window(), &w, &h);
  return w == width && h == height;
}

TEST_F(SdlScreen, PixelsWrittenThroughTheScreenAddressAreShownByUnlockingEveryLine) {
  installBackend(backend.get());
  backend->setPresentInterval(0.0);
  lockScreen();
  unlockScreen(-1, -1);
  lockScreen();
  uint32_t* pixels = screenAddress();
  pixels[50 * kWidth + 3] = 0xFF102030u;
  pixels[119 * kWidth + 159] = 0xFF405060u;
  unlockScreen(-1, -1);  // Nothing was marked: the lines named are shown.
  const std::vector<uint32_t> shown = windowPixels(*backend, kWidth, kHeight);
  EXPECT_EQ(shown[50 * kWidth + 3] & 0xFFFFFFu, 0x102030u);
  EXPECT_EQ(shown[119 * kWidth + 159] & 0xFFFFFFu, 0x405060u);
  lockScreen();
  // The address from the earlier lock still holds, as no mode was set since. The write itself
  // again happens under a lock.
  pixels[7 * kWidth + 8] = 0xFF708090u;
  unlockScreen(7, 7);
  EXPECT_EQ(windowPixels(*backend, kWidth, kHeight)[7 * kWidth + 8] & 0xFFFFFFu, 0x708090u);
  installBackend(nullptr);
}

// The loop names every line at each unlock; only a picture that differs is
// shown again, whatever the interval allows.
TEST_F(SdlScreen, AStillScreenIsNotPresentedAgain) {
  installBackend(backend.get());
  backend->setPresentInterval(0.0);
  lockScreen();
  unlockScreen(-1, -1);
  const int64_t before = backend->presentCount();
  for (int i = 0; i < 50; ++i) {
    lockScreen();
    unlockScreen(-1, -1);
    sleepMs(0, 1);
  }
  EXPECT_EQ(backend->presentCount(), before);
  lockScreen();
  // The very last pixel changes, so a comparison that stops short of the last row's end would miss
  // it.
  screenAddress()[kWidth * kHeight - 1] = 0xFF0000FFu;
  unlockScreen(-1, -1);
  EXPECT_EQ(backend->presentCount(), before + 1);
  EXPECT_EQ(windowPixels(*backend, kWidth, kHeight).back() & 0xFFFFFFu, 0x0000FFu);
  // A window shown again (exposed) gets its picture whatever changed.
  pushWindowEvent(SDL_WINDOWEVENT_EXPOSED);
  // The exposure takes effect only when its event is polled.
  drainEvents();
  EXPECT_EQ(backend->presentCount(), before + 2);
  installBackend(nullptr);
}

TEST_F(SdlScreen, WindowIsHighDpiAware) {
  // SDL takes this flag only when the window is created, so it cannot be added later.
  EXPECT_NE(SDL_GetWindowFlags(backend->window()) & SDL_WINDOW_ALLOW_HIGHDPI, 0u);
}

TEST_F(SdlScreen, RefreshRateIsTheCurrentModeOfTheWindowsDisplay) {
  SDL_DisplayMode mode;
  ASSERT_EQ(SDL_GetCurrentDisplayMode(SDL_GetWindowDisplayIndex(backend->window()), &mode), 0);
  // SDL reports a rate of 0 when the display does not tell one, and the fallback then sets the
  // interval too.
  const int expected = mode.refresh_rate > 0 ? mode.refresh_rate : SdlBackend::kFallbackRefreshHz;
  EXPECT_EQ(backend->refreshRate(), expected);
  EXPECT_DOUBLE_EQ(backend->presentInterval(), 1.0 / expected);
}

// In windows of odd sizes, under every column of one row and every row of one
// column: the move event and getMouse name the screen pixel the window shows
// there, and agree with each other over the bars.
TEST_F(SdlScreen, PointerNamesThePixelShownUnderIt) {
  struct Window {
    int32_t width, height;
    int32_t flags;
  };
  const Window windows[] = {{161, 121, 0}, {251, 185, 0}, {240, 180, 0},
                            {480, 270, 0}, {400, 300, kScreenIntegerScale}};
  for (const Window& w : windows) {
    backend->setScreenMode(kWidth, kHeight, 32, 1, w.flags, 0);
    ASSERT_NE(backend->screen().pixels, nullptr);
    if (!resizeWindow(*backend, w.width, w.height))
      GTEST_SKIP() << "this video driver does not resize windows";
    // The backend learns the new size from events, so they are handled before anything is drawn.
    // This also keeps old events out of the checks below.
    drainEvents();
    paintCoordinates(backend->screen().pixels, kWidth, kHeight);
    backend->setPresentInterval(0.0);
    backend->present(0, kHeight - 1);
    const std::vector<uint32_t> shown = windowPixels(*backend, w.width, w.height);
    auto check = [&](int32_t wx, int32_t wy) {
      // Warping queues a motion event, and draining the queue lets the backend take in the new
      // position before getMouse is asked.
      SDL_WarpMouseInWindow(backend->window(), wx, wy);
      const std::vector<InputEvent> events = drainEvents();
      int32_t mx = 0, my = 0;
      backend->getMouse(&mx, &my, nullptr, nullptr, nullptr);
      const std::string where = std::to_string(w.width) + "x" + std::to_string(w.height) +
                                " window at " + std::to_string(wx) + "," + std::to_string(wy);
      // Inside a lambda a failed ASSERT leaves only the lambda, so the loops still go on to the
      // next position.
      ASSERT_FALSE(events.empty()) << where;
      ASSERT_EQ(events.back().type, kMouseMove) << where;
      EXPECT_EQ(events.back().x, mx) << where;
      EXPECT_EQ(events.back().y, my) << where;
      const uint32_t pixel = shown[static_cast<size_t>(wy) * w.width + wx];
      const bool onScreen = mx >= 0 && mx < kWidth && my >= 0 && my < kHeight;
      if ((pixel & 0x800000u) == 0) {
        EXPECT_FALSE(onScreen) << where << ": a bar, yet the pointer is at " << mx << "," << my;
        EXPECT_EQ(pixel & 0xFFFFFFu, 0u) << where;
        return;
      }
      EXPECT_EQ(mx, static_cast<int32_t>((pixel >> 11) & 0xFFF)) << where;
      EXPECT_EQ(my, static_cast<int32_t>(pixel & 0x7FF)) << where;
    };
    // Every column is visited once while the factor 7 scatters the rows, so scaling errors in both
    // directions show without testing each pixel of the window. The second loop does the same for
    // every row.
    for (int32_t x = 0; x < w.width; ++x) check(x, (x * 7) % w.height);
    for (int32_t y = 0; y < w.height; ++y) check((y * 13) % w.width, y);
  }
}

TEST_F(SdlScreen, WholeMultiplesLeaveBarsAroundACentredScreen) {
  backend->setScreenMode(kWidth, kHeight, 32, 1, kScreenIntegerScale, 0);
  if (!resizeWindow(*backend, 400, 300)) GTEST_SKIP() << "this video driver does not resize";
  drainEvents();
  // The window is 2.5 times the 160x120 screen, and whole multiples round that down to 2. The
  // picture is 320x240, leaving (400 - 320) / 2 = 40 columns and (300 - 240) / 2 = 30 rows on each
  // side.
  EXPECT_EQ(backend->placement().x, 40);
  EXPECT_EQ(backend->placement().y, 30);
  EXPECT_EQ(backend->placement().width, 320);
  EXPECT_EQ(backend->placement().height, 240);
  paintCoordinates(backend->screen().pixels, kWidth, kHeight);
  backend->setPresentInterval(0.0);
  backend->present(0, kHeight - 1);
  const std::vector<uint32_t> shown = windowPixels(*backend, 400, 300);
  for (int32_t y = 0; y < 300; ++y)
    for (int32_t x = 0; x < 400; ++x) {
      const bool inside = x >= 40 && x < 360 && y >= 30 && y < 270;
      // Undoes the placement: the bar is subtracted and the doubling halved. Window pixel 41,33
      // shows screen pixel 0,1, whose colour is 0x800001.
      const uint32_t want =
          inside ? (0x800000u | (((x - 40) / 2) << 11) | ((y - 30) / 2)) : 0u;
      ASSERT_EQ(shown[static_cast<size_t>(y) * 400 + x] & 0xFFFFFFu, want) << x << "," << y;
    }
}

}  // namespace
}  // namespace brindle
