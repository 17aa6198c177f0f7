// The demo recorded on the headless backend while the ball is dragged and
// thrown, then replayed, each in a process of its own: every frame hash
// agrees; one recorded pointer move changed is reported as a screen
// divergence at exactly that move's frame, with the recorded hash, and the
// game stops there.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cinttypes>
#include <cstdio>
#include <string>

#include "demo/demo_game.h"
#include "platform/headless/headless_backend.h"
#include "platform/record/recording.h"
#include "tests/record/recording_edit.h"
#include "tools/replay/replay_run.h"

namespace brindle {
namespace {

using record_test::ChildResult;
using record_test::EditableRecording;
using record_test::TemporaryFolder;

// The ball rests on the floor by frame 1500 (1 ms frames); its body is under
// the pointer at 311, 446 (hit point: the pointer plus the cursor offset).
constexpr int32_t kGrabFrame = 1550;
constexpr int32_t kReleaseFrame = 1562;
constexpr int32_t kEscapeFrame = 1700;
// Events queued in a frame's sleep are polled in the next frame.
constexpr int32_t kLastFrame = kEscapeFrame + 1;

struct Session {
  int32_t sleeps = 0;
  int32_t pointerX = 0, pointerY = 0;
  bool grabbed = false, thrown = false;
  int32_t releaseX = 0, releaseY = 0;
};
Session session;

void moveTo(HeadlessBackend& backend, int32_t x, int32_t y) {
  backend.queueEvent(kMouseMove, x, y, x - session.pointerX, y - session.pointerY);
  session.pointerX = x;
  session.pointerY = y;
}

void dragAndThrow(HeadlessBackend& backend, void*) {
  const int32_t frame = ++session.sleeps;
  const Ball& ball = demoState().ball;
  if (frame == kGrabFrame) moveTo(backend, 311, 446);
  if (frame == kGrabFrame + 2) backend.queueEvent(kButtonPress, kButtonLeft);
  for (int32_t step = 1; step <= 4; ++step)
    if (frame == kGrabFrame + 2 + 2 * step) moveTo(backend, 311 - 25 * step, 446 - 50 * step);
  if (frame == kReleaseFrame - 1) session.grabbed = ball.dragging != kFalse;
  if (frame == kReleaseFrame) {
    backend.queueEvent(kButtonRelease, kButtonLeft);
    session.releaseX = ball.x;
    session.releaseY = ball.y;
  }
  if (frame == kEscapeFrame - 1)
    session.thrown = ball.x != session.releaseX || ball.y != session.releaseY;
  if (frame == kEscapeFrame) backend.queueEvent(kKeyPress, 1);
}

int recordDemo(const std::string& file) {
  if (chdir(BRINDLE_SOURCE_DIR "/demo") != 0) return 10;
  HeadlessBackend backend;
  backend.onSleep = dragAndThrow;
  ScopedBackend scoped(backend);
  if (!startRecording(file.c_str())) return 11;
  demoMain();
  if (!stopRecording()) return 12;
  if (!session.grabbed) return 13;
  if (!session.thrown) {
    std::fprintf(stderr, "released at %d, %d; now %d, %d\n", session.releaseX, session.releaseY,
                 demoState().ball.x, demoState().ball.y);
    return 14;
  }
  return session.sleeps == kLastFrame ? 0 : 15;
}

int replayDemo(const std::string& file) {
  if (chdir(BRINDLE_SOURCE_DIR "/demo") != 0) return 20;
  RecordingReader reader;
  if (!openRecordingFile(reader, file.c_str())) return 21;
  ReplayRun run;
  run.game = demoMain;
  uint32_t played = 0;
  run.saveFrame = [](const ScreenSurface&, uint32_t frame, void* context) {
    *static_cast<uint32_t*>(context) = frame;
    return kTrue;
  };
  run.saveFrameContext = &played;
  const Truth passed = replayGame(reader, run);
  std::fprintf(stderr, "%s\nlast frame played: %u\n", run.report.c_str(), played);
  return passed ? 0 : 1;
}

class DemoReplay : public ::testing::Test {
 protected:
  void SetUp() override {
    file_ = folder_.file("demo.rec");
    const ChildResult recorded = record_test::runInChild([this] { return recordDemo(file_); });
    ASSERT_EQ(recorded.status, 0) << "13: not grabbed, 14: not thrown\n" << recorded.output;
    ASSERT_TRUE(record_test::loadEditable(file_, recording_));
  }

  TemporaryFolder folder_;
  std::string file_;
  EditableRecording recording_;
};

TEST_F(DemoReplay, EveryFrameHashAgrees) {
  const ChildResult replayed = record_test::runInChild([this] { return replayDemo(file_); });
  EXPECT_EQ(replayed.status, 0) << replayed.output;
  EXPECT_NE(replayed.output.find("pass: " + std::to_string(kLastFrame) + " frames replayed"),
            std::string::npos)
      << replayed.output;
}

TEST_F(DemoReplay, AnEditedPointerMoveIsReportedAtItsFrame) {
  // The second drag move, 60 pixels further right: the cursor is drawn
  // elsewhere in that very frame.
  int64_t move = -1;
  int32_t moves = 0;
  for (size_t i = 0; i < recording_.records.size() && move < 0; ++i) {
    const Record& r = recording_.records[i];
    if (r.kind == RecordKind::kPoll && r.words[0] == kTrue && r.words[1] == kMouseMove &&
        ++moves == 3)
      move = static_cast<int64_t>(i);
  }
  ASSERT_GE(move, 0);
  EditableRecording edited = recording_;
  edited.records[move].words[2] += 60;
  const uint32_t frame = record_test::frameOfRecord(edited, move);
  const int64_t frameRecord = record_test::findRecord(
      edited, [](const Record& r) { return r.kind == RecordKind::kFrame; }, move);
  ASSERT_GE(frameRecord, 0);
  char expected[160];
  std::snprintf(expected, sizeof expected,
                "diverged at frame %u: screen hash 0x%016" PRIx64 " expected, 0x", frame,
                edited.records[frameRecord].hash);

  const std::string file = folder_.file("edited.rec");
  ASSERT_TRUE(record_test::saveEditable(file, edited));
  const ChildResult replayed = record_test::runInChild([&] { return replayDemo(file); });
  EXPECT_EQ(replayed.status, 1) << replayed.output;
  EXPECT_NE(replayed.output.find(expected), std::string::npos)
      << "want: " << expected << "\ngot: " << replayed.output;
  // Stopped in that frame: no frame after it was played.
  EXPECT_NE(replayed.output.find("last frame played: " + std::to_string(frame)),
            std::string::npos)
      << replayed.output;
}

}  // namespace
}  // namespace brindle
