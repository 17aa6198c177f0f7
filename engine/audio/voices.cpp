// The mixer's main-thread side: voice numbers and slots, the commands handed
// to the consumer through the queue (those that do not fit wait, in order),
// samples freed once the consumer can no longer read them, the lazy opening
// of the audio output, and silent running while there is none.
#include <cstdlib>

#include "engine/audio/mixer.h"
#include "engine/audio/music_stream.h"
#include "platform/backend.h"

namespace brindle {

Mixer& theMixer() {
  static Mixer* mixer = new Mixer;
  return *mixer;
}

namespace {

// NaN counts as 0.
float holdVolume(float volume) {
  return volume > 0.0f ? (volume < kMaxVolume ? volume : kMaxVolume) : 0.0f;
}
float holdPan(float pan) {
  return pan > -1.0f ? (pan < 1.0f ? pan : 1.0f) : (pan <= -1.0f ? -1.0f : 0.0f);
}

void flushOverflow(Mixer& mixer) {
  while (!mixer.overflow.empty() && mixer.queue.push(mixer.overflow.front()))
    mixer.overflow.pop_front();
}

void send(Mixer& mixer, const MixCommand& command) {
  mixer.made += 1;
  flushOverflow(mixer);
  if (!mixer.overflow.empty() || !mixer.queue.push(command)) mixer.overflow.push_back(command);
}

// With no device the main thread is the consumer: it applies every command
// at once and, with `advance`, moves the voices on by the time passed.
void runSilently(Mixer& mixer, bool advance) {
  int64_t frames = 0;
  if (advance) {
    const double now = timerSeconds();
    // A clock that went back (another backend's) or jumped absurdly restarts.
    if (!mixer.silentClockRunning || now < mixer.silentStart || now - mixer.silentStart > 1.0e6) {
      mixer.silentStart = now;
      mixer.silentFrames = 0;
      mixer.silentClockRunning = true;
    }
    const int64_t target = static_cast<int64_t>((now - mixer.silentStart) * kSoundRate);
    frames = target - mixer.silentFrames;
    mixer.silentFrames = target;
  }
  do {
    flushOverflow(mixer);
    mixBlock(mixer, nullptr, frames);
    frames = 0;
  } while (!mixer.overflow.empty());
}

// Frees the slots whose voices the consumer reported ended, and the samples
// it has stopped reading.
void collect(Mixer& mixer) {
  for (int32_t slot = 0; slot < kMaxVoices; ++slot) {
    Mixer::Slot& entry = mixer.slots[slot];
    if (entry.voice && mixer.ended[slot].load(std::memory_order_acquire) == entry.voice)
      entry = Mixer::Slot{};
  }
  if (mixer.retired.empty()) return;
  const uint64_t taken = mixer.queue.taken();
  size_t kept = 0;
  for (const Mixer::Retired& retired : mixer.retired) {
    if (taken >= retired.after)
      std::free(retired.samples);
    else
      mixer.retired[kept++] = retired;
  }
  mixer.retired.resize(kept);
}

// At the start of every call: notices an output that closed (uninstalled
// backend, closed device), catches up when silent, collects.
Mixer& begin() {
  Mixer& mixer = theMixer();
  if (mixer.deviceOpen && !audioIsOpen()) {
    mixer.deviceOpen = false;
    mixer.silentClockRunning = false;
  }
  if (!mixer.deviceOpen) runSilently(mixer, true);
  flushOverflow(mixer);
  collect(mixer);
  collectMusics(mixer);
  serviceMusic();
  return mixer;
}

// At the end of every call that sent commands.
void end(Mixer& mixer) {
  if (!mixer.deviceOpen) runSilently(mixer, false);
  collect(mixer);
  collectMusics(mixer);
}

void openOutput(Mixer& mixer) {
  // The output opens on the first sound played (again after it closed).
  if (!mixer.deviceOpen && installedBackend() &&
      openAudio(kAudioRate, kAudioChannels, &pullMixer, &mixer))
    mixer.deviceOpen = true;
}

int32_t slotOf(const Mixer& mixer, int32_t voice) {
  if (voice <= 0) return -1;
  for (int32_t slot = 0; slot < kMaxVoices; ++slot)
    if (mixer.slots[slot].voice == voice) return slot;
  return -1;
}

void sendToVoice(int32_t voice, MixCommand::Kind kind, float value) {
  Mixer& mixer = begin();
  const int32_t slot = slotOf(mixer, voice);
  if (slot < 0) return;
  MixCommand command{};
  command.kind = kind;
  command.slot = slot;
  command.voice = voice;
  command.value = value;
  send(mixer, command);
  end(mixer);
}

}  // namespace

int32_t playSound(Sound& sound, float volume, float pan, Truth loop) {
  Mixer& mixer = begin();
  if (!sound.samples || sound.frameCount <= 0) return 0;
  int32_t slot = 0;
  while (slot < kMaxVoices && mixer.slots[slot].voice) ++slot;
  if (slot == kMaxVoices || mixer.nextVoice == INT32_MAX) return 0;
  openOutput(mixer);
  const int32_t voice = mixer.nextVoice++;
  mixer.slots[slot] = {voice, sound.samples};
  MixCommand command{};
  command.kind = MixCommand::kPlay;
  command.slot = slot;
  command.voice = voice;
  command.value = holdVolume(volume);
  command.pan = holdPan(pan);
  command.loop = loop != kFalse;
  command.samples = sound.samples;
  command.frames = sound.frameCount;
  send(mixer, command);
  end(mixer);
  return voice;
}

void stopVoice(int32_t voice) { sendToVoice(voice, MixCommand::kStop, 0.0f); }
void setVoiceVolume(int32_t voice, float volume) {
  sendToVoice(voice, MixCommand::kVolume, holdVolume(volume));
}
void setVoicePan(int32_t voice, float pan) { sendToVoice(voice, MixCommand::kPan, holdPan(pan)); }

Truth voicePlaying(int32_t voice) {
  Mixer& mixer = begin();
  return toTruth(slotOf(mixer, voice) >= 0);
}

void stopAllSounds() {
  Mixer& mixer = begin();
  MixCommand command{};
  command.kind = MixCommand::kStopAll;
  send(mixer, command);
  end(mixer);
}

void setMasterVolume(float volume) {
  Mixer& mixer = begin();
  MixCommand command{};
  command.kind = MixCommand::kMaster;
  command.value = holdVolume(volume);
  send(mixer, command);
  end(mixer);
}

void retireSamples(float* samples) {
  Mixer& mixer = begin();
  bool playing = false;
  for (int32_t slot = 0; slot < kMaxVoices; ++slot) {
    Mixer::Slot& entry = mixer.slots[slot];
    if (!entry.voice || entry.samples != samples) continue;
    MixCommand command{};
    command.kind = MixCommand::kStop;
    command.slot = slot;
    command.voice = entry.voice;
    send(mixer, command);
    entry.samples = nullptr;
    playing = true;
  }
  end(mixer);
  // Silent, the stops are applied already; with a device, the samples wait
  // until the consumer has taken the stops.
  if (!playing || !mixer.deviceOpen)
    std::free(samples);
  else
    mixer.retired.push_back({samples, mixer.made});
}

Mixer& beginMixerCall() { return begin(); }
void endMixerCall(Mixer& mixer) { end(mixer); }
void sendCommand(Mixer& mixer, const MixCommand& command) { send(mixer, command); }
void openMixerOutput(Mixer& mixer) { openOutput(mixer); }

void retireMusic(MusicStream* stream) {
  Mixer& mixer = begin();
  // Silent, every command is applied already; with a device, the stream
  // waits until the consumer has taken the last one naming it.
  if (!mixer.deviceOpen)
    delete stream;
  else
    mixer.retiredMusics.push_back({stream, mixer.made});
}

}  // namespace brindle
