// What SDL does not keep up to date about an X11 window's display: the
// refresh rate of the monitor under the window, read from the RandR
// extension (SDL reads the modes once at start-up, so a mode changed later,
// with xrandr say, would stay unseen), notice of such changes, and the
// window's real size (without a window manager a full-screen request leaves
// the window as it was, while SDL takes it to be the desktop's size).
//
// No SDL here: Xlib and RandR, from the thread that runs SDL's video.
#pragma once

#include <X11/Xlib.h>

namespace brindle {

// RandR's notices of mode changes on a connection of its own, so that what
// SDL asks of the server on its connection cannot change what is heard.
class X11ModeWatch {
 public:
  X11ModeWatch() = default;
  ~X11ModeWatch() { stop(); }
  X11ModeWatch(const X11ModeWatch&) = delete;
  X11ModeWatch& operator=(const X11ModeWatch&) = delete;

  // Starts listening on the server `display` is connected to; false when
  // it (or this build) has no RandR.
  bool start(Display* display);
  void stop();
  // Whether a notice came since the last call; never waits.
  bool changed();

 private:
  Display* own_ = nullptr;
  int eventBase_ = 0;
};

// The refresh rate, in whole hertz, of the mode of the monitor under the
// centre of `window`; 0 when RandR cannot tell.
int x11RefreshRate(Display* display, Window window);

// The window's size as the server has it; false when it cannot tell.
bool x11WindowSize(Display* display, Window window, int* width, int* height);

}  // namespace brindle
