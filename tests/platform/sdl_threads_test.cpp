// The SDL backend with a worker thread that sleeps through the platform
// functions while the game's thread draws, presents and polls: only the
// thread that opened the screen presents or touches SDL's queue, and the
// worker's sleep is a plain sleep. Run under ThreadSanitizer in CI.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <thread>

#include "sdl_fixture.h"

namespace brindle {
namespace {

using SdlThreads = SdlFixture;

TEST_F(SdlThreads, AWorkerThatSleepsNeverPresentsNorPolls) {
  installBackend(backend.get());
  backend->setPresentInterval(0.0);
  backend->present(0, kHeight - 1);
  // Rows waiting for a presentation that is due.
  backend->setPresentInterval(1000.0);
  backend->screen().pixels[5 * kWidth] = 0xFF112233u;
  backend->present(3, 9);
  backend->setPresentInterval(0.0);
  const int64_t before = backend->presentCount();
  std::thread worker([&] {
    sleepMs(2, 1);
    InputEvent event{};
    EXPECT_EQ(pollEvent(event), kFalse);
  });
  worker.join();
  EXPECT_EQ(backend->presentCount(), before);
  EXPECT_EQ(backend->pendingFirstRow(), 3);
  EXPECT_EQ(backend->pendingLastRow(), 9);
  sleepMs(0, 1);  // The screen's own thread shows them.
  EXPECT_EQ(backend->presentCount(), before + 1);
  installBackend(nullptr);
}

TEST_F(SdlThreads, GameLoopAndASleepingWorkerRunSideBySide) {
  installBackend(backend.get());
  backend->setPresentInterval(0.0);
  std::atomic<bool> done{false};
  std::thread worker([&] {
    while (!done.load()) sleepMs(1, 1);
  });
  InputEvent event{};
  for (int frame = 0; frame < 100; ++frame) {
    lockScreen();
    screenAddress()[frame % kHeight * kWidth] = 0xFF000000u | frame;
    pollEvent(event);
    unlockScreen(-1, -1);
    sleepMs(1, 1);
  }
  done.store(true);
  worker.join();
  EXPECT_GE(backend->presentCount(), 100);
  installBackend(nullptr);
}

// Another thread reads the pointer while the screen's thread resizes the
// window, moves the pointer and turns the wheel: it gets what the screen's
// thread saw at its last poll, and ThreadSanitizer sees no race.
TEST_F(SdlThreads, AnotherThreadReadsThePointerTheScreensThreadLastSaw) {
  installBackend(backend.get());
  std::atomic<bool> done{false};
  std::atomic<int> reads{0};
  std::thread worker([&] {
    while (!done.load()) {
      int32_t x = 0, y = 0, wheel = 0, buttons = 0, clip = 0;
      getMouse(&x, &y, &wheel, &buttons, &clip);
      EXPECT_GE(wheel, 0);
      reads.fetch_add(1);
    }
  });
  InputEvent event{};
  for (int frame = 0; frame < 200; ++frame) {
    SDL_SetWindowSize(backend->window(), kWidth + frame % 7 * 20, kHeight + frame % 5 * 20);
    pushWindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED);
    SDL_WarpMouseInWindow(backend->window(), frame % kWidth, frame % kHeight);
    pushWheel(0, 1);
    while (pollEvent(event)) {
    }
  }
  while (reads.load() < 100) std::this_thread::yield();
  done.store(true);
  worker.join();

  int32_t mine[5] = {}, theirs[5] = {};
  getMouse(&mine[0], &mine[1], &mine[2], &mine[3], &mine[4]);
  std::thread reader([&] { getMouse(&theirs[0], &theirs[1], &theirs[2], &theirs[3], &theirs[4]); });
  reader.join();
  for (int i = 0; i < 5; ++i) EXPECT_EQ(theirs[i], mine[i]) << "output " << i;
  EXPECT_EQ(mine[2], 200);  // the wheel's position
  installBackend(nullptr);
}

// With an X display (the ctest entry runs this under Xvfb): the presenter
// thread shows the frames while the game's thread draws, polls and unlocks
// every line and a worker sleeps; presentations keep to the refresh rate.
TEST(SdlX11Presenter, PresentsBesideTheGameAndASleepingWorker) {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) GTEST_SKIP() << "no X display";
  unsetenv("SDL_VIDEODRIVER");  // the driver a user gets: x11 on this display
  SdlBackend backend;
  backend.setScreenMode(320, 240, 32, 1, 0, 0);
  ASSERT_NE(backend.screen().pixels, nullptr) << backend.failureReason();
  if (!backend.presenterThread()) GTEST_SKIP() << "no shared memory with this X server";
  installBackend(&backend);
  std::atomic<bool> done{false};
  std::thread worker([&] {
    while (!done.load()) sleepMs(1, 1);
  });
  InputEvent event{};
  const double start = timerSeconds();
  for (int frame = 0; frame < 300; ++frame) {
    lockScreen();
    for (int i = 0; i < 320; ++i) screenAddress()[frame % 240 * 320 + i] = 0xFF000000u | frame;
    pollEvent(event);
    if (frame == 100) SDL_SetWindowSize(backend.window(), 500, 300);  // placement changes
    unlockScreen(-1, -1);
    sleepMs(1, 1);
  }
  const double seconds = timerSeconds() - start;
  done.store(true);
  worker.join();
  installBackend(nullptr);
  EXPECT_GE(backend.presentCount(), 2);
  EXPECT_LE(backend.presentCount(), 2 + static_cast<int64_t>(seconds * backend.refreshRate()));
}

}  // namespace
}  // namespace brindle
