// Without RandR at build time SDL's own view of the display stands.
#include "platform/sdl/x11_display_info.h"

namespace brindle {

bool X11ModeWatch::start(Display*) { return false; }
void X11ModeWatch::stop() {}
bool X11ModeWatch::changed() { return false; }
int x11RefreshRate(Display*, Window) { return 0; }
bool x11WindowSize(Display*, Window, int*, int*) { return false; }

}  // namespace brindle
