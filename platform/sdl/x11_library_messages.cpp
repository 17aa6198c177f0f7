// Xlib's message for an extension a server lacks ("Xlib: extension
// "MIT-SHM" missing on display ..."), routed away from standard error: the
// backends that probe for an extension go on without it.
#include <X11/Xlib.h>
#include <X11/extensions/Xext.h>

#include <atomic>

#include "platform/last_error.h"
#include "platform/sdl/library_messages.h"

namespace brindle {

namespace {

std::atomic<bool> extensionReported{false};

int noteMissingExtension(Display* display, const char* extension, const char* reason) {
  if (extensionReported.exchange(true)) return 0;
  setLastError("x11: extension %s %s on display %s", extension ? extension : "?",
               reason ? reason : "missing", display ? DisplayString(display) : "?");
  return 0;
}

}  // namespace

void quietWindowLibrary() { XSetExtensionErrorHandler(&noteMissingExtension); }

}  // namespace brindle
