// The recording backend in front of the headless one: every call reaches the
// inner backend with its arguments, every answer comes back unchanged and is
// recorded in order, a frame's end records the screen's hash, the inner
// backend sees the engine's screen lock; pad and audio calls are forwarded
// and answered the same, a pad name too long is cut the same for the game as
// for the recording, the output's pulls reach the engine and are counted;
// and starting and stopping refuse what they cannot do.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "platform/headless/headless_backend.h"
#include "platform/pads.h"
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

// A backend that reads each presented frame on a thread of its own, as the
// SDL one does in a window: asking for the screen or locking it waits until
// that read is over (here a fixed 20 ms).
class ReadingBackend : public HeadlessBackend {
 public:
  int32_t lockWaits = 0;
  void present(int32_t firstRow, int32_t lastRow) override {
    HeadlessBackend::present(firstRow, lastRow);
    reading_ = true;
  }
  ScreenSurface screen() override {
    waitForRead();
    return HeadlessBackend::screen();
  }
  void screenLocking() override {
    lockWaits += 1;
    waitForRead();
  }

 private:
  void waitForRead() {
    if (reading_) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    reading_ = false;
  }
  bool reading_ = false;
};

// The frame's hash is taken beside the backend's own read, not after it: the
// sleep that ends the frame does not wait for that read, the next lock does.
TEST(RecordingBackend, TheFramesEndDoesNotWaitForTheBackendsOwnRead) {
  TemporaryFolder folder;
  const std::string file = folder.file("reading.rec");
  ReadingBackend inner;
  ScopedBackend scoped(inner);
  ASSERT_TRUE(startRecording(file.c_str()));
  setScreenMode(96, 40, 32, 1, 0, 0);
  std::chrono::steady_clock::duration inSleep{};
  for (int frame = 0; frame < 10; ++frame) {
    lockScreen();
    screenAddress()[frame] = 0xFF000000u + frame;
    unlockScreen();
    const auto start = std::chrono::steady_clock::now();
    sleepMs(0, 1);
    inSleep += std::chrono::steady_clock::now() - start;
  }
  ASSERT_TRUE(stopRecording());
  EXPECT_LT(inSleep, std::chrono::milliseconds(100));
  EXPECT_GE(inner.lockWaits, 10);
}

// The engine's side of an audio output: counts frames and writes a ramp.
struct PullCounter {
  int64_t frames = 0;
  static void pull(void* self, float* samples, int32_t frames) {
    PullCounter& counter = *static_cast<PullCounter*>(self);
    for (int32_t i = 0; i < frames * 2; ++i) samples[i] = static_cast<float>(counter.frames + i / 2);
    counter.frames += frames;
  }
};

TEST(RecordingBackend, ForwardsPadAndAudioCallsAndRecordsTheirAnswers) {
  TemporaryFolder folder;
  const std::string file = folder.file("pads.rec");
  const std::string mappings = folder.file("mappings.txt");
  std::FILE* text = std::fopen(mappings.c_str(), "wb");
  ASSERT_NE(text, nullptr);
  std::fputs("# none\n", text);
  std::fclose(text);
  // 254 ASCII bytes, then a two-byte character across the limit.
  const std::string longName = std::string(254, 'p') + "\xC3\xA9" + "tail";
  HeadlessBackend inner;
  inner.padNames = {"Pad One", "", longName};
  ScopedBackend scoped(inner);

  ASSERT_TRUE(startRecording(file.c_str()));
  EXPECT_TRUE(addPadMappings(mappings.c_str()));
  EXPECT_FALSE(addPadMappings(folder.file("none.txt").c_str()));
  EXPECT_EQ(padCount(), 2);
  EXPECT_STREQ(padName(0), "Pad One");
  EXPECT_EQ(padName(1), nullptr);
  const char* cut = padName(2);
  ASSERT_NE(cut, nullptr);
  EXPECT_EQ(std::string(cut), std::string(254, 'p'));
  EXPECT_EQ(padName(2), cut);  // the same name, kept where it was
  EXPECT_TRUE(padRumble(0, 100, 200, 300));
  EXPECT_FALSE(padRumble(1, 100, 200, 300));

  PullCounter counter;
  EXPECT_TRUE(openAudio(kAudioRate, kAudioChannels, &PullCounter::pull, &counter));
  EXPECT_EQ(inner.audioRate, kAudioRate);
  EXPECT_TRUE(audioIsOpen());
  const std::vector<float> first = inner.pullAudio(300);
  EXPECT_EQ(first[2 * 299], 299.0f);  // the engine's samples, through the recorder
  inner.pullAudio(212);
  EXPECT_TRUE(audioIsOpen());
  closeAudio();
  EXPECT_FALSE(inner.audioIsOpen());
  EXPECT_FALSE(audioIsOpen());
  inner.audioAvailable = false;
  EXPECT_FALSE(openAudio(22050, 1, &PullCounter::pull, &counter));
  inner.audioAvailable = true;
  EXPECT_TRUE(openAudio(kAudioRate, kAudioChannels, &PullCounter::pull, &counter));
  EXPECT_TRUE(stopRecording());
  // Uninstalling the recorder closed the output: nothing calls it back now.
  EXPECT_FALSE(inner.audioIsOpen());
  EXPECT_EQ(counter.frames, 512);
  ASSERT_EQ(inner.rumbles.size(), 1u);
  EXPECT_EQ(inner.rumbles[0].milliseconds, 300);

  EditableRecording recording;
  ASSERT_TRUE(record_test::loadEditable(file, recording));
  std::vector<std::string> seen;
  for (const Record& r : recording.records) {
    const int32_t* w = r.words;
    switch (r.kind) {
      case RecordKind::kPadMappings: seen.push_back("mappings " + std::to_string(w[0])); break;
      case RecordKind::kPadCount: seen.push_back("count " + std::to_string(w[0])); break;
      case RecordKind::kPadName:
        seen.push_back("name " + std::to_string(w[0]) + " " + std::to_string(w[1]) + " " +
                       std::string(r.text, static_cast<size_t>(w[2])));
        break;
      case RecordKind::kPadRumble:
        seen.push_back("rumble " + std::to_string(w[0]) + " " + std::to_string(w[4]));
        break;
      case RecordKind::kAudioOpen:
        seen.push_back("open " + std::to_string(w[0]) + " " + std::to_string(w[1]) + " " +
                       std::to_string(w[2]));
        break;
      case RecordKind::kAudioIsOpen:
        seen.push_back("is open " + std::to_string(w[0]) + " " + std::to_string(r.hash));
        break;
      default: seen.push_back("other"); break;
    }
  }
  const std::string cutName = std::string(254, 'p');
  const std::vector<std::string> expected = {
      "mappings -1", "mappings 0", "count 2", "name 0 -1 Pad One", "name 1 0 ",
      "name 2 -1 " + cutName, "name 2 -1 " + cutName, "rumble 0 -1", "rumble 1 0",
      "open 48000 2 -1", "is open -1 0", "is open -1 512", "is open 0 0", "open 22050 1 0",
      "open 48000 2 -1"};
  EXPECT_EQ(seen, expected);
}

TEST(RecordingBackend, CountsFramesPulledOnTheOutputsOwnThread) {
  // A device's thread pulls while the game asks audioIsOpen (and other
  // things): every count recorded is one the thread had reached, in order.
  TemporaryFolder folder;
  const std::string file = folder.file("thread.rec");
  HeadlessBackend inner;
  ScopedBackend scoped(inner);
  ASSERT_TRUE(startRecording(file.c_str()));
  PullCounter counter;
  ASSERT_TRUE(openAudio(kAudioRate, kAudioChannels, &PullCounter::pull, &counter));
  std::atomic<bool> running{true};
  std::atomic<int32_t> blocks{0};
  std::thread device([&] {
    float block[2 * 64];
    while (running.load(std::memory_order_relaxed)) {
      inner.pullAudio(block, 64);
      blocks.fetch_add(1, std::memory_order_relaxed);
    }
  });
  uint64_t asked = 0;
  for (; asked < 2000 || blocks.load(std::memory_order_relaxed) < 100; ++asked) {
    EXPECT_TRUE(audioIsOpen());
    padCount();
  }
  running.store(false);
  device.join();
  EXPECT_TRUE(audioIsOpen());
  closeAudio();
  ASSERT_TRUE(stopRecording());

  EditableRecording recording;
  ASSERT_TRUE(record_test::loadEditable(file, recording));  // the reader's checks hold
  uint64_t last = 0, counts = 0;
  for (const Record& r : recording.records) {
    if (r.kind != RecordKind::kAudioIsOpen) continue;
    EXPECT_GE(r.hash, last);
    last = r.hash;
    counts += 1;
  }
  EXPECT_EQ(counts, asked + 1);
  // The last count was read after the thread stopped: every frame pulled.
  EXPECT_EQ(last, static_cast<uint64_t>(counter.frames));
  EXPECT_GE(last, 100u * 64u);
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
