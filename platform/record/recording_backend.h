// The recording backend: a decorator around the installed backend that
// forwards every call and appends every answer the platform gives (timer
// readings, polled events, pointer reads, screen mode results, display
// modes, pad answers, audio output results) to a recording, with the
// screen's hash at the end of each frame.
//
// Audio: the output's pull callback runs through this backend, which counts
// the frames pulled; every audioIsOpen answer (the mixer asks at the start of
// each of its calls while the output is open) records that count, so a
// replay can pull the mixer just as far at the same point. With the headless
// backend the pulls happen between calls and the count is exact; with a
// device on its own thread a block can still complete between the count's
// reading and the mixer's next look at its voices (see the replay backend).
//
// A frame ends at a sleep while the screen is unlocked: the main loop
// unlocks the screen (presenting it), sleeps 1 ms and locks it again, so the
// screen then holds the finished frame and nobody draws on it. The hash is
// taken on a helper thread during that sleep and recorded right after it.
//
// Forwarding a virtual the Backend gains is one line here: a call that gives
// nothing back forwards as `void f(args) override { syncLock(); inner_.f(args); }`;
// one that answers records the answer with a record kind of its own.
#pragma once

#include <atomic>
#include <map>
#include <string>

#include "platform/backend.h"
#include "platform/record/background_hasher.h"
#include "platform/record/recording_writer.h"

namespace brindle {

class RecordingBackend : public Backend {
 public:
  // Records what `inner` answers into `writer`; both must outlive it.
  RecordingBackend(Backend& inner, RecordingWriter& writer) : inner_(inner), writer_(writer) {}

  Backend& inner() { return inner_; }
  // Frames ended so far.
  uint32_t frames() const { return frames_; }

  // --- Backend: forwarded, answers recorded.
  void setWindowTitle(const char* text) override;
  void setScreenMode(int32_t width, int32_t height, int32_t depth, int32_t pages, int32_t flags,
                     int32_t refresh) override;
  ScreenSurface screen() override;
  std::string screenFailureReason() const override { return inner_.screenFailureReason(); }
  void screenLocking() override { inner_.screenLocking(); }
  // Not recorded: a game must not show what it answered (see platform.h).
  Truth toggleFullScreen() override { return inner_.toggleFullScreen(); }
  void present(int32_t firstRow, int32_t lastRow) override;
  Truth pollEvent(InputEvent& event) override;
  void getMouse(int32_t* x, int32_t* y, int32_t* wheel, int32_t* buttons, int32_t* clip) override;
  void setMouse(int32_t x, int32_t y, int32_t visible, int32_t clip) override;
  int32_t nextScreenMode(int32_t depth) override;
  double timerSeconds() override;
  void sleepMs(int32_t milliseconds, int32_t kind) override;
  Truth addPadMappings(const char* fileName) override;
  int32_t padCount() override;
  const char* padName(int32_t player) override;
  Truth padRumble(int32_t player, int32_t low, int32_t high, int32_t milliseconds) override;
  Truth openAudio(int32_t rate, int32_t channels, AudioPull pull, void* context) override;
  void closeAudio() override;
  Truth audioIsOpen() override;

 private:
  // The inner output's pull: the engine's, then the frames counted.
  static void pullThrough(void* self, float* samples, int32_t frames);
  // The engine locks and unlocks this backend; the inner one sees the same
  // state, for backends that look at it (the SDL one presents only unlocked).
  void syncLock() { inner_.setScreenLocked(screenLocked()); }
  // The frame's end: its hash is started before the sleep, recorded after.
  void beginFrameHash();
  void recordFrameHash();

  Backend& inner_;
  RecordingWriter& writer_;
  uint32_t frames_ = 0;
  BackgroundHasher hasher_;
  // The screen as the inner backend last gave it. The frame's hash starts
  // from this rather than asking again: a backend that reads the screen on a
  // thread of its own (the SDL one) would first wait for that read, which
  // otherwise overlaps the sleep, and both only read.
  ScreenSurface surface_;
  // The engine's pull while the output is open; set only while the inner
  // output is closed, so the audio thread never sees it change.
  AudioPull pull_ = nullptr;
  void* pullContext_ = nullptr;
  std::atomic<uint64_t> pulled_{0};
  // Pad names too long to record whole, cut, by player: what the game gets.
  std::map<int32_t, std::string> cutNames_;
};

}  // namespace brindle
