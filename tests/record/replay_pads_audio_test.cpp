// Record and replay a headless game that uses pads (connect, buttons, an
// axis, padCount, padName, padRumble) and sound (playSound through the
// headless backend's audio output, voicePlaying polled every frame and drawn),
// each phase in a process of its own: the replay passes frame for frame with
// and without an audio device and mixes the very samples the device was
// given; a changed pad answer or call is reported at its frame; audio pulled
// differently shows at the frame where the voice's end would have been
// drawn; and a version-1 recording, which has no pad or audio answers, still
// replays with none.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/engine.h"
#include "engine/image/draw.h"
#include "engine/image/image.h"
#include "platform/headless/headless_backend.h"
#include "platform/pads.h"
#include "platform/record/recording.h"
#include "tests/audio/sound_fixtures.h"
#include "tests/record/recording_edit.h"
#include "tools/replay/replay_run.h"

namespace brindle {
namespace {

using record_test::ChildResult;
using record_test::loadSamples;
using record_test::saveSamples;
using record_test::EditableRecording;
using record_test::TemporaryFolder;

// A 50 ms tone: 2400 frames at the output rate.
constexpr int32_t kToneFrames = 2400;
// What the test's "device" pulls at each frame's sleep: 10 ms.
constexpr int32_t kPullPerFrame = 480;

// --- The pad game: a block the pad moves, as wide as the pad's name is
// long, a bar as long as padCount, and a marker lit while the voice plays.
struct PadGame {
  Image sky, block, bar, lit, dark;
  Sound tone;
  int32_t blockX = 20, blockY = 40, nameLength = 0, pads = 0;
  int32_t voice = 0;
  bool playing = false, everPlayed = false, ended = false;
  int32_t updates = 0, endedAtUpdate = 0;
} game;

void padDraw(Image& target, Rect&) {
  drawImageOnto(game.sky, target, 0, 0, 0, 0, 0, 0, kDrawCopy);
  drawImageOnto(game.block, target, game.blockX, game.blockY, 0, 0, 4 + game.nameLength, 10,
                kDrawCopy);
  drawImageOnto(game.bar, target, 0, 0, 0, 0, 8 * game.pads + 1, 4, kDrawCopy);
  drawImageOnto(game.playing ? game.lit : game.dark, target, 150, 100, 0, 0, 0, 0, kDrawCopy);
}

void padUpdate(float, int32_t type, InputEvent& event) {
  Rect all{};
  game.updates += 1;
  if (game.voice) {
    const bool playing = voicePlaying(game.voice) != kFalse;
    if (playing != game.playing) {
      game.playing = playing;
      queueRedraw(all);
      if (!playing && !game.ended) {
        game.ended = true;
        game.endedAtUpdate = game.updates;
      }
    }
  }
  if (type == kPadConnected || type == kPadDisconnected) {
    // Every pad's name is asked for, so the count decides the calls made.
    game.pads = padCount();
    game.nameLength = 0;
    for (int32_t player = 0; player < game.pads; ++player)
      if (const char* name = padName(player))
        game.nameLength = std::max(game.nameLength, static_cast<int32_t>(std::strlen(name)));
    queueRedraw(all);
  }
  if (type == kPadButtonPress && event.padButton == kPadA) {
    game.voice = playSound(game.tone, 1.0f, 0.0f, kFalse);
    game.playing = game.everPlayed = game.voice != 0;
    if (padRumble(event.padPlayer, 1000, 2000, 100)) game.blockY += 10;
    game.blockX += 10;
    queueRedraw(all);
  }
  if (type == kPadAxisMotion && event.padAxis == kPadLeftX) {
    game.blockX = 100 + event.padValue / 1000;
    queueRedraw(all);
  }
  if (type == kPadButtonPress && event.padButton == kPadStart) engineQuit(kFalse);
}

void padStart() {
  game.pads = padCount();
  createImage(game.sky, 200, 120, 0xFF102030u, 32);
  createImage(game.block, 300, 10, 0xFFE0C000u, 32);
  createImage(game.bar, 64, 4, 0xFF00FF00u, 32);
  createImage(game.lit, 8, 8, 0xFFFF4040u, 32);
  createImage(game.dark, 8, 8, 0xFF404040u, 32);
  std::vector<float> samples;
  for (int32_t i = 0; i < kToneFrames; ++i) {
    const float s = 0.5f * std::sin(static_cast<float>(i) * 0.05f);
    samples.push_back(s);
    samples.push_back(s);
  }
  const Bytes wav = floatWav(samples, 2, kSoundRate);
  loadSoundMemory(game.tone, wav.data(), wav.size());
  const int32_t scene = newScene();
  add(engine().scenes[scene].onDraw, padDraw);
  add(engine().scenes[scene].onUpdate, padUpdate);
  Rect all{};
  queueRedraw(all);
  switchScene(scene);
}

int padGameMain() {
  add(engine().onStart, padStart);
  engineStart(200, 120, kFalse, 0);
  return 1;
}

// --- The session, frame by frame (at each sleep).
int32_t sleeps = 0;
// A session with no pad and no sound: only the start button that quits.
bool quietSession = false;
// What the device was given, interleaved.
std::vector<float> heard;
void playSession(HeadlessBackend& backend, void*) {
  sleeps += 1;
  if (quietSession) {
    if (sleeps == 40) backend.queueEvent(padEvent(kPadButtonPress, kPadStart, 0, 0));
    return;
  }
  if (sleeps == 2) {
    backend.padNames = {"Test Pad"};
    backend.queueEvent(padEvent(kPadConnected, 0, 0, 0));
  }
  if (sleeps == 4) backend.queueEvent(padEvent(kPadButtonPress, kPadA, 0, 0));
  if (sleeps == 6) backend.queueEvent(padEvent(kPadAxisMotion, kPadLeftX, 20000, 0));
  if (sleeps == 8) backend.queueEvent(padEvent(kPadButtonRelease, kPadA, 0, 0));
  if (sleeps == 12) {
    backend.padNames = {"Test Pad", "A Second Pad"};
    backend.queueEvent(padEvent(kPadConnected, 0, 0, 1));
  }
  if (sleeps == 16) {
    backend.padNames = {"Test Pad", ""};
    backend.queueEvent(padEvent(kPadDisconnected, 0, 0, 1));
  }
  if (sleeps == 40) backend.queueEvent(padEvent(kPadButtonPress, kPadStart, 0, 0));
  // The device: a block of sound at every frame, while the output is open.
  if (backend.audioIsOpen()) {
    const std::vector<float> block = backend.pullAudio(kPullPerFrame);
    heard.insert(heard.end(), block.begin(), block.end());
  }
}

float loudest(const std::vector<float>& samples) {
  float peak = 0.0f;
  for (float s : samples) peak = std::max(peak, std::fabs(s));
  return peak;
}

// Records the session (with or without an audio device) and saves what the
// device was given to `samplesFile`; 0 when the game heard its sound through
// the output (or, without one, saw it end by the clock) and quit; prints the
// update at which the voice was seen to end.
int recordSession(const std::string& file, bool device, const std::string& samplesFile) {
  HeadlessBackend backend;
  backend.clock = 10.0;
  backend.clockStepPerRead = 0.0007;
  backend.audioAvailable = device;
  backend.onSleep = playSession;
  ScopedBackend scoped(backend);
  if (!startRecording(file.c_str())) return 10;
  padGameMain();
  if (!stopRecording()) return 11;
  std::fprintf(stderr, "voice ended at update %d\n", game.endedAtUpdate);
  if (!saveSamples(samplesFile, heard)) return 16;
  if (sleeps != 41) return 12;
  if (quietSession) return game.everPlayed || backend.audioOpenCalls != 0 ? 17 : 0;
  if (!game.everPlayed || !game.ended) return 13;
  if (device && (backend.audioOpenCalls != 1 || loudest(heard) < 0.4f)) return 14;
  if (backend.rumbles.size() != 1) return 15;
  return 0;
}

void keepSamples(const float* samples, int32_t frames, int32_t channels, void* context) {
  auto& kept = *static_cast<std::vector<float>*>(context);
  kept.insert(kept.end(), samples, samples + static_cast<size_t>(frames) * channels);
}

// Replays `file`, saving every sample the replay pulled to `samplesFile`.
int replaySession(const std::string& file, const std::string& samplesFile) {
  RecordingReader reader;
  if (!openRecordingFile(reader, file.c_str())) {
    std::fprintf(stderr, "refused: %s\n", reader.problem);
    return 20;
  }
  std::vector<float> replayed;
  ReplayRun run;
  run.game = padGameMain;
  run.audio = keepSamples;
  run.audioContext = &replayed;
  const Truth passed = replayGame(reader, run);
  std::fprintf(stderr, "%s\n", run.report.c_str());
  if (!saveSamples(samplesFile, replayed)) return 21;
  return passed ? 0 : 1;
}

// Records a session in a child process when the test starts.
class PadAudioSession : public ::testing::Test {
 protected:
  void recordWith(bool device, bool quiet = false) {
    file_ = folder_.file("pads.rec");
    heardFile_ = folder_.file("heard.f32");
    const ChildResult recorded = record_test::runInChild([this, device, quiet] {
      quietSession = quiet;
      return recordSession(file_, device, heardFile_);
    });
    ASSERT_EQ(recorded.status, 0) << recorded.output;
    const size_t at = recorded.output.find("voice ended at update ");
    ASSERT_NE(at, std::string::npos);
    endedAtUpdate_ = std::stoi(recorded.output.substr(at + 22));
    ASSERT_TRUE(record_test::loadEditable(file_, recording_));
  }
  ChildResult replay(const EditableRecording& recording) {
    const std::string edited = folder_.file("edited.rec");
    EXPECT_TRUE(record_test::saveEditable(edited, recording));
    return record_test::runInChild(
        [&] { return replaySession(edited, folder_.file("replayed.f32")); });
  }
  std::vector<float> replayedSamples() const { return loadSamples(folder_.file("replayed.f32")); }
  std::vector<float> heardSamples() const { return loadSamples(heardFile_); }
  int64_t find(RecordKind kind, size_t from = 0) const {
    return record_test::findRecord(
        recording_, [kind](const Record& r) { return r.kind == kind; }, from);
  }

  TemporaryFolder folder_;
  std::string file_, heardFile_;
  EditableRecording recording_;
  int32_t endedAtUpdate_ = 0;
};

class PadAudioReplay : public PadAudioSession, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override { recordWith(GetParam()); }
};

class PadAudioReplayWithDevice : public PadAudioSession {
 protected:
  void SetUp() override { recordWith(true); }
};

TEST_P(PadAudioReplay, PlaysBackFrameForFrame) {
  // The recording holds the pad answers and the audio output's.
  for (RecordKind kind : {RecordKind::kPadCount, RecordKind::kPadName, RecordKind::kPadRumble,
                          RecordKind::kAudioOpen})
    EXPECT_GE(find(kind), 0) << "no record of kind " << int(kind);
  const int64_t opened = find(RecordKind::kAudioOpen);
  ASSERT_GE(opened, 0);
  EXPECT_EQ(recording_.records[opened].words[2], GetParam() ? kTrue : kFalse);
  EXPECT_EQ(find(RecordKind::kAudioIsOpen) >= 0, GetParam());
  EXPECT_EQ(recording_.header.formatVersion, kRecordingFormatVersion);

  const ChildResult replayed = replay(recording_);
  EXPECT_EQ(replayed.status, 0) << replayed.output;
  EXPECT_NE(replayed.output.find("pass: 41 frames replayed, every screen hash equal"),
            std::string::npos)
      << replayed.output;

  // The replay mixes, bit for bit, what the device was given, as far as the
  // last audioIsOpen (what the device pulled after it reached no answer).
  const std::vector<float> heard = heardSamples(), mixed = replayedSamples();
  if (!GetParam()) {
    EXPECT_TRUE(heard.empty());
    EXPECT_TRUE(mixed.empty());
    return;
  }
  uint64_t lastCount = 0;
  for (const Record& r : recording_.records)
    if (r.kind == RecordKind::kAudioIsOpen) lastCount = r.hash;
  ASSERT_EQ(mixed.size(), lastCount * kAudioChannels);
  ASSERT_LE(mixed.size(), heard.size());
  EXPECT_GT(mixed.size(), static_cast<size_t>(kToneFrames * kAudioChannels));
  EXPECT_GE(loudest(mixed), 0.4f);
  EXPECT_EQ(std::memcmp(mixed.data(), heard.data(), mixed.size() * sizeof(float)), 0);
}

TEST_P(PadAudioReplay, AChangedPadAnswerIsReportedAtItsFrame) {
  struct Edit {
    const char* name;
    RecordKind kind;
    void (*change)(Record& record);
    int32_t framesLater;  // 0: a call that differs; 1: the screen drawn next
    const char* report;
  };
  const Edit edits[] = {
      {"a second pad counted", RecordKind::kPadCount, [](Record& r) { r.words[0] = 2; }, 0,
       "next, the game called padName(1)"},
      {"another pad's name", RecordKind::kPadName,
       [](Record& r) { r.words[0] = 1; },
       0, "the recording has padName(1) giving \"Test Pad\" next, the game called padName(0)"},
      {"a longer name", RecordKind::kPadName,
       [](Record& r) {
         std::memcpy(r.text, "Test Pad Pro", 12);
         r.words[2] = 12;
       },
       1, "screen hash 0x"},
      {"a pad that cannot rumble", RecordKind::kPadRumble, [](Record& r) { r.words[4] = kFalse; },
       1, "screen hash 0x"},
      {"another rumble asked for", RecordKind::kPadRumble, [](Record& r) { r.words[2] = 2001; },
       0,
       "the recording has padRumble(0, 1000, 2001, 100) giving true next, the game called "
       "padRumble(0, 1000, 2000, 100)"},
      {"another output rate", RecordKind::kAudioOpen, [](Record& r) { r.words[0] = 44100; }, 0,
       "next, the game called openAudio(48000, 2)"},
  };
  // The first pad count asked after the start is the connect's.
  for (const Edit& edit : edits) {
    const int64_t index = find(edit.kind, edit.kind == RecordKind::kPadCount
                                              ? static_cast<size_t>(find(edit.kind) + 1)
                                              : 0);
    ASSERT_GE(index, 0) << edit.name;
    EditableRecording edited = recording_;
    edit.change(edited.records[index]);
    const uint32_t frame = record_test::frameOfRecord(edited, index) + edit.framesLater;
    const ChildResult replayed = replay(edited);
    EXPECT_EQ(replayed.status, 1) << edit.name;
    EXPECT_NE(replayed.output.find("diverged at frame " + std::to_string(frame) + ": "),
              std::string::npos)
        << edit.name << ": " << replayed.output;
    EXPECT_NE(replayed.output.find(edit.report), std::string::npos)
        << edit.name << ": " << replayed.output;
  }
}

TEST_F(PadAudioReplayWithDevice, AudioPulledOtherwiseShowsWhereTheVoiceEnded) {
  // Without a device the voice runs by the recorded clock. With one, every count held at the first one's: on replay the tone never ends, and
  // the marker the game would have turned off differs at the next frame.
  EditableRecording edited = recording_;
  const int64_t first = find(RecordKind::kAudioIsOpen);
  ASSERT_GE(first, 0);
  for (Record& r : edited.records)
    if (r.kind == RecordKind::kAudioIsOpen) r.hash = edited.records[first].hash;
  const ChildResult replayed = replay(edited);
  EXPECT_EQ(replayed.status, 1);
  // Update N runs in frame N; what it queued is drawn in frame N + 1.
  EXPECT_NE(replayed.output.find("diverged at frame " + std::to_string(endedAtUpdate_ + 1) +
                                 ": screen hash"),
            std::string::npos)
      << replayed.output;
}

class PadAudioVersionOne : public PadAudioSession {
 protected:
  void SetUp() override { recordWith(false, true); }
};

TEST_F(PadAudioVersionOne, ReplaysWithNoPadAndNoOutput) {
  // A version-1 recorder answered the game's padCount itself (0) and recorded
  // nothing for it: this session as it would have written it.
  const int64_t count = find(RecordKind::kPadCount);
  ASSERT_GE(count, 0);
  EXPECT_EQ(recording_.records[count].words[0], 0);
  EditableRecording old = recording_;
  old.records.erase(old.records.begin() + count);
  for (const Record& r : old.records)
    ASSERT_LT(static_cast<int>(r.kind), static_cast<int>(RecordKind::kPadCount));
  old.header.formatVersion = 1;
  const ChildResult replayed = replay(old);
  EXPECT_EQ(replayed.status, 0) << replayed.output;
  EXPECT_NE(replayed.output.find("pass: 41 frames replayed"), std::string::npos)
      << replayed.output;

  // The same records as version 2 lack an answer the game asks for.
  old.header.formatVersion = 2;
  const ChildResult missing = replay(old);
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.output.find("next, the game called padCount"), std::string::npos)
      << missing.output;
}

INSTANTIATE_TEST_SUITE_P(WithAndWithoutDevice, PadAudioReplay, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "Device" : "NoDevice";
                         });

}  // namespace
}  // namespace brindle
