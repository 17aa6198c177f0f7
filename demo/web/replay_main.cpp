// A recording of the demo replayed in a browser page (replay.html fetches
// session.rec beside it): every frame's screen hash is compared with the
// recorded one, and the page says how it went.
#include "demo/demo_game.h"
#include "engine/engine.h"
#include "platform/web/web_replay.h"

namespace {

void quitAtOnce() { brindle::engineQuit(brindle::kTrue); }

}  // namespace

int main() { return brindle::replayInPage("session.rec", brindle::demoMain, quitAtOnce); }
