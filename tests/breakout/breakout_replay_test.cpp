// A scripted session of Brindle Breakout through every scene, recorded on
// the headless backend and replayed on the replay backend, each in a process
// of its own: every frame's screen hash is equal, to the last frame. And a
// recording whose one key press is changed diverges.
#include <gtest/gtest.h>

#include <string>

#include "games/breakout/breakout.h"
#include "games/breakout/controls.h"
#include "platform/headless/headless_backend.h"
#include "platform/record/recording.h"
#include "tests/breakout/breakout_script.h"
#include "tests/record/recording_edit.h"
#include "tools/replay/replay_run.h"

namespace brindle::breakout_test {
namespace {

using namespace breakout;
using record_test::ChildResult;
using record_test::TemporaryFolder;

struct Session {
  int32_t frame = 0;
  int32_t overAt = 0;
  int32_t pointerX = 0;
};
Session session;

void move(HeadlessBackend& backend, int32_t x) {
  backend.queueEvent(kMouseMove, x, 300, x - session.pointerX, 0);
  session.pointerX = x;
}

// Title, a game with serves and bricks, pause, the quit question answered no
// and then yes, a second game lost to the end, game over, the title, Escape.
// The game keeps to its frame limit of 60: each frame does 2 ms of "work"
// and the loop sleeps the rest of its 1/60 s, so the recording holds those
// sleeps and the replay must take the same.
void script(HeadlessBackend& backend, void*) {
  const BreakoutState& s = breakoutState();
  const int32_t f = ++session.frame;
  backend.clock += 0.002;
  const bool playing = engine().currentScene == s.scenes.play;
  if (f == 2) backend.queueEvent(kKeyPress, kKeyEnter);
  if (f == 4) backend.queueEvent(kKeyPress, kKeySpace);
  if (f > 4 && f < 300 && playing) move(backend, static_cast<int32_t>(s.play.ball.x) - 15);
  if (f == 300) backend.queueEvent(kKeyPress, kKeyP);
  if (f == 320) backend.queueEvent(kKeyPress, kKeyP);
  if (f == 330) backend.queueEvent(kKeyPress, kKeyEscape);
  if (f == 340) backend.queueEvent(kKeyPress, kKeyN);
  if (f == 350) backend.queueEvent(kKeyPress, kKeyEscape);
  if (f == 360) backend.queueEvent(kKeyPress, kKeyY);
  if (f == 370) backend.queueEvent(kKeyPress, kKeyEnter);
  if (f > 372 && playing) move(backend, s.play.ball.onPaddle != kFalse ? 60 : 600);
  if (engine().currentScene == s.scenes.gameOver && session.overAt == 0) session.overAt = f;
  if (session.overAt != 0 && f == session.overAt + 50) {
    for (char c : {'r', 'e', 'c'}) backend.queueEvent(kKeyPress, 0, c);
    backend.queueEvent(kKeyPress, kKeyEnter);
  }
  if (session.overAt != 0 && f == session.overAt + 60) backend.queueEvent(kKeyPress, kKeyEscape);
  if (session.overAt != 0 && f == session.overAt + 70) backend.queueEvent(kKeyPress, kKeyEscape);
  if (f > 5000) engineQuit(kTrue);
}

BreakoutOptions sessionOptions() {
  BreakoutOptions options = selfServingOptions();
  options.frameLimit = 60;
  return options;
}

// Recording and replay each start from no saved data, in folders beside the
// recording (the replay must meet the high-score table the recording met).
int record(const std::string& file) {
  keepSavedDataIn(file + ".record-data");
  HeadlessBackend backend;
  backend.onSleep = script;
  ScopedBackend scoped(backend);
  if (!startRecording(file.c_str())) return 10;
  const int status = breakoutMain(sessionOptions());
  if (!stopRecording()) return 11;
  if (status != 0) return 12;
  if (session.overAt == 0) return 13;
  std::fprintf(stderr, "recorded %d frames\n", static_cast<int>(session.frame));
  return 0;
}

int replay(const std::string& file) {
  keepSavedDataIn(file + ".replay-data");
  RecordingReader reader;
  if (!openRecordingFile(reader, file.c_str())) return 20;
  ReplayRun run;
  run.game = [] { return breakoutMain(sessionOptions()); };
  const Truth passed = replayGame(reader, run);
  std::fprintf(stderr, "%s\n", run.report.c_str());
  return passed ? 0 : 1;
}

TEST(BreakoutReplay, ARecordedSessionReplaysWithEveryFrameHashEqual) {
  TemporaryFolder folder;
  const std::string file = folder.file("breakout.rec");
  const ChildResult recorded = record_test::runInChild([&] { return record(file); });
  ASSERT_EQ(recorded.status, 0) << "13: the game never ended\n" << recorded.output;
  const size_t at = recorded.output.find("recorded ");
  ASSERT_NE(at, std::string::npos);
  const int frames = std::stoi(recorded.output.substr(at + 9));

  const ChildResult replayed = record_test::runInChild([&] { return replay(file); });
  EXPECT_EQ(replayed.status, 0) << replayed.output;
  EXPECT_NE(replayed.output.find("pass: " + std::to_string(frames) +
                                 " frames replayed, every screen hash equal"),
            std::string::npos)
      << replayed.output;

  // The pause key made Space instead: the game goes on where the recording
  // paused, and the replay says so.
  record_test::EditableRecording recording;
  ASSERT_TRUE(record_test::loadEditable(file, recording));
  bool edited = false;
  for (Record& r : recording.records) {
    if (r.kind == RecordKind::kPoll && r.words[0] == kTrue && r.words[1] == kKeyPress &&
        r.words[2] == kKeyP) {
      r.words[2] = kKeySpace;
      edited = true;
      break;
    }
  }
  ASSERT_TRUE(edited);
  const std::string editedFile = folder.file("edited.rec");
  ASSERT_TRUE(record_test::saveEditable(editedFile, recording));
  const ChildResult diverged = record_test::runInChild([&] { return replay(editedFile); });
  EXPECT_EQ(diverged.status, 1) << diverged.output;
  EXPECT_NE(diverged.output.find("diverged at frame"), std::string::npos) << diverged.output;
}

}  // namespace
}  // namespace brindle::breakout_test
