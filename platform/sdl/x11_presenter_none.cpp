// Without Xlib at build time there is no X11 presenter: SDL's renderer
// presents every window on the screen's thread.
#include "platform/sdl/x11_presenter.h"

namespace brindle {

struct X11Presenter::Connection {};

std::unique_ptr<X11Presenter> X11Presenter::start(const char*, unsigned long, int32_t, int32_t,
                                                  bool) {
  return nullptr;
}
X11Presenter::~X11Presenter() = default;
void X11Presenter::setPlacement(const ScreenPlacement&, int32_t, int32_t) {}
void X11Presenter::setInterval(double, bool) {}
void X11Presenter::setDisplayRate(int) {}
bool X11Presenter::wantsFrame() { return false; }
bool X11Presenter::pacedByDisplay() { return false; }
void X11Presenter::handOver(const uint32_t*, int32_t, int32_t, bool) {}
void X11Presenter::waitUntilRead() {}
int64_t X11Presenter::presentCount() { return 0; }
int64_t X11Presenter::handOverCount() { return 0; }

}  // namespace brindle
