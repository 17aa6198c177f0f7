// Star Catch played headless as a player would: the title, the basket moved
// by keys and by a pad, a catch that scores and sounds, a screenshot, back
// to the title and out; then the same session recorded and replayed with
// every frame's screen the same.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "catch_game.h"
#include "platform/headless/headless_backend.h"
#include "platform/pads.h"
#include "platform/record/recording.h"
#include "platform/record/recording_reader.h"
#include "platform/replay/replay_backend.h"

namespace {

using namespace brindle;

CatchGame* game = nullptr;
std::string failure;

void expect(bool ok, const char* what) {
  if (!ok && failure.empty()) failure = what;
}

InputEvent key(int32_t type, int32_t code) {
  InputEvent event{};
  event.type = type;
  event.scancode = code;
  return event;
}

// The player, frame by frame, at 60 frames a second.
void player(HeadlessBackend& backend, void*) {
  static int frame = 0;
  frame += 1;
  backend.clock = frame / 60.0 - 0.001;  // the sleep adds its 1 ms
  CatchGame& g = *game;
  const int32_t play = g.play;
  switch (frame) {
    case 2: backend.queueEvent(key(kKeyPress, kKeyEnter)); break;
    case 4:
      expect(engine().currentScene == play, "Enter does not start play");
      backend.queueEvent(key(kKeyRelease, kKeyEnter));
      backend.queueEvent(key(kKeyPress, kKeyRight));
      break;
    case 64:  // a second of Right: 360 pixels, held at the right edge
      expect(g.basketX == kScreenWidth - 64, "Right held does not move the basket");
      backend.queueEvent(key(kKeyRelease, kKeyRight));
      backend.queueEvent(padEvent(kPadConnected, 0, 0, 0));
      backend.queueEvent(padEvent(kPadAxisMotion, kPadLeftX, -32768, 0));
      break;
    case 95:  // half a second of the stick left: 180 pixels, less a frame or two
      expect(g.basketX < 576 - 150 && g.basketX > 576 - 200, "the stick does not move it");
      backend.queueEvent(padEvent(kPadAxisMotion, kPadLeftX, 0, 0));
      break;
    default: break;
  }
  // Then the player steers under the falling star until one is caught, and
  // takes a screenshot, goes back to the title and quits. Only events reach
  // the game, so a replay sees the same.
  static int caughtAt = 0;
  static int32_t held = 0;
  auto hold = [&](int32_t wanted) {
    if (held == wanted) return;
    if (held) backend.queueEvent(key(kKeyRelease, held));
    if (wanted) backend.queueEvent(key(kKeyPress, wanted));
    held = wanted;
  };
  if (frame > 100 && caughtAt == 0) {
    const double offset = (g.starX + 8) - (g.basketX + 32);
    hold(offset < -12 ? kKeyLeft : offset > 12 ? int32_t{kKeyRight} : 0);
    if (g.score == 1) {
      hold(0);
      caughtAt = frame;
      backend.queueEvent(key(kKeyPress, kKeyF12));
    }
  }
  if (caughtAt == 0) {
    if (frame == 1500) {
      failure = "no star caught in 25 s";
      engineQuit(kTrue);
    }
    return;
  }
  switch (frame - caughtAt) {
    case 4:
      expect(g.missed < 5, "the player missed too many stars");
      expect(g.screenshots == 1 && access(g.screenshotFile.c_str(), F_OK) == 0,
             "F12 saves no screenshot");
      backend.queueEvent(key(kKeyRelease, kKeyF12));
      backend.queueEvent(key(kKeyPress, kKeyEscape));
      break;
    case 10:
      expect(engine().currentScene == g.title, "Escape in play does not go to the title");
      backend.queueEvent(key(kKeyRelease, kKeyEscape));
      backend.queueEvent(key(kKeyPress, kKeyEscape));
      break;
    case 100: failure = "Escape on the title does not quit"; engineQuit(kTrue); break;
  }
}
std::string scratch(const char* name) { return testing::TempDir() + name; }

// Plays the session; with `recordTo` it is recorded. Exits 0 when it went
// as a player expects.
void playSession(const char* recordTo) {
  alarm(60);
  static CatchGame g;
  game = &g;
  g.soundFile = STAR_CATCH_SOUND;
  g.screenshotFile = scratch("star-catch-shot.png");
  std::remove(g.screenshotFile.c_str());
  static HeadlessBackend backend;
  backend.onSleep = player;
  installBackend(&backend);
  if (recordTo && !startRecording(recordTo)) std::exit(3);
  addCatchGame(g);
  const Truth started = engineStart(kScreenWidth, kScreenHeight, kFalse, 0);
  if (recordTo && !stopRecording()) std::exit(4);
  installBackend(nullptr);
  if (!started) std::exit(5);
  if (!failure.empty()) {
    std::fprintf(stderr, "%s\n", failure.c_str());
    std::exit(1);
  }
  std::exit(0);
}

TEST(StarCatch, APlayerStartsMovesCatchesShootsAndQuits) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(playSession(nullptr), testing::ExitedWithCode(0), "");
}

void replaySession(const char* file) {
  alarm(60);
  static CatchGame g;
  g.soundFile = STAR_CATCH_SOUND;
  g.screenshotFile = scratch("star-catch-replayed.png");
  RecordingReader reader;
  if (!openRecordingFile(reader, file)) std::exit(2);
  ReplayBackend backend(reader);
  backend.onDivergence = [](ReplayBackend&, void*) { engineQuit(kTrue); };
  installBackend(&backend);
  addCatchGame(g);
  engineStart(kScreenWidth, kScreenHeight, kFalse, 0);
  const Truth same = backend.finishReplay();
  installBackend(nullptr);
  std::fprintf(stderr, "%s\n", backend.report().c_str());
  std::exit(same && backend.framesPlayed() > 100 ? 0 : 1);
}

TEST(StarCatch, ARecordedSessionReplaysFrameForFrame) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const std::string file = scratch("star-catch.rec");
  EXPECT_EXIT(playSession(file.c_str()), testing::ExitedWithCode(0), "");
  EXPECT_EXIT(replaySession(file.c_str()), testing::ExitedWithCode(0), "^pass");
  std::remove(file.c_str());
}

}  // namespace
