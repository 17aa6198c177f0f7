// Without X11 support there is no Xlib of ours to quieten.
#include "platform/sdl/library_messages.h"

namespace brindle {

void quietWindowLibrary() {}

}  // namespace brindle
