// Internal to the mixer: its state on both sides of the command queue. The
// main thread (voices.cpp) owns the voice table it hands out numbers from,
// the commands not yet queued and the samples waiting to be freed; the
// consumer (mixer_block.cpp: the audio thread, or the main thread while no
// device plays) owns the voices being mixed and reports back, per voice
// slot, the number of the last voice that ended there.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/audio/command_queue.h"
#include "engine/audio/music.h"

namespace brindle {

struct MusicStream;

struct MixCommand {
  enum Kind : int32_t {
    kPlay,
    kStop,
    kVolume,
    kPan,
    kStopAll,
    kMaster,
    // Musics: `slot` is the music slot, `voice` the stream's generation.
    kMusicPlay,
    kMusicStop,
    kMusicSeek,
    kMusicPause,
    kMusicResume,
    kMusicVolume
  };
  Kind kind;
  int32_t slot;
  int32_t voice;
  float value;           // volume, pan or master volume
  float pan;             // kPlay
  bool loop;             // kPlay
  const float* samples;  // kPlay
  int64_t frames;        // kPlay
  MusicStream* music;    // kMusicPlay
};

struct MixMusic {
  MusicStream* stream = nullptr;  // null: slot free
  uint32_t generation = 0;
  float volume = 0;
  bool paused = false;
  int32_t offset = 0;  // frames already heard of the chunk at the ring's head
};

struct MixVoice {
  const float* samples = nullptr;
  int64_t frames = 0;
  int64_t position = 0;
  float volume = 0, pan = 0;
  int32_t voice = 0;  // 0: slot free
  bool loop = false;
};

struct Mixer {
  // --- Consumer side.
  MixVoice voices[kMaxVoices];
  float master = 1.0f;
  // Slots whose voice ended during the block being mixed.
  int32_t endedInBlock[kMaxVoices];
  int32_t endedCount = 0;
  MixMusic musics[kMaxPlayingMusics];

  // --- Shared.
  CommandQueue<MixCommand, 4096> queue;
  std::atomic<int32_t> ended[kMaxVoices];

  // --- Main side.
  struct Slot {
    int32_t voice = 0;
    const float* samples = nullptr;
  };
  Slot slots[kMaxVoices];
  int32_t nextVoice = 1;
  // Commands made so far (queued or waiting in `overflow`).
  uint64_t made = 0;
  std::deque<MixCommand> overflow;
  struct Retired {
    float* samples;
    uint64_t after;  // freed once the consumer has taken this many commands
  };
  std::vector<Retired> retired;
  struct RetiredMusic {
    MusicStream* stream;
    uint64_t after;
  };
  std::vector<RetiredMusic> retiredMusics;
  MusicStream* musicSlots[kMaxPlayingMusics] = {};
  // True while the backend's output is open and pulls from this mixer.
  bool deviceOpen = false;
  // Silent running: the timer reading and frames advanced since it began.
  double silentStart = 0;
  int64_t silentFrames = 0;
  bool silentClockRunning = false;

  Mixer() {
    for (auto& slot : ended) slot.store(0, std::memory_order_relaxed);
  }
};

// The one mixer; never destroyed, so sounds released at exit still find it.
Mixer& theMixer();

// Consumer: applies every queued command, then mixes `frames` frames into
// `out` (frames * 2 floats), or with `out` null only moves the voices on.
void mixBlock(Mixer& mixer, float* out, int64_t frames);
// The AudioPull handed to the backend; `context` is the Mixer.
void pullMixer(void* context, float* samples, int32_t frames);

// Main side: stops the voices playing `samples` and frees them, at once or
// as soon as the consumer can no longer read them.
void retireSamples(float* samples);

// Main side, for Music: what every call does first (notices a closed output,
// catches up when silent, collects), and last after sending commands.
Mixer& beginMixerCall();
void endMixerCall(Mixer& mixer);
void sendCommand(Mixer& mixer, const MixCommand& command);
// Opens the output if it is not, as the first playSound does.
void openMixerOutput(Mixer& mixer);
// Frees the stream once the consumer has taken every command sent so far.
void retireMusic(MusicStream* stream);
// Notices musics the consumer ended and frees retired streams it is done with.
void collectMusics(Mixer& mixer);
// out[j] += in[j] x the gain of j's side, for `frames` stereo frames.
void addScaledFrames(float* out, const float* in, int64_t frames, float left, float right);
// Consumer: mixes the playing musics into `out` (null: moves them on).
void mixMusics(Mixer& mixer, float* out, int64_t frames);

}  // namespace brindle
