// Sound: loading sounds (WAV, Ogg Vorbis, FLAC) into samples at the output
// rate, and the mixer that plays them through the installed backend's audio
// output (platform/audio.h).
//
// The mixer opens the output on the first playSound. It runs on the
// backend's audio thread; every call here is for the main thread, which
// hands its changes over in a lock-free queue. Changes, and what
// voicePlaying reports, take effect at the next block boundary, never in the
// middle of a block, so the samples heard are a pure function of the calls
// made between blocks. With no backend or no device, sounds play silently
// (voices still run, and end, by the timer) and every call still succeeds or
// fails by the same rules.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/audio.h"
#include "platform/truth.h"

namespace brindle {

// Rate of every Sound's samples: the audio output's.
constexpr int32_t kSoundRate = kAudioRate;
// Longest sound accepted, in frames (about 46 minutes at 48 kHz; 1 GiB).
constexpr int64_t kMaxSoundFrames = int64_t{1} << 27;
// What loading may cost beside that limit: a compressed file can legally
// decode to far more than its size (a few KB of FLAC silence to a gigabyte),
// so a sound may take at most kSoundFloorFrames (16 MiB of samples, about
// 44 s) plus kSoundFramesPerByte frames (1 KiB of samples) per byte of its
// file. Real music at any bitrate is well inside; longer sounds are for Music.
constexpr int64_t kSoundFloorFrames = int64_t{1} << 21;
constexpr int64_t kSoundFramesPerByte = 128;
// The most frames at kSoundRate that a sound of `fileBytes` bytes may load to.
int64_t soundFrameBudget(size_t fileBytes);
// Voices that can play at once.
constexpr int32_t kMaxVoices = 128;
// Most a voice's volume or the master volume is held to.
constexpr float kMaxVolume = 16.0f;

// A sound in memory: `frameCount` stereo frames at kSoundRate, left then
// right, as 32-bit floats. Owns its samples; destroying or releasing it
// stops its voices first.
struct Sound {
  float* samples = nullptr;  // owned; frameCount * 2 floats
  int64_t frameCount = 0;

  Sound() = default;
  ~Sound();
  Sound(const Sound&) = delete;
  Sound& operator=(const Sound&) = delete;
};

// Reads a whole WAV, Ogg Vorbis or FLAC file into `sound` (see
// loadSoundMemory). False, with `sound` as it was and a reason in
// lastError(), when the file cannot be read (only a regular file is: a FIFO
// or a device is refused without waiting on it) or decoded.
Truth loadSoundFile(Sound& sound, const char* fileName);
// Decodes `size` bytes of WAV, Ogg Vorbis or FLAC data (told apart by their
// first bytes), folds the channels to stereo and resamples once to
// kSoundRate (data already at that rate keeps its samples bit for bit); on
// success the old samples are released first. False, with `sound` as it was
// and a reason in lastError(), for anything unreadable, truncated, lying
// about its sizes or longer than soundFrameBudget(size) allows; a length the
// header gives (WAV's data size, FLAC's STREAMINFO total, Vorbis's last
// granule) is checked before any sample is decoded.
Truth loadSoundMemory(Sound& sound, const void* bytes, size_t size);
// Stops the sound's voices, then frees its samples; the sound is empty after.
void releaseSound(Sound& sound);

// Starts a voice playing `sound` from its first frame: volume held to
// 0..kMaxVolume, pan to -1 (left) .. 1 (right), looping when `loop` is true.
// Yields the voice's number, above 0 and never reused while the program
// runs, or 0 when it cannot play (no samples, no free voice).
int32_t playSound(Sound& sound, float volume, float pan, Truth loop);
// Stops the voice; nothing for a voice that has ended or never was.
void stopVoice(int32_t voice);
// Changes the voice's volume (held to 0..kMaxVolume) or pan (held to -1..1).
void setVoiceVolume(int32_t voice, float volume);
void setVoicePan(int32_t voice, float pan);
// True from playSound until the block boundary at which the voice ended or
// its stop took effect.
Truth voicePlaying(int32_t voice);
// Stops every voice.
void stopAllSounds();
// Scales the sum of all voices (held to 0..kMaxVolume; 1 at start).
void setMasterVolume(float volume);

}  // namespace brindle
