// The SDL2 backend: a real window showing a 32-bit screen held in memory,
// input from SDL's event queue, the pointer, the display's modes and a high
// resolution clock. Only the platform layer includes SDL.
//
// SDL's window, renderer and event queue belong to the thread that opened
// the screen (SDL's renderer must stay on one thread, and the renderer's own
// reaction to window events runs wherever events are pumped). Only that
// thread presents and drains events; on any other, sleepMs is a plain sleep
// and pollEvent finds nothing. An X11 window is presented by a thread of the
// backend's own that does not use SDL's renderer (x11_presenter.h): once the
// last frame is shown it takes the screen as it is unlocked and copies the
// changed rows while the game sleeps; locking the screen again waits for the
// rest of that copy. It shows each frame at the display's vertical blank
// where the X server offers Present, else at most once per refresh period by
// a timer. Other windows are presented by SDL's renderer on the screen's
// thread, paced by the timer: vsync there would hold up the game's thread.
// Either way a window is presented only when a row differs from the picture
// it shows (or the window system asks for it again).
//
// The screen is scaled by the backend itself into the window's drawable
// pixels (high-DPI aware), proportions kept and centred with black bars, or
// by whole multiples with flag 8; pointer positions arrive in screen
// pixels by the same rule (screen_placement.h). Presentation never waits for
// the display: rows handed to present() are collected and shown at most once
// per refresh period of the display the window is on, from present(),
// pollEvent() or sleepMs(), whichever comes first once the period has passed.
#pragma once

#include <SDL.h>

#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/backend.h"
#include "platform/sdl/sdl_pads.h"
#include "platform/sdl/sdl_audio.h"
#include "platform/screen_placement.h"
#include "platform/sdl/screen_scaler.h"

namespace brindle {

class X11ModeWatch;
class X11Presenter;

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
  // Opens a resizable, high-DPI aware window (flag 1: full screen on the
  // desktop; without flag 4 Alt+Enter switches between the two; flag 8:
  // scaled by whole multiples only) with a 32-bit screen. Any earlier window
  // closes first; on failure there is no screen at all and failureReason()
  // says why.
  void setScreenMode(int32_t width, int32_t height, int32_t depth, int32_t pages, int32_t flags,
                     int32_t refresh) override;
  // The screen; first waits until the presenter thread no longer reads it.
  ScreenSurface screen() override;
  void screenLocking() override;
  // Collects rows first to last (clipped to the screen) for the next
  // presentation and presents when one is due (on the screen's thread).
  void present(int32_t firstRow, int32_t lastRow) override;
  // Drains SDL's queue into ours, then hands out the oldest event. On a
  // thread other than the screen's: false, and nothing is touched.
  Truth pollEvent(InputEvent& event) override;
  // Pointer in screen pixels, the wheel's position, buttons 1/2/4 held, and
  // clip 1 while the pointer is confined to the window (else 0). On the
  // screen's thread as SDL knows them now; on any other thread as the
  // screen's thread last saw them (its last poll or pointer move), since the
  // window's size and SDL's pointer change only on that thread.
  void getMouse(int32_t* x, int32_t* y, int32_t* wheel, int32_t* buttons, int32_t* clip) override;
  // Shows (non-zero) or hides the system pointer and moves it to x, y of the
  // screen; clip 1 confines it to the window, 0 frees it, -1 leaves it.
  void setMouse(int32_t x, int32_t y, int32_t visible, int32_t clip) override;
  // Modes of the window's display whose pixels take depth bits.
  int32_t nextScreenMode(int32_t depth) override;
  double timerSeconds() override;
  // On the screen's thread presents if a presentation is due, then sleeps.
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
  Truth toggleFullScreen() override;
  SdlAudio audio;

  // --- State shown to tests and diagnostics.
  SDL_Window* window() const { return window_; }
  SDL_Renderer* renderer() const { return renderer_; }
  // Times the window was actually presented, and frames handed to the
  // presenter thread (0 without it).
  int64_t presentCount() const;
  int64_t handOverCount() const;
  // Whether the X11 presenter thread shows this window (else SDL's renderer
  // on the screen's thread does).
  bool presenterThread() const { return presenter_ != nullptr; }
  // Off: windows opened from now on are presented by SDL's renderer even on
  // X11 (to compare the two in benchmarks and tests). On by default.
  void allowPresenterThread(bool allowed) { presenterAllowed_ = allowed; }
  // Whether the presenter thread shows frames at the display's vertical
  // blank (X Present), paced by the display, rather than by its own timer.
  // It can fall back to the timer later, when the server stops answering
  // or its blank keeps another rate than the display's mode.
  bool vblankPaced() const;
  // Off: the presenter thread of windows opened from now on paces itself by
  // its timer even where Present is offered (to compare the two in
  // benchmarks and tests). On by default.
  void allowVblankPacing(bool allowed) { vblankAllowed_ = allowed; }
  // Rows waiting for the next presentation (first > last when none).
  int32_t pendingFirstRow() const { return pendingFirst_; }
  int32_t pendingLastRow() const { return pendingLast_; }
  // Why the last setScreenMode failed ("" after a success), in SDL's words.
  const std::string& failureReason() const { return failureReason_; }
  std::string screenFailureReason() const override { return failureReason_; }
  // The refresh rate of the display the window is on (its current mode),
  // read when the window opens, moves, is resized or changes full screen and
  // when the display's modes change; kFallbackRefreshHz when the display
  // does not tell.
  int refreshRate() const { return refreshHz_; }
  // Least seconds between presentations: one refresh period, unless a test
  // set its own (a negative value returns to the display's). Kept by the
  // timer; a display that paces presentation keeps to its own period, or to
  // a test's when one is set.
  double presentInterval() const {
    return intervalOverride_ >= 0 ? intervalOverride_ : 1.0 / refreshHz_;
  }
  void setPresentInterval(double seconds);
  // Where the screen is shown, in drawable pixels, and the window's size in
  // points and in drawable pixels.
  const ScreenPlacement& placement() const { return placement_; }
  int32_t windowWidth() const { return windowWidth_; }
  int32_t windowHeight() const { return windowHeight_; }
  // Window position (points) to screen pixel, the rule events and getMouse
  // share.
  void windowToScreen(int32_t windowX, int32_t windowY, int32_t* x, int32_t* y) const;

 private:
  bool ensureVideo();
  void closeScreen();
  // The display (sdl_display.cpp).
  void readRefreshRate();
  // Listens for mode changes of the window's display where SDL does not
  // tell of them (X11), and reads the rate again after one.
  void watchDisplayModes();
  void checkDisplayModes();
  // The window's size as its window system has it (X11 only); false when
  // SDL's own must do.
  bool readServerWindowSize(int32_t* width, int32_t* height);
  bool onScreenThread() const { return std::this_thread::get_id() == screenThread_.load(); }
  // Reads the window's sizes and places the screen in it again.
  void updatePlacement();

  // Presentation (sdl_present.cpp).
  // Starts the X11 presenter for the window when its driver is x11.
  void startPresenterThread();
  void presentIfDue();
  void showScreen();
  // After the renderer lost its targets (or, with `recreate`, its textures):
  // uploads every row again at the next presentation.
  void restoreTexture(bool recreate);
  // Makes the streaming texture the scaled screen is uploaded to, the size
  // of the placement.
  bool createTexture(int32_t width, int32_t height);
  // Uploads rows first to last of the screen, scaled, to the texture.
  void uploadRows(int32_t first, int32_t last);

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

  // What getMouse answers, read on the screen's thread and kept for others.
  struct PointerState {
    int32_t x = 0, y = 0, wheel = 0, buttons = 0, clip = 0;
  };
  PointerState readPointer() const;
  // Keeps the pointer as the screen's thread sees it now for other threads.
  void publishPointer();

  bool videoReady_ = false;
  std::string failureReason_;
  // The thread that opened the screen: the one that presents.
  std::atomic<std::thread::id> screenThread_{};
  std::string title_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  std::unique_ptr<X11Presenter> presenter_;
  bool presenterAllowed_ = true;
  bool vblankAllowed_ = true;
  std::vector<uint32_t> pixels_;
  // The picture SDL's renderer shows, to upload only rows that differ; and
  // whether every row must go up whatever it holds (a new texture).
  std::vector<uint32_t> shown_;
  bool uploadWhole_ = false;
  int32_t width_ = 0, height_ = 0;
  bool modeSwitchAllowed_ = true;
  bool wholeMultiples_ = false;

  // The window in points and in drawable pixels, and the screen's place.
  int32_t windowWidth_ = 0, windowHeight_ = 0;
  int32_t drawableWidth_ = 0, drawableHeight_ = 0;
  ScreenPlacement placement_;
  ScreenScaler scaler_;

  // Presentation state.
  int32_t pendingFirst_ = INT32_MAX, pendingLast_ = -1;
  bool redisplay_ = false;
  int refreshHz_ = kFallbackRefreshHz;
  // Notices of the X11 display's mode changes (null elsewhere).
  std::unique_ptr<X11ModeWatch> modeWatch_;
  double intervalOverride_ = -1.0;
  // When the last presentation was due (-infinity: none yet).
  double lastPresent_ = -HUGE_VAL;
  int64_t presentCount_ = 0;

  // The pointer for other threads, under pointerMutex_.
  mutable std::mutex pointerMutex_;
  PointerState publishedPointer_;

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
