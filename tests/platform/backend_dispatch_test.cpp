// The platform functions with no backend installed, and the screen lock with
// its changed-row bookkeeping shared by every backend.
#include <gtest/gtest.h>

#include <string>

#include "platform/backend.h"
#include "platform/headless/headless_backend.h"

namespace brindle {
namespace {

// Calls the free platform functions with no backend, then with a headless one installed for a
// scope, and checks what they return or record. ScopedBackend installs its backend when built and
// leaves none behind at the end of its scope, which the first test depends on, since it asserts
// that nothing is installed. The last two tests mark rows between lockScreen and unlockScreen and
// read the result from the presentations list, whose entries hold an inclusive first and last row.
TEST(BackendDispatch, WithoutBackendThereIsNoScreenAndNoEvent) {
  ASSERT_EQ(installedBackend(), nullptr);
  setWindowTitle("nobody sees this");
  setScreenMode(640, 480, 32, 1, 0, 0);
  EXPECT_EQ(screenAddress(), nullptr);
  lockScreen();
  unlockScreen(-1, -1);

  // Distinct values, so that a failed poll writing to a field below would show.
  InputEvent event{7, {11}, {12}, 13, 14};
  EXPECT_EQ(pollEvent(event), kFalse);
  EXPECT_EQ(event.type, 7);
  EXPECT_EQ(event.x, 11);
  EXPECT_EQ(event.y, 12);
  EXPECT_EQ(event.dx, 13);
  EXPECT_EQ(event.dy, 14);

  int32_t x = -1, y = -1, wheel = -1, buttons = -1, clip = -1;
  getMouse(&x, &y, &wheel, &buttons, &clip);
  // The OR is zero only if all five are, and each began at -1, so every output must have been
  // written.
  EXPECT_EQ(x | y | wheel | buttons | clip, 0);
  getMouse(nullptr, nullptr, nullptr, nullptr, nullptr);
  setMouse(1, 2, 0, -1);
  EXPECT_EQ(nextScreenMode(32), 0);
  EXPECT_EQ(nextScreenMode(0), 0);

  const double before = timerSeconds();
  sleepMs(2, 1);
  sleepMs(0, 1);
  sleepMs(-5, 1);
  // Only the 2 ms sleep has to take time; the bound of 1.5 ms leaves some slack for the clock.
  EXPECT_GE(timerSeconds() - before, 0.0015);
}

TEST(BackendDispatch, InstalledBackendReceivesTheCalls) {
  HeadlessBackend backend;
  {
    ScopedBackend scoped(backend);
    EXPECT_EQ(installedBackend(), &backend);
    setScreenMode(64, 48, 32, 1, 0, 0);
    EXPECT_EQ(screenAddress(), backend.pixels.data());
  }
  EXPECT_EQ(installedBackend(), nullptr);
  EXPECT_EQ(screenAddress(), nullptr);
}

TEST(BackendDispatch, UnlockPresentsTheLinesItNamesAndTheRowsMarked) {
  HeadlessBackend backend;
  ScopedBackend scoped(backend);
  setScreenMode(64, 48, 32, 1, 0, 0);
  struct Case {
    int32_t firstLine, lastLine;  // the unlock's
    int32_t markedFirst, markedLast;  // marked before it (-1: none)
    int32_t presentedFirst, presentedLast;  // -1: nothing presented
  };
  const Case cases[] = {
      {-1, -1, -1, -1, 0, 47},      // every line, marked or not
      {-1, -1, 10, 20, 0, 47},
      {5, 9, -1, -1, 5, 9},         // pixels written through screenAddress()
      {5, 9, 20, 30, 5, 30},        // those lines and the marked rows
      {30, 40, 2, 3, 2, 40},
      {40, 1000, -1, -1, 40, 47},   // cut at the bottom
      {-1, 3, -1, -1, 0, 3},        // a negative first is the top
      {44, -1, -1, -1, 44, 47},     // a negative last is the bottom
      {9, 5, -1, -1, -1, -1},       // no lines named, none marked
      {9, 5, 7, 7, 7, 7},
      {48, 60, -1, -1, -1, -1},     // below the screen
  };
  for (const Case& c : cases) {
    backend.presentations.clear();
    lockScreen();
    EXPECT_TRUE(backend.screenLocked());
    if (c.markedFirst >= 0) backend.markRowsChanged(c.markedFirst, c.markedLast);
    unlockScreen(c.firstLine, c.lastLine);
    EXPECT_FALSE(backend.screenLocked());
    const std::string which = std::to_string(c.firstLine) + ".." + std::to_string(c.lastLine);
    if (c.presentedFirst < 0) {
      EXPECT_TRUE(backend.presentations.empty()) << which;
      continue;
    }
    // Must stop the test on failure, as the next lines index the first entry.
    ASSERT_EQ(backend.presentations.size(), 1u) << which;
    EXPECT_EQ(backend.presentations[0].firstRow, c.presentedFirst) << which;
    EXPECT_EQ(backend.presentations[0].lastRow, c.presentedLast) << which;
  }
}

TEST(BackendDispatch, MarkedRowsAreForgottenOnceShown) {
  HeadlessBackend backend;
  ScopedBackend scoped(backend);
  setScreenMode(64, 48, 32, 1, 0, 0);
  lockScreen();
  backend.markRowsChanged(10, 20);
  backend.markRowsChanged(5, 7);
  unlockScreen(30, 30);
  ASSERT_EQ(backend.presentations.size(), 1u);
  EXPECT_EQ(backend.presentations[0].firstRow, 5);
  EXPECT_EQ(backend.presentations[0].lastRow, 30);
  lockScreen();
  // Had the earlier marks survived, this span would start at 5 instead of 40.
  unlockScreen(40, 41);
  ASSERT_EQ(backend.presentations.size(), 2u);
  EXPECT_EQ(backend.presentations[1].firstRow, 40);
  EXPECT_EQ(backend.presentations[1].lastRow, 41);
}

}  // namespace
}  // namespace brindle
