// Without the Present extension's library at build time the X11 presenter
// paces itself by a timer.
#include "platform/sdl/x11_vblank.h"

namespace brindle {

bool X11Vblank::start(Display*, Window, int, int32_t, int32_t) { return false; }
void X11Vblank::stop() {}
bool X11Vblank::resize(int32_t, int32_t) { return false; }
bool X11Vblank::present(XImage*, GC, const DrawableRect&) { return false; }
X11Vblank::Wait X11Vblank::waitShown(int, double) { return Wait::kTimedOut; }
void X11Vblank::readEvent(XEvent&) {}
void X11Vblank::freePixmaps() {}
double X11Vblank::takeBlankRate(double) { return 0; }

}  // namespace brindle
