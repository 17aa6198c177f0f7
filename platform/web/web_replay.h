// A recording replayed in a browser page with the game linked into the page's
// program: the page (replay.html.in, configured for each program) fetches the
// recording into the program's files before it starts.
#pragma once

namespace brindle {

// Replays `fileName` with `runGame` (the game's whole run) as brindle_replay
// does, calling `stopGame` at the first divergence; the one-line report goes
// to the page's console streams, and the page is told the outcome through
// Module.onReplayEnded(passed, milliseconds), the time from reading the
// recording to the game's end. Yields replayRecording's status.
int replayInPage(const char* fileName, int (*runGame)(), void (*stopGame)());

}  // namespace brindle
