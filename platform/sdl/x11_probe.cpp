/*
 * Turns X errors raised during a trial request into a false result.
 */
#include "platform/sdl/x11_probe.h"

namespace brindle {

namespace {

bool refused = false;
int noteRefusal(Display*, XErrorEvent*) {
  refused = true;
  return 0;
}

}  // namespace

bool serverAccepts(Display* display, const std::function<bool()>& request) {
  refused = false;
  XErrorHandler previous = XSetErrorHandler(noteRefusal);
  const bool sent = request();
  // Errors arrive asynchronously, so they must be in before the old handler returns.
  XSync(display, False);
  XSetErrorHandler(previous);
  return sent && !refused;
}

}  // namespace brindle
