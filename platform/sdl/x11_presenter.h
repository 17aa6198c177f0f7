// Presentation on the window system's side of an X11 window, on a thread of
// its own, so that the game's loop never waits for the display. SDL's
// renderer must stay on the thread that pumps SDL's events (its reaction to
// window events runs there), so this presenter does not use it: it opens its
// own connection to the X server and puts the scaled screen into the window
// SDL made, through shared memory. The game's thread only copies the changed
// rows into a staging screen when the presenter is ready for a frame, at
// most once per refresh period.
//
// No SDL here: only Xlib and the MIT shared-memory extension.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/sdl/screen_placement.h"

namespace brindle {

class X11Presenter {
 public:
  // Starts presenting into X window `window` of display `displayName`
  // (null: $DISPLAY) a screen of that size. Null when the display, the
  // window's visual (32-bit pixels with 8-bit red, green, blue) or shared
  // memory do not allow it; the caller presents by other means then.
  static std::unique_ptr<X11Presenter> start(const char* displayName, unsigned long window,
                                             int32_t screenWidth, int32_t screenHeight);
  ~X11Presenter();
  X11Presenter(const X11Presenter&) = delete;
  X11Presenter& operator=(const X11Presenter&) = delete;

  // The window's drawable size and the screen's place in it.
  void setPlacement(const ScreenPlacement& placement, int32_t drawableWidth,
                    int32_t drawableHeight);
  // Least seconds between presentations (one refresh period).
  void setInterval(double seconds);
  // Whether a frame handed over now would be taken: the last one is shown
  // and a refresh period has passed since.
  bool wantsFrame();
  // Copies those of rows first to last of `screen` (tightly packed, the
  // presenter's size) that differ from the last frame and has them shown,
  // with the whole window when `redisplay` (and for the first frame);
  // nothing when no row differs. Only after wantsFrame() said yes.
  void handOver(const uint32_t* screen, int32_t first, int32_t last, bool redisplay);
  // Frames put into the window so far.
  int64_t presentCount();

 private:
  struct Connection;
  X11Presenter() = default;
  void run();
  // Makes the shared image the size of the drawable; false if it cannot.
  bool resizeImage(int32_t width, int32_t height);
  void showFrame(int32_t first, int32_t last, bool redisplay, const ScreenPlacement& placement,
                 int32_t drawableWidth, int32_t drawableHeight);

  std::unique_ptr<Connection> x_;
  int32_t screenWidth_ = 0, screenHeight_ = 0;
  // Written by the game's thread only while the presenter is idle (no frame
  // waiting, none being shown); read by the presenter while it shows one.
  std::vector<uint32_t> staging_;
  // Written by the game's thread only: whether any frame was handed over.
  bool shownOnce_ = false;

  std::mutex mutex_;
  std::condition_variable wake_;
  // Under mutex_.
  bool stop_ = false;
  bool frameWaiting_ = false;
  bool busy_ = false;
  int32_t frameFirst_ = 0, frameLast_ = -1;
  bool frameRedisplay_ = false;
  ScreenPlacement placement_;
  int32_t drawableWidth_ = 0, drawableHeight_ = 0;
  double interval_ = 1.0 / 60;
  double lastShown_ = -1e300;
  int64_t presentCount_ = 0;

  std::thread thread_;
};

}  // namespace brindle
