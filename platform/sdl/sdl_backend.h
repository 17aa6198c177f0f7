// The SDL2 backend: a real window showing a 32-bit screen held in memory,
// input from SDL's event queue, the pointer, the display's modes and a high
// resolution clock. Only the platform layer includes SDL.
//
// Everything runs on the thread that calls the platform functions (SDL wants
// its window and renderer on one thread). The screen is scaled into the
// window with its proportions kept; pointer positions arrive in screen pixels.
// Presentation never waits for the display: rows handed to present() are
// collected and shown at most once per display refresh period, from
// present(), pollEvent() or sleepMs(), whichever comes first once the period
// has passed.
#pragma once

#include <SDL.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/sdl/sdl_pads.h"
#include "platform/sdl/sdl_audio.h"

namespace brindle {

class SdlBackend : public Backend {
 public:
  // Largest screen side accepted by setScreenMode.
  static constexpr int32_t kMaxScreenSide = 16384;
  // Events held for pollEvent; SDL events past this are dropped.
  static constexpr size_t kMaxQueuedEvents = 4096;
  // Presentation rate used when the display does not tell its own.
  static constexpr int kFallbackRefreshHz = 60;

  SdlBackend();
  ~SdlBackend() override;
  SdlBackend(const SdlBackend&) = delete;
  SdlBackend& operator=(const SdlBackend&) = delete;

  // --- Backend.
  // Kept (cut to 127 bytes) for a window opened later.
  void setWindowTitle(const char* text) override;
  // Opens a resizable window (flag 1: full screen on the desktop; without
  // flag 4 Alt+Enter switches between the two) with a 32-bit screen. Any
  // earlier window closes first; on failure there is no screen at all.
  void setScreenMode(int32_t width, int32_t height, int32_t depth, int32_t pages, int32_t flags,
                     int32_t refresh) override;
  ScreenSurface screen() override;
  // Collects rows first to last (clipped to the screen) for the next
  // presentation and presents when one is due.
  void present(int32_t firstRow, int32_t lastRow) override;
  // Drains SDL's queue into ours, then hands out the oldest event.
  Truth pollEvent(InputEvent& event) override;
  // Pointer in screen pixels, the wheel's position, buttons 1/2/4 held, and
  // clip 1 while the pointer is confined to the window (else 0).
  void getMouse(int32_t* x, int32_t* y, int32_t* wheel, int32_t* buttons, int32_t* clip) override;
  // Shows (non-zero) or hides the system pointer and moves it to x, y of the
  // screen; clip 1 confines it to the window, 0 frees it, -1 leaves it.
  void setMouse(int32_t x, int32_t y, int32_t visible, int32_t clip) override;
  // Modes of the window's display whose pixels take depth bits.
  int32_t nextScreenMode(int32_t depth) override;
  double timerSeconds() override;
  // Sleeps, then presents if a presentation is due.
  void sleepMs(int32_t milliseconds, int32_t kind) override;
  // Gamepads (sdl_pads.cpp): the first call of any starts SDL's controllers.
  Truth addPadMappings(const char* fileName) override;
  int32_t padCount() override;
  const char* padName(int32_t player) override;
  Truth padRumble(int32_t player, int32_t low, int32_t high, int32_t milliseconds) override;
  // SDL's audio device, opened on first use (sdl_audio.h).
  Truth openAudio(int32_t rate, int32_t channels, AudioPull pull, void* context) override {
    return audio.open(rate, channels, pull, context);
  }
  void closeAudio() override { audio.close(); }
  Truth audioIsOpen() override { return audio.isOpen(); }
  SdlAudio audio;

  // --- State shown to tests and diagnostics.
  SDL_Window* window() const { return window_; }
  SDL_Renderer* renderer() const { return renderer_; }
  // Times the window was actually presented.
  int64_t presentCount() const { return presentCount_; }
  // Rows waiting for the next presentation (first > last when none).
  int32_t pendingFirstRow() const { return pendingFirst_; }
  int32_t pendingLastRow() const { return pendingLast_; }
  // Least seconds between presentations; setScreenMode sets it from the
  // display's refresh rate.
  double presentInterval() const { return presentInterval_; }
  void setPresentInterval(double seconds) { presentInterval_ = seconds; }

 private:
  bool ensureVideo();
  void closeScreen();
  void readRefreshRate();
  void toggleFullScreen();

  // Presentation (sdl_present.cpp).
  void presentIfDue();
  void showScreen();
  // After the renderer lost its targets (or, with `recreate`, its textures):
  // uploads every row again at the next presentation.
  void restoreTexture(bool recreate);
  // Makes the streaming texture the screen is uploaded to.
  bool createTexture(int32_t width, int32_t height);

  // Event translation (sdl_events.cpp).
  void drainSdlQueue();
  void translate(const SDL_Event& event);
  void translateKey(const SDL_KeyboardEvent& key);
  void translateText(const SDL_TextInputEvent& text);
  void translateMotion(const SDL_MouseMotionEvent& motion);
  void translateButton(const SDL_MouseButtonEvent& button, bool pressed);
  void translateWheel(const SDL_MouseWheelEvent& wheel);
  void translateWindow(const SDL_WindowEvent& window);
  void queueCloseRequest();
  // False when the queue is full and the event was dropped.
  bool queue(const InputEvent& event);
  void pointerInScreen(int32_t* x, int32_t* y) const;

  bool videoReady_ = false;
  std::string title_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  std::vector<uint32_t> pixels_;
  int32_t width_ = 0, height_ = 0;
  bool modeSwitchAllowed_ = true;

  // Presentation state.
  int32_t pendingFirst_ = INT32_MAX, pendingLast_ = -1;
  bool redisplay_ = false;
  double presentInterval_ = 1.0 / kFallbackRefreshHz;
  // When the last presentation was due (-infinity: none yet).
  double lastPresent_ = -HUGE_VAL;
  int64_t presentCount_ = 0;

  // Event state.
  std::deque<InputEvent> events_;
  int32_t wheel_ = 0, horizontalWheel_ = 0;
  int32_t heldButtons_ = 0;
  int32_t releasedOnFocusLoss_ = 0;
  bool lastWasKeyPress_ = false;
  // The ASCII value each held key was pressed with (-1: not held), so that
  // its release reports the same one.
  std::array<int16_t, SDL_NUM_SCANCODES> pressAscii_;
  size_t lastKeySlot_ = 0;
  bool swallowEnterRelease_ = false;

  // Display modes handed out by nextScreenMode.
  std::vector<int32_t> modes_;
  size_t modeIndex_ = 0;

  uint64_t counterFrequency_ = 1;

  // Gamepads, once the game asks for them.
  SdlPads pads_;
};

}  // namespace brindle
