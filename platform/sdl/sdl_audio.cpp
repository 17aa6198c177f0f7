// The SDL backend's audio output: SDL's audio device calling the engine's
// pull for each block, on SDL's audio thread.
#include "platform/sdl/sdl_audio.h"

#include <algorithm>
#include <cstdio>

#include "platform/last_error.h"
#include "platform/sdl/library_messages.h"

namespace brindle {

SdlAudio::~SdlAudio() {
  close();
  if (subsystemReady_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

namespace {

// Why the output is unavailable, kept for the later opens that give up at
// once: the first failure's words are the ones that explain it.
char firstFailure[256] = "audio: no output device";

void failWith(const char* what) {
  std::snprintf(firstFailure, sizeof firstFailure, "%s%s", what, SDL_GetError());
  setLastError("%s", firstFailure);
}

}  // namespace

Truth SdlAudio::open(int32_t rate, int32_t channels, AudioPull pull, void* context) {
  close();
  if (unavailable_ || !pull || rate <= 0 || channels <= 0 || channels > 8) {
    setLastError("%s", unavailable_ ? firstFailure : "audio: no such output format");
    return kFalse;
  }
  if (!subsystemReady_) {
    quietAudioLibrary();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      failWith("audio: SDL audio does not start: ");
      unavailable_ = true;
      return kFalse;
    }
    subsystemReady_ = true;
  }
  pull_ = pull;
  context_ = context;
  channels_ = channels;
  SDL_AudioSpec want{};
  want.freq = rate;
  want.format = AUDIO_F32SYS;
  want.channels = static_cast<Uint8>(channels);
  want.samples = static_cast<Uint16>(kAudioMaxBlockFrames);
  want.callback = &SdlAudio::fill;
  want.userdata = this;
  SDL_AudioSpec have{};
  // No changes allowed: SDL converts to the device's own format behind us.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device_ == 0) {
    failWith("audio: no output device: ");
    unavailable_ = true;
    pull_ = nullptr;
    context_ = nullptr;
    return kFalse;
  }
  blockFrames_ = have.samples;
  SDL_PauseAudioDevice(device_, 0);
  return kTrue;
}

void SdlAudio::close() {
  if (device_ == 0) return;
  SDL_CloseAudioDevice(device_);
  device_ = 0;
  pull_ = nullptr;
  context_ = nullptr;
  blockFrames_ = 0;
}

void SDLCALL SdlAudio::fill(void* self, Uint8* stream, int length) {
  SdlAudio& audio = *static_cast<SdlAudio*>(self);
  float* samples = reinterpret_cast<float*>(stream);
  int32_t frames = length / static_cast<int32_t>(sizeof(float)) / audio.channels_;
  // SDL asks for its block size; the engine never gets more than the maximum.
  while (frames > 0) {
    const int32_t block = std::min(frames, kAudioMaxBlockFrames);
    audio.pull_(audio.context_, samples, block);
    samples += static_cast<size_t>(block) * static_cast<size_t>(audio.channels_);
    frames -= block;
  }
}

}  // namespace brindle
