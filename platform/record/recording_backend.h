// The recording backend: a decorator around the installed backend that
// forwards every call and appends every answer the platform gives (timer
// readings, polled events, pointer reads, screen mode results, display
// modes) to a recording, with the screen's hash at the end of each frame.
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
  void present(int32_t firstRow, int32_t lastRow) override;
  Truth pollEvent(InputEvent& event) override;
  void getMouse(int32_t* x, int32_t* y, int32_t* wheel, int32_t* buttons, int32_t* clip) override;
  void setMouse(int32_t x, int32_t y, int32_t visible, int32_t clip) override;
  int32_t nextScreenMode(int32_t depth) override;
  double timerSeconds() override;
  void sleepMs(int32_t milliseconds, int32_t kind) override;

 private:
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
};

}  // namespace brindle
