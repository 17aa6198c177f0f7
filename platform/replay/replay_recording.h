// Replaying any game: its own main calls replayRecording in place of
// installing a window, and gets the report brindle_replay gives. The game
// runs once on the replay backend (no window, no device); it is stopped at
// its first divergence; frames may be written out as they are replayed.
#pragma once

#include <cstdint>

#include "platform/backend.h"

namespace brindle {

// Exit statuses of a replay, the same as brindle_replay's.
constexpr int kReplayPassed = 0;
constexpr int kReplayDiverged = 1;
constexpr int kReplayBadInput = 2;  // unreadable or damaged recording, bad arguments
constexpr int kReplayFrameNotWritten = 3;

struct ReplayOptions {
  // Frame N is written as framesDir/frame_NNNNNN.png (the folder made if
  // missing), for frames 1, 1 + every, 1 + 2 x every, ...; null: none.
  const char* framesDir = nullptr;
  int32_t every = 1;
  // Stops the game at its first divergence (the engine's engineQuit(kTrue)).
  void (*stopGame)() = nullptr;
  // Writes the screen as a PNG file (the engine's saveScreenshot).
  Truth (*saveScreen)(const char* fileName) = nullptr;
  // Begins each line of the report: "NAME: FILE: pass: ...".
  const char* programName = "replay";
};

// Replays `fileName` with `runGame` (the game's whole run: its handlers,
// then engineStart) and prints one line: "pass: N frames replayed, every
// screen hash equal" on standard output, or the first divergence (or why
// the recording cannot be read) on standard error. Yields kReplayPassed,
// kReplayDiverged, kReplayBadInput or kReplayFrameNotWritten. The engine
// runs once per program, so this too.
int replayRecording(const char* fileName, int (*runGame)(), const ReplayOptions& options);

// Reads "--replay FILE [--frames DIR] [--every N]" from a game's arguments
// into `fileName` and `options`. 1 when they ask for a replay, 0 when
// --replay is not among them, -1 (with the usage on standard error) when
// they are not well formed. Other arguments are left for the game.
int replayArguments(int argc, char** argv, const char** fileName, ReplayOptions& options);

}  // namespace brindle
