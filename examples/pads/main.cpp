// The pads example: a square moved by keyboard, mouse or pad at the same
// speed on every machine. Arrow keys, a pad's left stick or d-pad, or hold
// the left mouse button; Escape or a pad's back button ends it.
#include <cstdio>

#include "engine/engine.h"
#include "pads_game.h"
#include "platform/last_error.h"
#include "platform/sdl/sdl_backend.h"

int main() {
  brindle::SdlBackend window;
  brindle::installBackend(&window);
  brindle::add(brindle::engine().onStart, pads_example::start);
  brindle::setWindowTitle("Brindlecore pads");
  const brindle::Truth opened = brindle::engineStart(pads_example::kScreenWidth,
                                                     pads_example::kScreenHeight, brindle::kFalse,
                                                     0);
  brindle::installBackend(nullptr);
  if (!opened) {
    std::fprintf(stderr, "pads: cannot open a window: %s\n", brindle::lastError());
    return 1;
  }
  return 0;
}
