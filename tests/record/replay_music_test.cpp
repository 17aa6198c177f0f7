// Record and replay a headless game that streams music (an Ogg Vorbis file
// at 44.1 kHz, so it is resampled too), seeks and pauses it on key presses
// and draws its position every frame, each phase in a process of its own:
// the replay passes frame for frame and mixes the very samples the
// headless device was given.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/audio/music.h"
#include "engine/engine.h"
#include "engine/image/draw.h"
#include "engine/image/image.h"
#include "platform/headless/headless_backend.h"
#include "platform/record/recording.h"
#include "tests/audio/codec_writers.h"
#include "tests/audio/sound_fixtures.h"
#include "tests/record/recording_edit.h"
#include "tools/replay/replay_run.h"

namespace brindle {
namespace {

using record_test::ChildResult;
using record_test::loadSamples;
using record_test::saveSamples;
using record_test::TemporaryFolder;

// Counted in sample frames, not floats: with two channels one pull adds 480 * 2 = 960 floats to
// the heard samples.
constexpr int32_t kPullPerFrame = 480;
constexpr int32_t kSessionFrames = 60;

// State shared by the callbacks below. Recording and replay run in separate child processes, so
// both start from these defaults.
struct MusicGame {
  Image sky, bar;
  Bytes ogg;
  Music music;
  // Differs from position 0, so the first update queues a redraw even if the music has not
  // advanced yet.
  int64_t shownPosition = -1;
} game;

void musicDraw(Image& target, Rect&) {
  drawImageOnto(game.sky, target, 0, 0, 0, 0, 0, 0, kDrawCopy);
  // The bar grows one pixel per 1000 units of position: 100000, the seek target, gives 100 of the
  // image's 200 pixels.
  drawImageOnto(game.bar, target, 0, 10, 0, 0, static_cast<int32_t>(game.shownPosition / 1000), 4,
                kDrawCopy);
}

// The position is polled before the event type is looked at, so updates without a key press also
// move the bar. This ties playback to the picture: music that advanced differently on replay can
// change a frame's hash.
void musicUpdate(float, int32_t type, InputEvent& event) {
  Rect all{};
  const int64_t position = musicPosition(game.music);
  if (position != game.shownPosition) {
    game.shownPosition = position;
    queueRedraw(all);
  }
  if (type != kKeyPress) return;
  if (event.scancode == 0x1F) seekMusic(game.music, 100000);  // S
  if (event.scancode == 0x19) pauseMusic(game.music);         // P
  if (event.scancode == 0x13) resumeMusic(game.music);        // R
  if (event.scancode == 1) engineQuit(kFalse);                // Escape
}

void musicStart() {
  createImage(game.sky, 200, 40, 0xFF102030u, 32);
  createImage(game.bar, 200, 4, 0xFF00FF00u, 32);
  std::vector<float> samples;
  // Four seconds of interleaved stereo, 176400 frames. The two channels differ in level and pitch,
  // so swapped channels would not compare equal.
  for (int32_t i = 0; i < 44100 * 4; ++i) {
    samples.push_back(0.4f * std::sin(static_cast<float>(i) * 0.031f));
    samples.push_back(0.3f * std::sin(static_cast<float>(i) * 0.007f));
  }
  game.ogg = encodeVorbis(samples, 2, 44100);
  if (!openMusicMemory(game.music, game.ogg.data(), game.ogg.size())) return;
  setMusicLoop(game.music, 20000, 150000);
  playMusic(game.music, 0.9f, kTrue);
  const int32_t scene = newScene();
  add(engine().scenes[scene].onDraw, musicDraw);
  add(engine().scenes[scene].onUpdate, musicUpdate);
  switchScene(scene);
}

// Both phases run this same function. The start callback must be added before engineStart, and the
// music is closed once engineStart returns after the quit.
int musicGameMain() {
  add(engine().onStart, musicStart);
  engineStart(200, 40, kFalse, 0);
  closeMusic(game.music);
  return 1;
}

// Used only while recording, where playSession is the sleep hook; a replay takes its input from
// the recording instead.
int32_t sleeps = 0;
std::vector<float> heard;

InputEvent key(int32_t scancode) {
  InputEvent event{};
  event.type = kKeyPress;
  event.scancode = scancode;
  return event;
}

// Queues the seek at sleep 15, the pause at 25, the resume at 30 and Escape at 60. Pulling goes on
// during the pause, so that stretch is compared too.
void playSession(HeadlessBackend& backend, void*) {
  sleeps += 1;
  if (sleeps == 15) backend.queueEvent(key(0x1F));
  if (sleeps == 25) backend.queueEvent(key(0x19));
  if (sleeps == 30) backend.queueEvent(key(0x13));
  if (sleeps == kSessionFrames) backend.queueEvent(key(1));
  if (backend.audioIsOpen()) {
    const std::vector<float> block = backend.pullAudio(kPullPerFrame);
    heard.insert(heard.end(), block.begin(), block.end());
  }
}

int recordSession(const std::string& file, const std::string& samplesFile) {
  HeadlessBackend backend;
  // The clock starts at a fixed value and advances by a fixed step per read, so the session does
  // not depend on real time.
  backend.clock = 10.0;
  backend.clockStepPerRead = 0.0007;
  backend.onSleep = playSession;
  ScopedBackend scoped(backend);
  if (!startRecording(file.c_str())) return 10;
  musicGameMain();
  if (!stopRecording()) return 11;
  if (!saveSamples(samplesFile, heard)) return 12;
  return heard.size() > static_cast<size_t>(kPullPerFrame) * 40 ? 0 : 13;
}

void keepSamples(const float* samples, int32_t frames, int32_t channels, void* context) {
  auto& kept = *static_cast<std::vector<float>*>(context);
  // Widening before the multiplication keeps the float count from overflowing int32_t.
  kept.insert(kept.end(), samples, samples + static_cast<size_t>(frames) * channels);
}

int replaySession(const std::string& file, const std::string& samplesFile) {
  RecordingReader reader;
  if (!openRecordingFile(reader, file.c_str())) return 20;
  std::vector<float> replayed;
  ReplayRun run;
  run.game = musicGameMain;
  run.audio = keepSamples;
  run.audioContext = &replayed;
  const Truth passed = replayGame(reader, run);
  std::fprintf(stderr, "%s\n", run.report.c_str());
  // Saved before the verdict is returned, so a diverged replay still leaves its samples on disk.
  if (!saveSamples(samplesFile, replayed)) return 21;
  return passed ? 0 : 1;
}

TEST(MusicReplay, ReplaysFrameForFrameWithTheSamplesTheDeviceWasGiven) {
  TemporaryFolder folder;
  const std::string file = folder.file("music.rec");
  const ChildResult recorded =
      record_test::runInChild([&] { return recordSession(file, folder.file("heard.f32")); });
  ASSERT_EQ(recorded.status, 0) << recorded.output;
  const ChildResult replayed =
      record_test::runInChild([&] { return replaySession(file, folder.file("replayed.f32")); });
  ASSERT_EQ(replayed.status, 0) << replayed.output;
  EXPECT_NE(replayed.output.find("pass: "), std::string::npos) << replayed.output;
  const std::vector<float> heardSamples = loadSamples(folder.file("heard.f32"));
  const std::vector<float> mixed = loadSamples(folder.file("replayed.f32"));
  ASSERT_GT(mixed.size(), static_cast<size_t>(kPullPerFrame) * 2 * 40);
  // The replay may end with fewer samples, since the last pulls can come after the game's final
  // query of the output. This also keeps the memcmp below within the heard samples.
  ASSERT_LE(mixed.size(), heardSamples.size());
  float loudest = 0.0f;
  for (float s : mixed) loudest = std::max(loudest, std::fabs(s));
  // Two silent streams would compare equal, so the mix must also be loud; the stronger tone was
  // generated at amplitude 0.4.
  EXPECT_GT(loudest, 0.3f);
  EXPECT_EQ(std::memcmp(mixed.data(), heardSamples.data(), mixed.size() * sizeof(float)), 0);
}

}  // namespace
}  // namespace brindle
