// The web backend's sound output: brindle_web_audio.js runs a Web Audio
// context at 48 kHz whose script processor asks for each buffer of frames
// here, on the page's main thread between frames, and the open output's pull
// fills them in blocks as a device's callback would.
#include <emscripten.h>

#include <algorithm>

#include "platform/web/web_backend.h"

namespace brindle {

Truth WebBackend::openAudio(int32_t rate, int32_t channels, AudioPull pull, void* context) {
  closeAudio();
  if (!pull || rate != kAudioRate || channels != kAudioChannels) return kFalse;
  // Until a gesture has let the page's context run there is no device.
  const int running = EM_ASM_INT({ return Module.brindleAudioRunning ? 1 : 0; });
  if (!running) return kFalse;
  audioPull_ = pull;
  audioContext_ = context;
  return kTrue;
}

void WebBackend::closeAudio() {
  audioPull_ = nullptr;
  audioContext_ = nullptr;
}

Truth WebBackend::audioIsOpen() {
  // A context the browser suspended (or closed) pulls no more: the output is
  // closed then, so the mixer goes on silently by the clock instead of
  // piling up commands no pull takes, and opens again with the next sound.
  if (audioPull_ && !EM_ASM_INT({ return Module.brindleAudioRunning ? 1 : 0; })) closeAudio();
  return audioPull_ ? kTrue : kFalse;
}

const float* WebBackend::pullAudioFrames(int32_t frames) {
  frames = std::max(frames, 0);
  audioFrames_.assign(static_cast<size_t>(frames) * kAudioChannels, 0.0f);
  for (int32_t done = 0; audioPull_ && done < frames;) {
    const int32_t block = std::min(frames - done, kAudioMaxBlockFrames);
    audioPull_(audioContext_, audioFrames_.data() + static_cast<size_t>(done) * kAudioChannels,
               block);
    done += block;
  }
  return audioFrames_.data();
}

}  // namespace brindle

extern "C" {

// The next `frames` frames, interleaved left and right; null without a page.
EMSCRIPTEN_KEEPALIVE const float* brindle_web_audio_pull(int32_t frames) {
  brindle::WebBackend* page = brindle::webEventTarget();
  return page ? page->pullAudioFrames(frames) : nullptr;
}

}  // extern "C"
