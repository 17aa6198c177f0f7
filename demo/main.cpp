// The program's entry: the bouncing-ball demo in a window. Run it from the
// folder that holds images/. Ends with exit status 1 when the game is over,
// and also, after one line on standard error, when no window can be opened.
#include <cstdio>

#include "demo/demo_game.h"
#include "engine/engine.h"
#include "platform/sdl/sdl_backend.h"

int main() {
  brindle::SdlBackend window;
  brindle::installBackend(&window);
  const int status = brindle::demoMain();
  const bool opened = brindle::engine().started != brindle::kFalse;
  brindle::installBackend(nullptr);
  if (!opened) {
    std::fprintf(stderr, "cannot open a window: %s\n", window.failureReason().c_str());
    return 1;
  }
  return status;
}
