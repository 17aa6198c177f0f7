// Present's requests and notices for the X11 presenter's thread.
#include "platform/sdl/x11_vblank.h"

#include <X11/extensions/XShm.h>
#include <X11/extensions/Xfixes.h>
#include <X11/extensions/Xpresent.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cmath>

#include "platform/sdl/x11_probe.h"

namespace brindle {

namespace {

double secondsNow() {
  using Clock = std::chrono::steady_clock;
  return std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
}

// Smallest rectangle holding both. An empty one is skipped, since its zero origin would stretch
// the box to the corner: {0,10,320,5} and {0,40,320,2} give {0,10,320,32}.
DrawableRect unite(const DrawableRect& a, const DrawableRect& b) {
  if (a.empty()) return b;
  if (b.empty()) return a;
  const int32_t left = std::min(a.x, b.x), top = std::min(a.y, b.y);
  const int32_t right = std::max(a.x + a.width, b.x + b.width);
  const int32_t bottom = std::max(a.y + a.height, b.y + b.height);
  return {left, top, right - left, bottom - top};
}

}  // namespace

bool X11Vblank::start(Display* display, Window window, int depth, int32_t width,
                      int32_t height) {
  stop();
  int event = 0, error = 0, major = 1, minor = 0;
  if (!XPresentQueryExtension(display, &opcode_, &event, &error) ||
      !XPresentQueryVersion(display, &major, &minor))
    return false;
  // Regions need XFixes 2, and the server answers nothing before it is asked.
  int fixesMajor = 2, fixesMinor = 0;
  if (!XFixesQueryExtension(display, &event, &error) ||
      !XFixesQueryVersion(display, &fixesMajor, &fixesMinor) || fixesMajor < 2)
    return false;
  display_ = display;
  window_ = window;
  depth_ = depth;
  // display_, window_ and depth_ are set first because resize() creates the pixmaps from them, and
  // stop() needs display_ to release whatever was made before a refusal.
  const bool accepted = serverAccepts(display, [&] {
    notices_ =
        XPresentSelectInput(display, window, PresentCompleteNotifyMask | PresentIdleNotifyMask);
    return notices_ != 0 && resize(width, height);
  });
  if (!accepted) stop();
  return accepted;
}

void X11Vblank::freePixmaps() {
  for (Buffer& buffer : buffers_) {
    // The server keeps a pixmap it still shows until it is done with it.
    if (buffer.pixmap) XFreePixmap(display_, buffer.pixmap);
    buffer = Buffer{};
  }
  width_ = height_ = 0;
}

void X11Vblank::stop() {
  if (!display_) return;
  rateStarted_ = false;
  freePixmaps();
  if (notices_) XPresentFreeInput(display_, window_, notices_);
  XFlush(display_);
  display_ = nullptr;
  notices_ = 0;
  inFlight_ = 0;
}

bool X11Vblank::resize(int32_t width, int32_t height) {
  if (!display_ || width <= 0 || height <= 0) return false;
  // inFlight_ is kept, so present() refuses new frames until the notice for a frame sent before
  // the resize has been read.
  freePixmaps();
  for (Buffer& buffer : buffers_) {
    buffer.pixmap = XCreatePixmap(display_, window_, static_cast<unsigned>(width),
                                  static_cast<unsigned>(height), static_cast<unsigned>(depth_));
    if (!buffer.pixmap) return false;
    buffer.missing = {0, 0, width, height};
  }
  width_ = width;
  height_ = height;
  turn_ = 0;
  return true;
}

bool X11Vblank::present(XImage* image, GC gc, const DrawableRect& changed) {
  Buffer& buffer = buffers_[turn_];
  // Refusal comes before any state changes, so `changed` is not recorded as missing and the caller
  // still has to get it shown.
  if (!display_ || !buffer.pixmap || !buffer.free || inFlight_ != 0 || changed.empty())
    return false;
  // Both pixmaps collect each change, but only the one put now is cleared. If rows 10 to 14 go
  // into one pixmap and rows 40 to 41 change next, the other receives rows 10 to 41.
  for (Buffer& each : buffers_) each.missing = unite(each.missing, changed);
  const DrawableRect& put = buffer.missing;
  // The server reads the shared image when it reaches this request, so the image must stay as it
  // is until then. The later completion notice shows that this point has passed.
  XShmPutImage(display_, buffer.pixmap, gc, image, put.x, put.y, put.x, put.y,
               static_cast<unsigned>(put.width), static_cast<unsigned>(put.height), False);
  buffer.missing = {};
  XRectangle rect{static_cast<short>(changed.x), static_cast<short>(changed.y),
                  static_cast<unsigned short>(changed.width),
                  static_cast<unsigned short>(changed.height)};
  const XserverRegion update = XFixesCreateRegion(display_, &rect, 1);
  // Zero means no frame in flight, so the serial wraps from 4294967295 to 1.
  serial_ = serial_ + 1 == 0 ? 1 : serial_ + 1;
  // At the first vertical blank after the last frame shown, and never in the
  // same one: with a divisor of 1 a target already past means the next blank.
  XPresentPixmap(display_, window_, buffer.pixmap, serial_, None, update, 0, 0, None, None, None,
                 PresentOptionNone, lastMsc_ + 1, 1, 0, nullptr, 0);
  XFixesDestroyRegion(display_, update);
  XFlush(display_);
  buffer.free = false;
  inFlight_ = serial_;
  turn_ ^= 1;
  return true;
}

void X11Vblank::readEvent(XEvent& event) {
  if (event.type != GenericEvent || event.xcookie.extension != opcode_) return;
  if (!XGetEventData(display_, &event.xcookie)) return;
  if (event.xcookie.evtype == PresentCompleteNotify) {
    const auto* done = static_cast<XPresentCompleteNotifyEvent*>(event.xcookie.data);
    // Only the notice for the frame in flight counts; a stale serial must not end the wait for a
    // newer frame.
    if (done->kind == PresentCompleteKindPixmap && done->serial_number == inFlight_) {
      inFlight_ = 0;
      // A counter or clock that went back (another monitor) starts afresh.
      if (!rateStarted_ || done->msc < rateMsc_ || done->ust < rateUst_) {
        rateMsc_ = done->msc;
        rateUst_ = done->ust;
        rateStarted_ = true;
      }
      lastMsc_ = done->msc;
      lastUst_ = done->ust;
      shown_ += 1;
    }
  } else if (event.xcookie.evtype == PresentIdleNotify) {
    const auto* idle = static_cast<XPresentIdleNotifyEvent*>(event.xcookie.data);
    // Idle notices are matched by pixmap, separately from completion: a shown pixmap can stay in
    // use until the other replaces it.
    for (Buffer& buffer : buffers_)
      if (buffer.pixmap == idle->pixmap) buffer.free = true;
  }
  XFreeEventData(display_, &event.xcookie);
}

// Divides blanks by time, not frames by time, so a slow game does not lower the result: 60 blanks
// over 1000000 microseconds give 60. Too short a span leaves the start in place and keeps growing.
double X11Vblank::takeBlankRate(double seconds) {
  if (!rateStarted_) return 0;
  const double span = static_cast<double>(lastUst_ - rateUst_) * 1e-6;
  if (span < seconds || span <= 0) return 0;
  const double rate = static_cast<double>(lastMsc_ - rateMsc_) / span;
  rateMsc_ = lastMsc_;
  rateUst_ = lastUst_;
  return rate;
}

X11Vblank::Wait X11Vblank::waitShown(int wakeFd, double seconds) {
  const double deadline = secondsNow() + seconds;
  for (;;) {
    // Drained before polling, because events Xlib has already queued no longer make the socket
    // readable.
    while (XPending(display_) > 0) {
      XEvent event;
      XNextEvent(display_, &event);
      readEvent(event);
    }
    if (inFlight_ == 0 && buffers_[turn_].free) return Wait::kShown;
    const double left = deadline - secondsNow();
    if (left <= 0) return Wait::kTimedOut;
    pollfd fds[2] = {{ConnectionNumber(display_), POLLIN, 0}, {wakeFd, POLLIN, 0}};
    // Rounded up so that a remaining 0.4 ms waits 1 ms instead of spinning on a zero timeout. An
    // early or interrupted return just loops, against the same deadline.
    poll(fds, 2, static_cast<int>(std::ceil(left * 1000)));
    if (fds[1].revents != 0) return Wait::kStopped;
  }
}

}  // namespace brindle
