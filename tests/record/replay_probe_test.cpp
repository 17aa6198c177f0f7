// Record and replay a small headless game that asks the platform everything
// a game can ask (display modes, the pointer, the clock, events, the random
// seed and numbers), each phase in a process of its own: the replay passes
// frame for frame; a changed event, a changed random number, a lost Escape
// and an early quit are each reported at the frame where they happen, with
// what the recording held and what the game did, and the game stops there.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/engine.h"
#include "engine/image/draw.h"
#include "engine/image/image.h"
#include "platform/headless/headless_backend.h"
#include "platform/record/recording.h"
#include "tests/record/recording_edit.h"
#include "tools/replay/replay_run.h"

namespace brindle {
namespace {

using record_test::ChildResult;
using record_test::EditableRecording;
using record_test::TemporaryFolder;

constexpr int32_t kEscape = 1;
constexpr int32_t kKeyR = 19;  // draws two random numbers and moves the block
constexpr int32_t kKeyT = 20;  // does nothing

// --- The probe game.
struct Probe {
  Image sky, block, marker;
  int32_t blockX = 10, blockY = 10, pointerX = 0, pointerY = 0;
} probe;

void probeDraw(Image& target, Rect&) {
  drawImageOnto(probe.sky, target, 0, 0, 0, 0, 0, 0, kDrawCopy);
  drawImageOnto(probe.block, target, probe.blockX, probe.blockY, 0, 0, 0, 0, kDrawCopy);
  drawImageOnto(probe.marker, target, probe.pointerX, probe.pointerY, 0, 0, 0, 0, kDrawCopy);
}

void probeUpdate(float, int32_t type, InputEvent& event) {
  Rect all{};
  if (type == kKeyPress && event.scancode == kEscape) engineQuit(kFalse);
  if (type == kKeyPress && event.scancode == kKeyR) {
    probe.blockX = static_cast<int32_t>(randomNumber(1) * 300);
    probe.blockY = static_cast<int32_t>(randomNumber(1) * 200);
    queueRedraw(all);
  }
  int32_t x = 0, y = 0;
  getMouse(&x, &y, nullptr, nullptr, nullptr);
  if (x != probe.pointerX || y != probe.pointerY) {
    probe.pointerX = x;
    probe.pointerY = y;
    queueRedraw(all);
  }
}

void probeStart() {
  DisplayModeList modes = listDisplayModes();
  std::free(modes.items);
  createImage(probe.sky, 320, 240, 0xFF204060u, 32);
  createImage(probe.block, 20, 20, 0xFFE0C000u, 32);
  createImage(probe.marker, 4, 4, 0xFFFFFFFFu, 32);
  const int32_t scene = newScene();
  add(engine().scenes[scene].onDraw, probeDraw);
  add(engine().scenes[scene].onUpdate, probeUpdate);
  Rect all{};
  queueRedraw(all);
  switchScene(scene);
}

int probeMain() {
  add(engine().onStart, probeStart);
  setWindowTitle("probe");
  engineStart(320, 240, kFalse, 0);
  return 1;
}

// The session: R at frame 3, the pointer moves at 5, R again at 8, a key
// that does nothing at 9, Escape at 12.
int32_t sleeps = 0;
void playSession(HeadlessBackend& backend, void*) {
  sleeps += 1;
  if (sleeps == 2 || sleeps == 7) backend.queueEvent(kKeyPress, kKeyR);
  if (sleeps == 4) {
    backend.pointerX = 100;
    backend.pointerY = 50;
  }
  if (sleeps == 8) backend.queueEvent(kKeyPress, kKeyT);
  if (sleeps == 11) backend.queueEvent(kKeyPress, kEscape);
}

int recordSession(const std::string& file) {
  HeadlessBackend backend;
  backend.clock = 100.0;
  backend.clockStepPerRead = 0.0007;
  backend.modes = {(1024 << 16) | 768, (800 << 16) | 600};
  backend.onSleep = playSession;
  ScopedBackend scoped(backend);
  if (!startRecording(file.c_str())) return 10;
  probeMain();
  if (!stopRecording()) return 11;
  return sleeps == 12 ? 0 : 12;
}

// Replays `file` with the probe; prints the report and the frames played.
int replaySession(const std::string& file) {
  RecordingReader reader;
  if (!openRecordingFile(reader, file.c_str())) return 20;
  ReplayRun run;
  run.game = probeMain;
  const Truth passed = replayGame(reader, run);
  std::fprintf(stderr, "%s\n", run.report.c_str());
  return passed ? 0 : 1;
}

class ProbeReplay : public ::testing::Test {
 protected:
  void SetUp() override {
    file_ = folder_.file("probe.rec");
    const ChildResult recorded = record_test::runInChild([this] { return recordSession(file_); });
    ASSERT_EQ(recorded.status, 0) << recorded.output;
    ASSERT_TRUE(record_test::loadEditable(file_, recording_));
  }
  ChildResult replay(const EditableRecording& recording) {
    const std::string edited = folder_.file("edited.rec");
    EXPECT_TRUE(record_test::saveEditable(edited, recording));
    return record_test::runInChild([&] { return replaySession(edited); });
  }
  int64_t keyPress(int32_t scancode, size_t from = 0) const {
    return record_test::findRecord(
        recording_,
        [&](const Record& r) {
          return r.kind == RecordKind::kPoll && r.words[1] == kKeyPress && r.words[2] == scancode;
        },
        from);
  }

  TemporaryFolder folder_;
  std::string file_;
  EditableRecording recording_;
};

TEST_F(ProbeReplay, TheRecordingHoldsEveryKindOfAnswer) {
  bool seen[10] = {};
  for (const Record& r : recording_.records) seen[static_cast<int>(r.kind)] = true;
  for (RecordKind kind : {RecordKind::kTimer, RecordKind::kPoll, RecordKind::kMouse,
                          RecordKind::kSeed, RecordKind::kRandom, RecordKind::kScreenMode,
                          RecordKind::kNextMode, RecordKind::kFrame})
    EXPECT_TRUE(seen[static_cast<int>(kind)]) << "no record of kind " << int(kind);
  EXPECT_EQ(recording_.header.screenWidth, 320);
  EXPECT_EQ(recording_.header.screenHeight, 240);
}

TEST_F(ProbeReplay, PlaysBackFrameForFrame) {
  const ChildResult replayed = replay(recording_);
  EXPECT_EQ(replayed.status, 0) << replayed.output;
  EXPECT_NE(replayed.output.find("pass: 12 frames replayed"), std::string::npos)
      << replayed.output;
}

TEST_F(ProbeReplay, ADifferentKeyIsReportedWhereTheGameStopsAskingForRandomNumbers) {
  const int64_t second = keyPress(kKeyR, static_cast<size_t>(keyPress(kKeyR) + 1));
  ASSERT_GE(second, 0);
  EditableRecording edited = recording_;
  edited.records[second].words[2] = kKeyT;
  const uint32_t frame = record_test::frameOfRecord(edited, second);
  const ChildResult replayed = replay(edited);
  EXPECT_EQ(replayed.status, 1);
  EXPECT_NE(replayed.output.find("diverged at frame " + std::to_string(frame) +
                                 ": the recording has randomNumber(1) giving "),
            std::string::npos)
      << replayed.output;
  // The game goes on to read the pointer instead.
  EXPECT_NE(replayed.output.find("next, the game called getMouse (outputs 3)"), std::string::npos)
      << replayed.output;
}

TEST_F(ProbeReplay, AChangedRandomNumberIsReported) {
  const int64_t random = record_test::findRecord(
      recording_, [](const Record& r) { return r.kind == RecordKind::kRandom; });
  ASSERT_GE(random, 0);
  EditableRecording edited = recording_;
  edited.records[random].real = 0.5;
  const ChildResult replayed = replay(edited);
  EXPECT_EQ(replayed.status, 1);
  EXPECT_NE(replayed.output.find(
                "diverged at frame " +
                std::to_string(record_test::frameOfRecord(edited, random)) +
                ": the recording has randomNumber(1) giving 0.5 next, the game drew "
                "randomNumber(1) giving "),
            std::string::npos)
      << replayed.output;
}

TEST_F(ProbeReplay, AGameThatRunsPastTheRecordingIsStoppedThere) {
  // Without its Escape the game goes on into a 13th frame the recording
  // does not have; it is stopped at that frame's end.
  const int64_t escape = keyPress(kEscape);
  ASSERT_GE(escape, 0);
  EditableRecording edited = recording_;
  edited.records[escape].words[2] = kKeyT;
  const ChildResult replayed = replay(edited);
  EXPECT_EQ(replayed.status, 1);
  EXPECT_NE(replayed.output.find(
                "diverged at frame 13: the recording has its end next, the game called "
                "timerSeconds"),
            std::string::npos)
      << replayed.output;
}

TEST_F(ProbeReplay, AGameThatEndsBeforeTheRecordingIsReported) {
  // Escape instead of the key that does nothing: that frame still matches,
  // then the game is over while the recording goes on.
  const int64_t idle = keyPress(kKeyT);
  ASSERT_GE(idle, 0);
  EditableRecording edited = recording_;
  edited.records[idle].words[2] = kEscape;
  const uint32_t frame = record_test::frameOfRecord(edited, idle);
  const ChildResult replayed = replay(edited);
  EXPECT_EQ(replayed.status, 1);
  EXPECT_NE(replayed.output.find("diverged at frame " + std::to_string(frame + 1) +
                                 ": the recording has timerSeconds giving "),
            std::string::npos)
      << replayed.output;
  EXPECT_NE(replayed.output.find("next, the game ended"), std::string::npos) << replayed.output;
}

TEST_F(ProbeReplay, ADifferentScreenRequestIsReportedBeforeTheFirstFrame) {
  EditableRecording edited = recording_;
  ASSERT_EQ(edited.records[0].kind, RecordKind::kScreenMode);
  edited.records[0].words[0] = edited.records[0].words[7] = 640;
  const ChildResult replayed = replay(edited);
  EXPECT_EQ(replayed.status, 1);
  EXPECT_NE(replayed.output.find("diverged at frame 1: the recording has setScreenMode(640, "
                                 "240, 32, 1, 0, 0) giving a 640x240 screen next, the game "
                                 "called setScreenMode(320, 240, 32, 1, 0, 0)"),
            std::string::npos)
      << replayed.output;
}

}  // namespace
}  // namespace brindle
