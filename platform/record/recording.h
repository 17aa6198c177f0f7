// Recording a session: from startRecording on, every answer the platform
// gives the engine and the game (timer readings, polled events, pointer
// reads, the random seed and every random number, screen mode results,
// display modes) goes to a recording file, with a hash of the screen after
// each frame. A replay backend (platform/replay) plays it back.
//
// Start before engineStart to record a whole game, stop after it returns and
// before the wrapped backend is destroyed.
#pragma once

#include "platform/platform.h"

namespace brindle {

// Wraps the installed backend in a recording one, writing to `fileName`
// (created or replaced). False, and nothing changed, when no backend is
// installed, a recording is already running or the file cannot be created.
Truth startRecording(const char* fileName);

// Ends the recording, writes it out whole and puts the original backend back.
// Yields false when no recording was running or a write failed (the file is
// then incomplete and a reader refuses it).
Truth stopRecording();

// Whether a recording is running.
Truth recordingActive();

}  // namespace brindle
