// Brindle Breakout's scripted session (tests/breakout/breakout_session.h),
// recorded headless on the desktop, replayed in a page (breakout_replay.html
// fetches session.rec beside it) with the options it was recorded with, the
// pictures and sounds packed under /breakout.
#include "engine/engine.h"
#include "games/breakout/breakout.h"
#include "platform/web/web_replay.h"

namespace {

// The session's options but for where the files are.
int runSession() {
  brindle::breakout::BreakoutOptions options;
  options.dataDir = "/breakout";
  options.fontFamily.clear();
  options.fadeSeconds = 0.0;
  options.autoServeSeconds = 2.5;
  options.frameLimit = 60;
  return brindle::breakout::breakoutMain(options);
}

void quitAtOnce() { brindle::engineQuit(brindle::kTrue); }

}  // namespace

int main() { return brindle::replayInPage("session.rec", runSession, quitAtOnce); }
