// Trying a request the X server may refuse (shared memory from a display on
// another machine, an extension that does not take this window) without
// Xlib's default error handler, which would end the program.
#pragma once

#include <X11/Xlib.h>

#include <functional>

namespace brindle {

// Runs `request`, then waits for the server's answer; true when `request`
// yielded true and the server reported no error meanwhile. Xlib's error
// handler is the whole program's: call this only on the thread that runs
// SDL's video, before the presenter thread runs.
bool serverAccepts(Display* display, const std::function<bool()>& request);

}  // namespace brindle
