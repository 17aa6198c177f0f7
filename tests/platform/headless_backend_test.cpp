// The headless backend: its screen, queued events, controlled clock, pointer,
// mode list and the record of what the engine asked for.
#include "platform/headless/headless_backend.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "platform/last_error.h"
#include "platform/pads.h"

namespace brindle {
namespace {

// Installs a headless backend for each test, which then calls the platform functions as an engine
// would and checks the backend's public fields. Those fields work both ways: tests set the modes,
// clock, pointer and screen availability through them, and read back the recorded calls. The last
// test also touches real files, with a second thread to free a call that blocks on a FIFO.
class HeadlessBackendTest : public testing::Test {
 protected:
  HeadlessBackend backend;
  // Declared after the backend so that it is destroyed first, while the backend it refers to still
  // exists.
  ScopedBackend scoped{backend};
};

TEST_F(HeadlessBackendTest, ScreenModeIsRecordedAndGivesAScreenOfThatSize) {
  // A title is cut to 127 characters.
  setWindowTitle(std::string(200, 't').c_str());
  EXPECT_EQ(backend.title, std::string(127, 't'));
  setScreenMode(320, 200, 32, 1, 5, 0);
  ASSERT_EQ(backend.screenModeCalls.size(), 1u);
  const auto& call = backend.screenModeCalls[0];
  EXPECT_EQ(call.width, 320);
  EXPECT_EQ(call.height, 200);
  EXPECT_EQ(call.depth, 32);
  EXPECT_EQ(call.pages, 1);
  EXPECT_EQ(call.flags, 5);
  EXPECT_EQ(call.refresh, 0);
  ASSERT_NE(screenAddress(), nullptr);
  const ScreenSurface surface = backend.screen();
  EXPECT_EQ(surface.width, 320);
  EXPECT_EQ(surface.height, 200);
  EXPECT_EQ(surface.pitch, 320 * 4);
  // The last pixel, index 63999 of 64000. The address counts in 32-bit pixels, whereas the
  // surface's pitch counts in bytes, 1280 a row.
  screenAddress()[199 * 320 + 319] = 0xFF123456u;
  EXPECT_EQ(backend.pixel(319, 199), 0xFF123456u);
}

TEST_F(HeadlessBackendTest, ScreenModeFailsWhenUnavailableOrNot32Bit) {
  struct Case {
    int32_t width, height, depth;
    bool available;
  };
  for (const Case& c : {Case{320, 200, 16, true}, Case{0, 200, 32, true}, Case{320, -1, 32, true},
                        Case{320, 200, 32, false}}) {
    // A new backend for each case, so that neither a screen nor a recorded call carries over from
    // the one before.
    HeadlessBackend fresh;
    ScopedBackend inner(fresh);
    fresh.screenAvailable = c.available;
    setScreenMode(c.width, c.height, c.depth, 1, 0, 0);
    EXPECT_EQ(screenAddress(), nullptr) << c.width << "x" << c.height << "x" << c.depth;
    // A refused request is recorded too.
    EXPECT_EQ(fresh.screenModeCalls.size(), 1u);
  }
}

TEST_F(HeadlessBackendTest, EventsComeOutOldestFirst) {
  backend.queueEvent({kKeyPress, {1}, {27}, 0, 0});
  backend.queueEvent({kMouseMove, {10}, {20}, 3, -4});
  InputEvent event{};
  ASSERT_EQ(pollEvent(event), kTrue);
  EXPECT_EQ(event.type, kKeyPress);
  EXPECT_EQ(event.scancode, 1);
  ASSERT_EQ(pollEvent(event), kTrue);
  EXPECT_EQ(event.type, kMouseMove);
  EXPECT_EQ(event.dy, -4);
  EXPECT_EQ(pollEvent(event), kFalse);
  // Polling an empty queue leaves the caller's event as it was.
  EXPECT_EQ(event.type, kMouseMove);
}

TEST_F(HeadlessBackendTest, PointerIsSettableAndSetMouseIsRecorded) {
  backend.pointerWheel = 3;
  backend.pointerButtons = kButtonLeft | kButtonMiddle;
  setMouse(40, 50, 0, -1);
  setMouse(41, 51, 1, -1);
  ASSERT_EQ(backend.setMouseCalls.size(), 2u);
  EXPECT_EQ(backend.setMouseCalls[0].x, 40);
  EXPECT_EQ(backend.setMouseCalls[0].y, 50);
  EXPECT_EQ(backend.setMouseCalls[0].visible, 0);
  EXPECT_EQ(backend.setMouseCalls[0].clip, -1);
  EXPECT_TRUE(backend.pointerVisible);
  int32_t x, y, wheel, buttons, clip;
  // The position is that of the latest setMouse, while wheel and buttons keep the values set
  // directly on the backend.
  getMouse(&x, &y, &wheel, &buttons, &clip);
  EXPECT_EQ(x, 41);
  EXPECT_EQ(y, 51);
  EXPECT_EQ(wheel, 3);
  EXPECT_EQ(buttons, kButtonLeft | kButtonMiddle);
}

TEST_F(HeadlessBackendTest, ClockMovesOnlyBySleepsAndTheStepPerRead) {
  backend.clock = 10.0;
  EXPECT_EQ(timerSeconds(), 10.0);
  EXPECT_EQ(timerSeconds(), 10.0);
  sleepMs(250, 1);
  EXPECT_DOUBLE_EQ(timerSeconds(), 10.25);
  EXPECT_EQ(backend.sleepCalls, 1);
  backend.clockStepPerRead = 0.5;
  // The step is added after the value is taken: this read still gives 10.25 and leaves the clock
  // at 10.75 for the next.
  EXPECT_DOUBLE_EQ(timerSeconds(), 10.25);
  EXPECT_DOUBLE_EQ(timerSeconds(), 10.75);
}

TEST_F(HeadlessBackendTest, ModeListIsAscendingWithoutDuplicatesAndEndsInZero) {
  // A mode packs its width above the low 16 bits and its height into them, so plain integer order
  // sorts by width first, then height.
  const int32_t vga = 640 * 65536 + 480, svga = 800 * 65536 + 600, xga = 1024 * 65536 + 768;
  backend.modes = {xga, vga, svga, vga, xga};
  EXPECT_EQ(nextScreenMode(32), vga);
  EXPECT_EQ(nextScreenMode(0), svga);
  EXPECT_EQ(nextScreenMode(0), xga);
  EXPECT_EQ(nextScreenMode(0), 0);
  // The end of the list is lasting: asking again with 0 does not wrap round to the first mode.
  EXPECT_EQ(nextScreenMode(0), 0);
  EXPECT_EQ(nextScreenMode(32), vga);  // A depth starts the list again.
  EXPECT_EQ(nextScreenMode(16), 0);
}

// Pad mappings come from regular files only. A FIFO must be refused at once:
// should the open or a read wait on it, a writer turns up after a while and
// sends a byte, so the call ends late and says true.
TEST_F(HeadlessBackendTest, PadMappingsComeOnlyFromARegularFileWithBytes) {
  // The process id keeps test runs going on at the same time out of each other's folder.
  const std::string folder = testing::TempDir() + "headless_pads_" + std::to_string(getpid());
  ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
  const std::string text = folder + "/pads.txt", empty = folder + "/empty.txt";
  const std::string fifo = folder + "/pads.fifo";
  std::FILE* file = std::fopen(text.c_str(), "w");
  ASSERT_NE(file, nullptr);
  std::fputs("mapping\n", file);
  std::fclose(file);
  std::fclose(std::fopen(empty.c_str(), "w"));
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);

  std::atomic<bool> done{false};
  std::thread lateWriter([&] {
    // Three seconds is longer than the two each call is allowed, so a call stuck on the FIFO is
    // let go only after it has already missed its limit.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (!done && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // Opening for writing without blocking succeeds only while a reader waits.
    while (!done) {
      const int fd = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
      if (fd >= 0) {
        [[maybe_unused]] const ssize_t written = write(fd, "x", 1);
        close(fd);
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  });
  struct Case {
    std::string name;
    Truth want;
    const char* reason;
  };
  // A missing file, an empty one and a path that is no regular file each have their own message.
  // The folder, the device and the FIFO all exist, so they must give the third, not "file not
  // found".
  const Case cases[] = {{text, kTrue, ""},
                        {empty, kFalse, "no pad mappings in "},
                        {folder + "/missing.txt", kFalse, "pad mappings: file not found: "},
                        {folder, kFalse, "pad mappings: cannot read "},
                        {"/dev/zero", kFalse, "pad mappings: cannot read "},
                        {fifo, kFalse, "pad mappings: cannot read "}};
  // The checks in this loop are EXPECTs because an ASSERT would return with the thread still
  // joinable, and destroying such a thread terminates the whole process.
  for (const Case& c : cases) {
    // Cleared so that a message left by the previous case cannot pass for this one's.
    clearLastError();
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(addPadMappings(c.name.c_str()), c.want) << c.name;
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2)) << c.name;
    // Searching backwards from position 0 can match only at the very start, so this tests for a
    // prefix; the text after it is not compared.
    EXPECT_EQ(std::string(lastError()).rfind(c.reason, 0), 0u) << c.name << ": " << lastError();
  }
  EXPECT_EQ(addPadMappings(nullptr), kFalse);
  // Must come before the join: with no reader on the FIFO, the writer loops until this is set.
  done = true;
  lateWriter.join();
  // The files go first, since rmdir removes only an empty folder.
  for (const std::string& name : {text, empty, fifo}) unlink(name.c_str());
  rmdir(folder.c_str());
}

}  // namespace
}  // namespace brindle
