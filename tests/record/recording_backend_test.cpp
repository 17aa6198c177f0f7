// The recording backend in front of the headless one: every call reaches the
// inner backend with its arguments, every answer comes back unchanged and is
// recorded in order, a frame's end records the screen's hash, the inner
// backend sees the engine's screen lock; and starting and stopping refuse
// what they cannot do.
#include <gtest/gtest.h>

#include <string>

#include "platform/headless/headless_backend.h"
#include "platform/record/recording.h"
#include "platform/record/screen_hash.h"
#include "tests/record/recording_edit.h"

namespace brindle {
namespace {

using record_test::EditableRecording;
using record_test::TemporaryFolder;

// Notes whether the screen looked locked to the inner backend at each poll.
class LockWatchingBackend : public HeadlessBackend {
 public:
  std::vector<bool> lockedAtPoll;
  Truth pollEvent(InputEvent& event) override {
    lockedAtPoll.push_back(screenLocked());
    return HeadlessBackend::pollEvent(event);
  }
};

TEST(RecordingBackend, ForwardsEveryCallAndRecordsEveryAnswerInOrder) {
  TemporaryFolder folder;
  const std::string file = folder.file("calls.rec");
  LockWatchingBackend inner;
  inner.clock = 5.0;
  inner.clockStepPerRead = 0.25;
  inner.modes = {(800 << 16) | 600, (640 << 16) | 480};
  inner.pointerX = 11;
  inner.pointerY = 22;
  inner.pointerButtons = kButtonLeft;
  inner.queueEvent(kMouseMove, 30, 40, 2, 3);
  ScopedBackend scoped(inner);

  ASSERT_TRUE(startRecording(file.c_str()));
  EXPECT_TRUE(recordingActive());
  EXPECT_NE(installedBackend(), &inner);
  setWindowTitle("recorded");
  setScreenMode(64, 32, 32, 1, 4, 0);
  EXPECT_EQ(nextScreenMode(32), (640 << 16) | 480);
  EXPECT_EQ(nextScreenMode(0), (800 << 16) | 600);
  EXPECT_EQ(timerSeconds(), 5.0);
  EXPECT_EQ(timerSeconds(), 5.25);
  int32_t x = 0, y = 0, buttons = 0;
  getMouse(&x, &y, nullptr, &buttons, nullptr);
  EXPECT_EQ(x, 11);
  EXPECT_EQ(y, 22);
  EXPECT_EQ(buttons, kButtonLeft);
  setMouse(1, 2, 0, -1);
  seedRandom(3.5);
  const double drawn = randomNumber(1);
  lockScreen();
  InputEvent event{};
  EXPECT_TRUE(pollEvent(event));
  EXPECT_EQ(event.type, kMouseMove);
  EXPECT_EQ(event.x, 30);
  EXPECT_FALSE(pollEvent(event));
  screenAddress()[64 * 5 + 7] = 0xFF00FF00u;
  installedBackend()->markRowsChanged(5, 5);
  unlockScreen(5, 5);
  sleepMs(1, 1);  // unlocked: the frame's end
  lockScreen();
  sleepMs(2, 1);  // locked: a game's own sleep, no frame
  unlockScreen();
  const uint64_t screenHash = hashScreen(inner.pixels.data(), 64, 32, 64 * 4);
  EXPECT_TRUE(stopRecording());
  EXPECT_FALSE(recordingActive());
  EXPECT_EQ(installedBackend(), &inner);

  // The inner backend saw every call.
  EXPECT_EQ(inner.title, "recorded");
  ASSERT_EQ(inner.screenModeCalls.size(), 1u);
  EXPECT_EQ(inner.screenModeCalls[0].flags, 4);
  ASSERT_EQ(inner.setMouseCalls.size(), 1u);
  EXPECT_EQ(inner.setMouseCalls[0].x, 1);
  EXPECT_EQ(inner.sleepCalls, 2);
  ASSERT_FALSE(inner.presentations.empty());
  EXPECT_EQ(inner.presentations[0].firstRow, 5);
  EXPECT_EQ(inner.lockedAtPoll, (std::vector<bool>{true, true}));

  // And the recording holds every answer, in order.
  EditableRecording recording;
  ASSERT_TRUE(record_test::loadEditable(file, recording));
  std::vector<std::string> kinds;
  for (const Record& r : recording.records) kinds.push_back(std::to_string(int(r.kind)));
  const std::vector<std::string> expected = {"6", "7", "7", "1", "1", "3", "4", "5", "2", "2", "8"};
  EXPECT_EQ(kinds, expected);
  const auto& r = recording.records;
  EXPECT_EQ(r[0].words[6], kTrue);
  EXPECT_EQ(r[0].words[7], 64);
  EXPECT_EQ(r[2].words[1], (800 << 16) | 600);
  EXPECT_EQ(r[4].real, 5.25);
  EXPECT_EQ(r[5].words[0], 1 | 2 | 8);  // x, y and buttons asked for
  EXPECT_EQ(r[5].words[4], kButtonLeft);
  EXPECT_EQ(r[6].real, 3.5);
  EXPECT_EQ(r[7].real, drawn);
  EXPECT_EQ(r[8].words[1], kMouseMove);
  EXPECT_EQ(r[8].words[5], 3);
  EXPECT_EQ(r[9].words[0], kFalse);
  EXPECT_EQ(r[10].words[0], 1);
  EXPECT_EQ(r[10].hash, screenHash);
  EXPECT_EQ(recording.header.screenWidth, 64);
  EXPECT_EQ(recording.header.screenHeight, 32);

  // Random numbers after the stop are no longer recorded (nothing to crash on).
  randomNumber(1);
}

// Many frames in a row, each drawn right after the last one's sleep: the hash
// taken on the helper thread during the sleep is always that frame's, and
// (under ThreadSanitizer) the handover races with nothing.
TEST(RecordingBackend, EachFrameHashIsThatFramesScreen) {
  TemporaryFolder folder;
  const std::string file = folder.file("frames.rec");
  HeadlessBackend inner;
  ScopedBackend scoped(inner);
  ASSERT_TRUE(startRecording(file.c_str()));
  setScreenMode(96, 40, 32, 1, 0, 0);
  std::vector<uint64_t> hashes;
  for (uint32_t frame = 0; frame < 300; ++frame) {
    lockScreen();
    uint32_t* pixels = screenAddress();
    for (size_t i = 0; i < 96 * 40; ++i) pixels[i] = frame * 2654435761u + static_cast<uint32_t>(i);
    hashes.push_back(hashScreen(pixels, 96, 40, 96 * 4));
    unlockScreen();
    sleepMs(1, 1);
  }
  ASSERT_TRUE(stopRecording());
  EditableRecording recording;
  ASSERT_TRUE(record_test::loadEditable(file, recording));
  std::vector<uint64_t> recorded;
  for (const Record& r : recording.records)
    if (r.kind == RecordKind::kFrame) recorded.push_back(r.hash);
  EXPECT_EQ(recorded, hashes);
}

TEST(RecordingBackend, StartAndStopRefuseWhatTheyCannotDo) {
  TemporaryFolder folder;
  EXPECT_FALSE(stopRecording());
  ASSERT_EQ(installedBackend(), nullptr);
  EXPECT_FALSE(startRecording(folder.file("a.rec").c_str()));  // no backend

  HeadlessBackend inner;
  ScopedBackend scoped(inner);
  EXPECT_FALSE(startRecording(nullptr));
  EXPECT_FALSE(startRecording(folder.file("missing/a.rec").c_str()));
  EXPECT_EQ(installedBackend(), &inner);
  ASSERT_TRUE(startRecording(folder.file("a.rec").c_str()));
  Backend* recorder = installedBackend();
  EXPECT_FALSE(startRecording(folder.file("b.rec").c_str()));
  EXPECT_EQ(installedBackend(), recorder);
  EXPECT_TRUE(stopRecording());
  EXPECT_FALSE(stopRecording());

  // A recording whose writes fail says so when it stops.
  ASSERT_TRUE(startRecording("/dev/full"));
  for (int32_t i = 0; i < 20000; ++i) timerSeconds();
  EXPECT_FALSE(stopRecording());
  EXPECT_EQ(installedBackend(), &inner);
}

}  // namespace
}  // namespace brindle
