// The program's entry: the bouncing-ball demo in a window. Run it from the
// folder that holds images/. Ends with exit status 1 when the game is over.
#include "demo/demo_game.h"
#include "platform/sdl/sdl_backend.h"

int main() {
  brindle::SdlBackend window;
  brindle::installBackend(&window);
  const int status = brindle::demoMain();
  brindle::installBackend(nullptr);
  return status;
}
