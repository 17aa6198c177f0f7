// A script of sounds for the engine's mixer, run the same way headless on the
// desktop and in a browser page, so the two outputs can be compared sample
// for sample: WAV sounds and a music made in memory at the output rate (no
// resampling, which differs between the builds), started at once, then
// changed between the output's buffers of kSoundScriptBufferFrames frames.
#pragma once

#include <cstdint>

namespace brindle {

constexpr int32_t kSoundScriptBufferFrames = 1024;
constexpr int32_t kSoundScriptBuffers = 48;

// Loads the sounds and the music and starts playing them (the first sound
// played opens the output). False, with the reason in lastError(), when
// any of them does not load.
bool startSoundScript();
// What the script does once buffer `buffer` (0, 1, ...) has been pulled:
// its changes are heard from the next buffer on.
void soundScriptAfterBuffer(int32_t buffer);

}  // namespace brindle
