// Presentation paced by the display itself, through the X Present extension:
// each frame goes from a pixmap to the window at the next vertical blank, and
// the presenter waits until the server says it was shown before it takes the
// next one. Two pixmaps take turns, since the server may scan one out (a
// flip) until the other replaces it. Only the X11 presenter's thread uses
// one, after start().
//
// No SDL here: Xlib, the Present and XFixes extensions.
#pragma once

#include <X11/Xlib.h>

#include <cstdint>

namespace brindle {

// A rectangle of the window's drawable, in pixels.
struct DrawableRect {
  int32_t x = 0, y = 0, width = 0, height = 0;
  bool empty() const { return width <= 0 || height <= 0; }
};

class X11Vblank {
 public:
  enum class Wait { kShown, kStopped, kTimedOut };

  X11Vblank() = default;
  ~X11Vblank() { stop(); }
  X11Vblank(const X11Vblank&) = delete;
  X11Vblank& operator=(const X11Vblank&) = delete;

  // Readies presentation into `window` (of depth `depth`) with pixmaps of
  // width x height; false, and nothing held, when the server lacks Present
  // or refuses it for this window. Swaps Xlib's error handler to find out
  // (x11_probe.h).
  bool start(Display* display, Window window, int depth, int32_t width, int32_t height);
  // Lets go of the pixmaps and the server's notices; ready() is false then.
  void stop();
  bool ready() const { return display_ != nullptr; }
  // Makes both pixmaps width x height (their content to be put whole).
  bool resize(int32_t width, int32_t height);
  // Puts `changed` of `image` (the whole frame, the pixmaps' size) into the
  // pixmap whose turn it is, with whatever that pixmap missed since it was
  // last shown, and asks for it to be shown at the next vertical blank with
  // only `changed` as new. False when the pixmap is not free.
  bool present(XImage* image, GC gc, const DrawableRect& changed);
  // Waits until the frame last presented is shown and the next pixmap is
  // free again, `wakeFd` has something to read, or `seconds` pass.
  Wait waitShown(int wakeFd, double seconds);
  // Frames the server said were shown.
  int64_t shownCount() const { return shown_; }
  // The rate of the vertical blank the server paces by, from its notices
  // (its frame counter over its clock), once they span `seconds` since the
  // last call that gave one; else 0. A server whose blank is simulated
  // (Xvfb, Xorg's dummy driver) may keep it at 60 Hz whatever the mode says.
  double takeBlankRate(double seconds);

 private:
  struct Buffer {
    Pixmap pixmap = 0;
    bool free = true;
    // What the pixmap still lacks of the latest frame.
    DrawableRect missing;
  };
  void readEvent(XEvent& event);
  void freePixmaps();

  Display* display_ = nullptr;
  Window window_ = 0;
  int depth_ = 0;
  int opcode_ = 0;
  XID notices_ = 0;
  Buffer buffers_[2];
  int32_t width_ = 0, height_ = 0;
  int turn_ = 0;
  // The serial of the frame in flight (0: none) and the display's frame
  // counter when the last was shown.
  uint32_t serial_ = 0, inFlight_ = 0;
  uint64_t lastMsc_ = 0;
  int64_t shown_ = 0;
  // The server's clock (microseconds) at the last frame shown, and the frame
  // counter and clock where the blank rate's measurement starts.
  uint64_t lastUst_ = 0;
  uint64_t rateMsc_ = 0, rateUst_ = 0;
  bool rateStarted_ = false;
};

}  // namespace brindle
