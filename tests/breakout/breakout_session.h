// A scripted session of Brindle Breakout through every scene: title, a game
// with serves and bricks, pause, the quit question answered no and then
// yes, a second game lost to the end, game over with initials, the title,
// Escape; recorded on the headless backend. The replay test replays it on the
// desktop, the browser test in a page.
#pragma once

#include <string>

#include "games/breakout/breakout.h"

namespace brindle::breakout_test {

// The options the session is played with (and must be replayed with): the
// built-in font, no fading, waiting balls served after 2.5 s, 60 frames a
// second, the game's pictures and sounds from the source tree.
breakout::BreakoutOptions sessionOptions();

// Records the session into `file`, from no saved data (in a folder beside
// it, emptied first); 0, with "recorded N frames" on standard error, or 10 the recording
// did not start, 11 it was not written whole, 12 the game failed, 13 it
// never reached game over. The engine runs once per program, so this too.
int recordSession(const std::string& file);

}  // namespace brindle::breakout_test
