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
#include "tests/breakout/breakout_session.h"
#include "tests/record/recording_edit.h"
#include "tools/replay/replay_run.h"

namespace brindle::breakout_test {
namespace {

using namespace breakout;
using record_test::ChildResult;
using record_test::TemporaryFolder;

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
  const ChildResult recorded = record_test::runInChild([&] { return recordSession(file); });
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
