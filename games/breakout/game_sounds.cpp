// The game's sounds over the engine's audio.
#include "games/breakout/game_sounds.h"

#include "engine/audio/audio.h"

namespace brindle::breakout {

namespace {

const char* const kEffectFiles[kSoundEffectCount] = {
    "paddle.wav", "wall.wav", "brick.wav", "brick_strong.wav", "life_lost.wav", "level_clear.wav",
};
const char* const kTuneFile = "tune.wav";
constexpr float kEffectVolume = 0.8f;
constexpr float kTuneVolume = 0.45f;

Truth mutedNow = kFalse;
float effectsShare = 1.0f, tuneShare = 1.0f;  // the settings' volumes, 0 to 1
int32_t tuneVoice = 0;  // the tune's voice; 0 while it does not play
Sound* effects[kSoundEffectCount] = {};
Sound* tune = nullptr;

}  // namespace

Truth loadGameSounds(const std::string& soundDir) {
  releaseGameSounds();
  bool all = true;
  for (int32_t i = 0; i < kSoundEffectCount; ++i) {
    effects[i] = new Sound;
    all &= loadSoundFile(*effects[i], (soundDir + "/" + kEffectFiles[i]).c_str()) != kFalse;
  }
  tune = new Sound;
  all &= loadSoundFile(*tune, (soundDir + "/" + kTuneFile).c_str()) != kFalse;
  return all ? kTrue : kFalse;
}

void releaseGameSounds() {
  stopAllSounds();
  tuneVoice = 0;
  for (Sound*& sound : effects) {
    delete sound;
    sound = nullptr;
  }
  delete tune;
  tune = nullptr;
}

void playEffect(SoundEffect effect, double pan) {
  if (effect < 0 || effect >= kSoundEffectCount || !effects[effect]) return;
  playSound(*effects[effect], kEffectVolume * effectsShare, static_cast<float>(pan), kFalse);
}

void startTune() {
  if (tuneVoice > 0 || !tune) return;
  tuneVoice = playSound(*tune, kTuneVolume * tuneShare, 0.0f, kTrue);
}

void stopTune() {
  if (tuneVoice > 0) stopVoice(tuneVoice);
  tuneVoice = 0;
}

void setVolumes(float effects, float tune) {
  effectsShare = effects;
  tuneShare = tune;
  if (tuneVoice > 0) setVoiceVolume(tuneVoice, kTuneVolume * tuneShare);
}

float effectsVolume() { return effectsShare; }
float tuneVolume() { return tuneShare; }

void setMuted(Truth value) {
  mutedNow = value != kFalse ? kTrue : kFalse;
  setMasterVolume(mutedNow != kFalse ? 0.0f : 1.0f);
}

Truth muted() { return mutedNow; }

Truth tunePlaying() { return tuneVoice > 0 ? kTrue : kFalse; }

}  // namespace brindle::breakout
