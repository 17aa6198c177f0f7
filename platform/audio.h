// The audio output: one stream of 32-bit float frames that the installed
// backend plays. The engine does not push samples; the backend pulls them,
// block by block, through a callback the engine gives when it opens the
// output. The SDL backend opens SDL's audio device and calls back on SDL's
// audio thread; the headless backend has no device and calls back when a
// test pulls. With no backend installed, or no device, nothing opens.
#pragma once

#include <cstdint>

#include "platform/truth.h"

namespace brindle {

// The output the engine asks for: 48,000 frames a second, two channels
// (left, right), 32-bit float samples, interleaved.
constexpr int32_t kAudioRate = 48000;
constexpr int32_t kAudioChannels = 2;
// Most frames a device asks for in one block (about 10 ms at 48 kHz).
constexpr int32_t kAudioMaxBlockFrames = 512;

// Fills `frames` frames (frames * channels floats) at `samples`. Runs on
// the backend's audio thread: it must not block for long or allocate.
using AudioPull = void (*)(void* context, float* samples, int32_t frames);

// Opens the installed backend's audio output at `rate` frames a second with
// `channels` channels, calling `pull` with `context` for every block; an
// output already open is closed first. False when there is no backend or no
// device (none present, or the driver failed): nothing is called back then.
Truth openAudio(int32_t rate, int32_t channels, AudioPull pull, void* context);
// Stops the callbacks and closes the output; when it returns, `pull` is not
// running and will not be called again. Nothing when none is open.
void closeAudio();
// Whether the installed backend's output is open (and so may be calling back).
Truth audioIsOpen();

}  // namespace brindle
