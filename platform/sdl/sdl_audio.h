// The SDL backend's audio output: SDL's default audio device, opened when the
// engine first asks for it (a game without sound opens none), in blocks of at
// most kAudioMaxBlockFrames frames. SDL converts to whatever the device
// really plays, so the engine always sees the format it asked for. No device,
// or a driver that fails, is not fatal: open() is false and stays false
// without trying again.
#pragma once

#include <SDL.h>

#include <cstdint>

#include "platform/audio.h"

namespace brindle {

class SdlAudio {
 public:
  SdlAudio() = default;
  ~SdlAudio();
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;

  // Opens the device and starts calling `pull`; false when SDL has no device
  // here (also on every later call once that has been found out).
  Truth open(int32_t rate, int32_t channels, AudioPull pull, void* context);
  // Stops the callbacks (SDL waits for a running one) and closes the device.
  void close();
  Truth isOpen() const { return toTruth(device_ != 0); }
  SDL_AudioDeviceID device() const { return device_; }
  // Frames per block the device was opened with (0 while closed).
  int32_t blockFrames() const { return blockFrames_; }

 private:
  static void SDLCALL fill(void* self, Uint8* stream, int length);

  bool subsystemReady_ = false;
  bool unavailable_ = false;
  SDL_AudioDeviceID device_ = 0;
  AudioPull pull_ = nullptr;
  void* context_ = nullptr;
  int32_t channels_ = 0;
  int32_t blockFrames_ = 0;
};

}  // namespace brindle
