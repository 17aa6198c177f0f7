// The mixer's consumer side: at each block boundary it applies the queued
// commands, then adds every voice's samples x volume x pan gain, scales the
// sum by the master volume and holds it to -1..1. Allocates nothing and
// takes no lock.
#include <algorithm>

#include "engine/audio/mixer.h"
#include "engine/audio/music_stream.h"

namespace brindle {

namespace {

void endVoice(Mixer& mixer, int32_t slot) {
  mixer.ended[slot].store(mixer.voices[slot].voice, std::memory_order_release);
  mixer.voices[slot] = MixVoice{};
}

// A music command; one naming a stream no longer in its slot (it ended)
// tells that stream so, for the generation the command was sent with.
void applyMusic(Mixer& mixer, const MixCommand& command) {
  MixMusic& music = mixer.musics[command.slot];
  const uint32_t generation = static_cast<uint32_t>(command.voice);
  if (command.kind == MixCommand::kMusicPlay) {
    music = MixMusic{};
    music.stream = command.music;
    music.generation = generation;
    music.volume = command.value;
    return;
  }
  if (music.stream != command.music) {
    if (command.kind != MixCommand::kMusicStop)
      command.music->finished.store(generation, std::memory_order_release);
    return;
  }
  switch (command.kind) {
    case MixCommand::kMusicStop: {
      // What the ring holds for this play will never be heard: room for the
      // next (whose chunks, already decoded, have a later generation).
      MusicRing& ring = music.stream->ring;
      while (MusicChunk* chunk = readableChunk(ring)) {
        if (static_cast<int32_t>(chunk->generation - music.generation) > 0) break;
        releaseChunk(ring);
      }
      music = MixMusic{};
      break;
    }
    case MixCommand::kMusicSeek:
      music.generation = generation;
      music.offset = 0;
      break;
    case MixCommand::kMusicPause: music.paused = true; break;
    case MixCommand::kMusicResume: music.paused = false; break;
    case MixCommand::kMusicVolume: music.volume = command.value; break;
    default: break;
  }
}

void apply(Mixer& mixer, const MixCommand& command) {
  if (command.kind >= MixCommand::kMusicPlay) {
    applyMusic(mixer, command);
    return;
  }
  if (command.kind == MixCommand::kStopAll) {
    for (int32_t slot = 0; slot < kMaxVoices; ++slot)
      if (mixer.voices[slot].voice) endVoice(mixer, slot);
    return;
  }
  if (command.kind == MixCommand::kMaster) {
    mixer.master = command.value;
    return;
  }
  MixVoice& voice = mixer.voices[command.slot];
  if (command.kind == MixCommand::kPlay) {
    voice.samples = command.samples;
    voice.frames = command.frames;
    voice.position = 0;
    voice.volume = command.value;
    voice.pan = command.pan;
    voice.voice = command.voice;
    voice.loop = command.loop;
    return;
  }
  // The rest name a voice that may have ended since.
  if (voice.voice != command.voice) return;
  if (command.kind == MixCommand::kStop)
    endVoice(mixer, command.slot);
  else if (command.kind == MixCommand::kVolume)
    voice.volume = command.value;
  else if (command.kind == MixCommand::kPan)
    voice.pan = command.value;
}

// out[j] += in[j] x gain of j's side, for `frames` stereo frames. Four floats
// at a time so the compiler keeps them in one vector; the same products and
// sums as one at a time.
void addScaled(float* __restrict out, const float* __restrict in, int64_t frames, float left,
               float right) {
  const float gains[4] = {left, right, left, right};
  const int64_t count = frames * 2;
  int64_t j = 0;
  for (; j + 4 <= count; j += 4)
    for (int32_t k = 0; k < 4; ++k) out[j + k] += in[j + k] * gains[k];
  for (; j < count; j += 2) {
    out[j] += in[j] * left;
    out[j + 1] += in[j + 1] * right;
  }
}

// x master volume, then held to -1..1; NaN (from hostile infinities) to 0.
void finish(float* out, int64_t frames, float master) {
  const int64_t count = frames * 2;
  for (int64_t j = 0; j < count; ++j) {
    float value = out[j] * master;
    value = value > 1.0f ? 1.0f : value;
    out[j] = value >= -1.0f ? value : (value < -1.0f ? -1.0f : 0.0f);
  }
}

}  // namespace

void addScaledFrames(float* out, const float* in, int64_t frames, float left, float right) {
  addScaled(out, in, frames, left, right);
}

void mixBlock(Mixer& mixer, float* out, int64_t frames) {
  MixCommand command;
  while (mixer.queue.pop(command)) apply(mixer, command);
  if (frames <= 0) return;

  if (out) std::fill(out, out + frames * 2, 0.0f);
  mixer.endedCount = 0;
  for (int32_t slot = 0; slot < kMaxVoices; ++slot) {
    MixVoice& voice = mixer.voices[slot];
    if (!voice.voice) continue;
    if (!out && voice.loop) {
      voice.position = (voice.position + frames % voice.frames) % voice.frames;
      continue;
    }
    const float left = voice.volume * (1.0f - std::max(0.0f, voice.pan));
    const float right = voice.volume * (1.0f + std::min(0.0f, voice.pan));
    int64_t done = 0;
    while (done < frames) {
      const int64_t run = std::min(frames - done, voice.frames - voice.position);
      if (out) addScaled(out + done * 2, voice.samples + voice.position * 2, run, left, right);
      voice.position += run;
      done += run;
      if (voice.position < voice.frames) continue;
      // The sample after the last is the first again, or the voice is over.
      if (voice.loop) {
        voice.position = 0;
      } else {
        mixer.endedInBlock[mixer.endedCount++] = slot;
        break;
      }
    }
  }
  mixMusics(mixer, out, frames);
  if (out) finish(out, frames, mixer.master);
  // Ends are reported at the block's end, never in its middle.
  for (int32_t i = 0; i < mixer.endedCount; ++i) endVoice(mixer, mixer.endedInBlock[i]);
}

void pullMixer(void* context, float* samples, int32_t frames) {
  noteMusicPull();
  mixBlock(*static_cast<Mixer*>(context), samples, frames);
}

}  // namespace brindle
