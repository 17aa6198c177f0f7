// The monitor's rate and the window's size from the X server itself.
#include "platform/sdl/x11_display_info.h"

#include <X11/extensions/Xrandr.h>

#include <cmath>

namespace brindle {

namespace {

// The rate of `mode`: its pixel clock over the pixels of a whole frame,
// blanking included.
double modeRate(const XRRModeInfo& mode) {
  // A mode without totals would divide by zero; 0 stands for an unknown rate.
  if (mode.hTotal == 0 || mode.vTotal == 0) return 0;
  double lines = mode.vTotal;
  // Double scan sends each line twice and interlace half the lines per field: 74250000 Hz over
  // 2200 x 1125 interlaced gives 74250000 / (2200 * 562.5) = 60.
  if (mode.modeFlags & RR_DoubleScan) lines *= 2;
  if (mode.modeFlags & RR_Interlace) lines /= 2;
  return static_cast<double>(mode.dotClock) / (static_cast<double>(mode.hTotal) * lines);
}

}  // namespace

bool X11ModeWatch::start(Display* display) {
  // A repeated start closes the earlier connection first, so none leaks.
  stop();
  if (!display) return false;
  own_ = XOpenDisplay(DisplayString(display));
  int errorBase = 0;
  if (!own_ || !XRRQueryExtension(own_, &eventBase_, &errorBase)) {
    stop();
    return false;
  }
  XRRSelectInput(own_, DefaultRootWindow(own_),
                 RRScreenChangeNotifyMask | RRCrtcChangeNotifyMask | RROutputChangeNotifyMask);
  // Sends the selection now; left in Xlib's buffer, it would miss changes made before the first
  // changed().
  XFlush(own_);
  return true;
}

void X11ModeWatch::stop() {
  if (own_) XCloseDisplay(own_);
  own_ = nullptr;
}

bool X11ModeWatch::changed() {
  bool any = false;
  // XPending guards XNextEvent, which would block on an empty queue. Draining it all turns a burst
  // of notices into one true.
  while (own_ && XPending(own_) > 0) {
    XEvent event;
    XNextEvent(own_, &event);
    if (event.type != eventBase_ + RRScreenChangeNotify && event.type != eventBase_ + RRNotify)
      continue;
    XRRUpdateConfiguration(&event);
    any = true;
  }
  return any;
}

int x11RefreshRate(Display* display, Window window) {
  XWindowAttributes attributes;
  if (!display || !XGetWindowAttributes(display, window, &attributes)) return 0;
  // The window's centre in root coordinates, the ones CRTC positions use.
  int cx = 0, cy = 0;
  Window child = 0;
  XTranslateCoordinates(display, window, attributes.root, attributes.width / 2,
                        attributes.height / 2, &cx, &cy, &child);
  // The Current call returns what the server already knows, without a slow probe of the outputs.
  XRRScreenResources* resources = XRRGetScreenResourcesCurrent(display, attributes.root);
  if (!resources) return 0;
  double rate = 0;
  for (int i = 0; i < resources->ncrtc && rate == 0; ++i) {
    XRRCrtcInfo* crtc = XRRGetCrtcInfo(display, resources, resources->crtcs[i]);
    if (!crtc) continue;
    // Right and bottom edges are exclusive: with two 1920-wide monitors side by side, a centre at
    // x = 1920 belongs to the second.
    const bool under = crtc->mode != None && cx >= crtc->x && cy >= crtc->y &&
                       cx < crtc->x + static_cast<int>(crtc->width) &&
                       cy < crtc->y + static_cast<int>(crtc->height);
    for (int m = 0; under && m < resources->nmode; ++m)
      if (resources->modes[m].id == crtc->mode) rate = modeRate(resources->modes[m]);
    XRRFreeCrtcInfo(crtc);
  }
  XRRFreeScreenResources(resources);
  // Rounds to the nearest, so 59.94 becomes 60.
  return rate > 0 ? static_cast<int>(std::lround(rate)) : 0;
}

bool x11WindowSize(Display* display, Window window, int* width, int* height) {
  XWindowAttributes attributes;
  if (!display || !XGetWindowAttributes(display, window, &attributes)) return false;
  *width = attributes.width;
  *height = attributes.height;
  return attributes.width > 0 && attributes.height > 0;
}

}  // namespace brindle
