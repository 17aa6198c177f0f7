// Presentation on the window system's side of an X11 window, on a thread of
// its own, so that the game's loop never waits for the display. SDL's
// renderer must stay on the thread that pumps SDL's events (its reaction to
// window events runs there), so this presenter does not use it: it opens its
// own connection to the X server and puts the scaled screen into the window
// SDL made, through shared memory. When the presenter is ready for a frame
// the game's thread hands over its screen as it unlocks it; the presenter
// copies the changed rows while the game sleeps, and the game's next lock
// waits only for what is left of that copy.
//
// Where the server has the Present extension the frame is shown at the next
// vertical blank and the presenter is ready again once the server says it
// was shown, so the display paces it and nothing tears (x11_vblank.h).
// Without Present, or when the server refuses it or stops answering, the
// presenter puts frames straight into the window, at most once per refresh
// period by its own timer.
//
// No SDL here: only Xlib and its shared-memory, Present and XFixes
// extensions.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/screen_placement.h"

namespace brindle {

class X11Presenter {
 public:
  // Starts presenting into X window `window` of display `displayName`
  // (null: $DISPLAY) a screen of that size, paced by the display when
  // `paceByDisplay` and the server allows it. Null when the display, the
  // window's visual (32-bit pixels with 8-bit red, green, blue) or shared
  // memory do not allow it; the caller presents by other means then.
  static std::unique_ptr<X11Presenter> start(const char* displayName, unsigned long window,
                                             int32_t screenWidth, int32_t screenHeight,
                                             bool paceByDisplay);
  ~X11Presenter();
  X11Presenter(const X11Presenter&) = delete;
  X11Presenter& operator=(const X11Presenter&) = delete;

  // The window's drawable size and the screen's place in it.
  void setPlacement(const ScreenPlacement& placement, int32_t drawableWidth,
                    int32_t drawableHeight);
  // Least seconds between presentations when the timer paces (one refresh
  // period); with `evenWhenPaced`, also when the display does.
  void setInterval(double seconds, bool evenWhenPaced);
  // The refresh rate the display's mode gives (0: unknown). Should Present's
  // blank keep a rate more than a few percent off it for a second, the
  // timer paces from then on, at the mode's rate.
  void setDisplayRate(int hz);
  // Whether a frame handed over now would be taken: the last one is shown
  // and, when the timer paces or the last frame changed nothing, a refresh
  // period has passed since.
  bool wantsFrame();
  // Whether the display paces presentation (Present), rather than the timer.
  bool pacedByDisplay();
  // Has the presenter take those of rows first to last of `screen` (tightly
  // packed, the presenter's size) that differ from the last frame and show
  // them, with the whole window when `redisplay` (and for the first frame);
  // nothing is shown when no row differs. Only after wantsFrame() said yes.
  // `screen` must not change until waitUntilRead() has returned.
  void handOver(const uint32_t* screen, int32_t first, int32_t last, bool redisplay);
  // Returns once the presenter no longer reads the screen handed over.
  void waitUntilRead();
  // Frames put into the window so far, and frames handed over.
  int64_t presentCount();
  int64_t handOverCount();

 private:
  struct Connection;
  X11Presenter() = default;
  void run();
  // Makes the shared image the size of the drawable; false if it cannot.
  // `probe`: the first time, when a refusal by the server must be caught.
  bool resizeImage(int32_t width, int32_t height, bool probe);
  // Copies the rows that changed from `screen` into the staging screen and
  // narrows first..last to them; false when none changed.
  bool takeChangedRows(const uint32_t* screen, int32_t* first, int32_t* last, bool redisplay);
  // Scales the staged rows into the image and has them shown; false when
  // nothing went to the window.
  bool showFrame(int32_t first, int32_t last, bool redisplay, const ScreenPlacement& placement,
                 int32_t drawableWidth, int32_t drawableHeight);
  void fallBackToTimer();
  // After a frame shown through Present: falls back to the timer when the
  // server's blank keeps a rate other than the display's.
  void checkBlankRate();

  std::unique_ptr<Connection> x_;
  int32_t screenWidth_ = 0, screenHeight_ = 0;
  // The screen as last shown; the presenter's thread only.
  std::vector<uint32_t> staging_;
  bool shownOnce_ = false;
  bool wholeNext_ = false;
  // Written to when the presenter stops, to end a wait for the display.
  int wakePipe_[2] = {-1, -1};
  // Set while the presenter reads the game's screen; cleared (with
  // readDone_ notified) under mutex_.
  std::atomic<bool> reading_{false};
  std::condition_variable readDone_;

  std::mutex mutex_;
  std::condition_variable wake_;
  // Under mutex_.
  bool stop_ = false;
  bool frameWaiting_ = false;
  bool busy_ = false;
  const uint32_t* frameScreen_ = nullptr;
  int32_t frameFirst_ = 0, frameLast_ = -1;
  bool frameRedisplay_ = false;
  ScreenPlacement placement_;
  int32_t drawableWidth_ = 0, drawableHeight_ = 0;
  double interval_ = 1.0 / 60;
  bool strict_ = false;
  bool paced_ = false;
  int displayHz_ = 0;
  // The last frame handed over differed nowhere from the one before.
  bool unchanged_ = false;
  double lastShown_ = -1e300;
  int64_t presentCount_ = 0;
  int64_t handOverCount_ = 0;

  std::thread thread_;
};

}  // namespace brindle
