// The pads example: a square moved by keyboard, mouse or pad at the same
// speed on every machine. Arrow keys, a pad's left stick or d-pad, or hold
// the left mouse button; Escape or a pad's back button ends it.
#include <cstdio>

#include "engine/engine.h"
#include "engine/play_or_replay.h"
#include "pads_game.h"
#include "platform/last_error.h"
#include "platform/sdl/sdl_backend.h"

int runGame() {
  brindle::add(brindle::engine().onStart, pads_example::start);
  brindle::setWindowTitle("Brindlecore pads");
  return brindle::engineStart(pads_example::kScreenWidth, pads_example::kScreenHeight,
                              brindle::kFalse, 0)
             ? 0
             : 1;
}

// pads --record FILE records the run; pads --replay FILE replays it.
int main(int argc, char** argv) {
  brindle::SdlBackend window;
  const int status = brindle::playOrReplay(argc, argv, window, runGame, "pads");
  if (status == 1 && !brindle::engine().started)
    std::fprintf(stderr, "pads: cannot open a window: %s\n", brindle::lastError());
  return status;
}
