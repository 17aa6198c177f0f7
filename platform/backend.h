// The table every platform backend fills. The free functions of
// platform/platform.h forward to the installed backend; the engine above never
// knows which one runs. Backends: platform/sdl (a real window) and
// platform/headless (an in-memory screen for tests), platform/web (a canvas in
// a browser page).
#pragma once

#include <cstdint>
#include <string>

#include "platform/audio.h"
#include "platform/platform.h"

namespace brindle {

// The screen as the block transfer sees it: 32-bit pixels, `pitch` bytes
// from one row to the next. `pixels` is null while no screen exists.
struct ScreenSurface {
  uint32_t* pixels = nullptr;
  int32_t width = 0;
  int32_t height = 0;
  int32_t pitch = 0;
};

class Backend {
 public:
  virtual ~Backend() = default;

  virtual void setWindowTitle(const char* text) = 0;
  virtual void setScreenMode(int32_t width, int32_t height, int32_t depth, int32_t pages,
                             int32_t flags, int32_t refresh) = 0;
  virtual ScreenSurface screen() = 0;
  // Why the last setScreenMode left no screen, in a few words.
  virtual std::string screenFailureReason() const { return "the backend opened no screen"; }
  // Shows rows first to last (inclusive) of the screen, which changed since
  // the last call. A backend may defer showing them, but must not lose them.
  virtual void present(int32_t firstRow, int32_t lastRow) = 0;
  virtual Truth pollEvent(InputEvent& event) = 0;
  virtual void getMouse(int32_t* x, int32_t* y, int32_t* wheel, int32_t* buttons,
                        int32_t* clip) = 0;
  virtual void setMouse(int32_t x, int32_t y, int32_t visible, int32_t clip) = 0;
  virtual int32_t nextScreenMode(int32_t depth) = 0;
  virtual double timerSeconds() = 0;
  virtual void sleepMs(int32_t milliseconds, int32_t kind) = 0;

  // Takes over the frame loop (see hostRunsFrames in platform/platform.h);
  // a backend whose host does not run frames keeps this.
  virtual Truth runFrames(FrameStep /*step*/) { return kFalse; }

  // Gamepads (platform/pads.h). A backend without pads keeps these: no pad,
  // no mapping, no rumble.
  virtual Truth addPadMappings(const char* /*fileName*/) { return kFalse; }
  virtual int32_t padCount() { return 0; }
  virtual const char* padName(int32_t /*player*/) { return nullptr; }
  virtual Truth padRumble(int32_t /*player*/, int32_t /*low*/, int32_t /*high*/,
                          int32_t /*milliseconds*/) {
    return kFalse;
  }
  // --- Audio output (platform/audio.h). The defaults have no device.
  virtual Truth openAudio(int32_t /*rate*/, int32_t /*channels*/, AudioPull /*pull*/,
                          void* /*context*/) {
    return kFalse;
  }
  virtual void closeAudio() {}
  virtual Truth audioIsOpen() { return kFalse; }
  // Between a window and full screen; false where there is no window to switch.
  virtual Truth toggleFullScreen() { return kFalse; }
  // Called by lockScreen before drawing starts: a backend that reads the
  // screen on another thread waits here until it is done with it.
  virtual void screenLocking() {}

  // Screen lock and changed-row bookkeeping, the same for every backend.
  bool screenLocked() const { return locked_; }
  void setScreenLocked(bool locked) { locked_ = locked; }
  // Records rows first to last (inclusive) as changed.
  void markRowsChanged(int32_t firstRow, int32_t lastRow);
  // Hands the changed rows to present() and forgets them; nothing when none.
  // unlockScreen marks the lines it names before calling this.
  void presentChangedRows();

 private:
  bool locked_ = false;
  int32_t changedFirst_ = INT32_MAX;
  int32_t changedLast_ = -1;
};

// Makes `backend` the one the platform functions use (null: none). The caller
// keeps ownership and must uninstall it before destroying it. The backend
// replaced has its audio output closed, so only the installed one calls back.
void installBackend(Backend* backend);
Backend* installedBackend();

}  // namespace brindle
