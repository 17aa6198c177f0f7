// A game's main in one call, with recording and replaying built in:
//
//   game                                          plays in the window
//   game --record FILE                            plays and records into FILE
//   game --replay FILE [--frames DIR] [--every N] replays FILE with this game
//
// The replay is platform/replay's replayRecording with the engine's quit and
// screenshot: no window opens, one line reports it, and the status is
// brindle_replay's (0 pass, 1 divergence, 2 unreadable recording or bad
// arguments, 3 a frame not written).
#pragma once

#include "platform/backend.h"

namespace brindle {

// Replays when the arguments ask for it and yields the status; -1 when they
// do not mention --replay, so the game plays.
int replayFromArguments(int argc, char** argv, int (*runGame)(), const char* programName);

// The whole main: a replay as above, or `window` installed for `runGame`
// (recording it with --record FILE) and uninstalled after. Yields the
// replay's status, runGame's, or 2 for a recording that could not be
// started or written whole (after one line on standard error).
int playOrReplay(int argc, char** argv, Backend& window, int (*runGame)(), const char* programName);

}  // namespace brindle
