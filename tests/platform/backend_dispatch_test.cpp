// The platform functions with no backend installed, and the screen lock with
// its changed-row bookkeeping shared by every backend.
#include <gtest/gtest.h>

#include "platform/backend.h"
#include "platform/headless/headless_backend.h"

namespace brindle {
namespace {

// Calls the free platform functions first with nothing installed, where they must return neutral
// results, and then through a HeadlessBackend that records what reaches it. A ScopedBackend
// installs its backend for its own lifetime, so the backend has to outlive it. The last test
// follows rows from markRowsChanged to the range that unlockScreen presents. This first test needs
// every earlier ScopedBackend to be gone, which its opening assertion checks.
TEST(BackendDispatch, WithoutBackendThereIsNoScreenAndNoEvent) {
  ASSERT_EQ(installedBackend(), nullptr);
  setWindowTitle("nobody sees this");
  setScreenMode(640, 480, 32, 1, 0, 0);
  EXPECT_EQ(screenAddress(), nullptr);
  lockScreen();
  unlockScreen(-1, -1);

  // Distinct values in all fields show that a failed poll leaves the record untouched.
  InputEvent event{7, {11}, {12}, 13, 14};
  EXPECT_EQ(pollEvent(event), kFalse);
  EXPECT_EQ(event.type, 7);
  EXPECT_EQ(event.x, 11);
  EXPECT_EQ(event.y, 12);
  EXPECT_EQ(event.dx, 13);
  EXPECT_EQ(event.dy, 14);

  // Starting from -1 proves that zeros are written; the OR is 0 only if all five are.
  int32_t x = -1, y = -1, wheel = -1, buttons = -1, clip = -1;
  getMouse(&x, &y, &wheel, &buttons, &clip);
  EXPECT_EQ(x | y | wheel | buttons | clip, 0);
  getMouse(nullptr, nullptr, nullptr, nullptr, nullptr);
  setMouse(1, 2, 0, -1);
  EXPECT_EQ(nextScreenMode(32), 0);
  EXPECT_EQ(nextScreenMode(0), 0);

  const double before = timerSeconds();
  sleepMs(2, 1);
  sleepMs(0, 1);
  sleepMs(-5, 1);
  // Only the 2 ms sleep counts, with some slack for the timer.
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

// Marks merge into one inclusive range: 10-20, 5-7 and 12-30 become 5-30, including the unmarked
// rows 8 and 9. Presenting clears it.
TEST(BackendDispatch, UnlockPresentsOnlyTheRowsMarkedSinceTheLastUnlock) {
  HeadlessBackend backend;
  ScopedBackend scoped(backend);
  setScreenMode(64, 48, 32, 1, 0, 0);

  lockScreen();
  EXPECT_TRUE(backend.screenLocked());
  backend.markRowsChanged(10, 20);
  backend.markRowsChanged(5, 7);
  backend.markRowsChanged(12, 30);
  unlockScreen(-1, -1);
  EXPECT_FALSE(backend.screenLocked());
  ASSERT_EQ(backend.presentations.size(), 1u);
  EXPECT_EQ(backend.presentations[0].firstRow, 5);
  EXPECT_EQ(backend.presentations[0].lastRow, 30);

  // Nothing changed since: nothing to present.
  lockScreen();
  unlockScreen(-1, -1);
  EXPECT_EQ(backend.presentations.size(), 1u);

  backend.markRowsChanged(47, 47);
  unlockScreen(-1, -1);
  ASSERT_EQ(backend.presentations.size(), 2u);
  EXPECT_EQ(backend.presentations[1].firstRow, 47);
  EXPECT_EQ(backend.presentations[1].lastRow, 47);
}

}  // namespace
}  // namespace brindle
