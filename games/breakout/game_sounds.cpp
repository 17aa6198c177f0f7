// The game's sounds over the engine's audio: effects loaded whole, the tune
// streamed as music, so that a pause holds its place.
#include "games/breakout/game_sounds.h"

#include "engine/audio/audio.h"
#include "engine/audio/music.h"

namespace brindle::breakout {

namespace {

// Indexed by SoundEffect, so the names must stand in the enum's order. A new enumerator needs a
// name here too, or its slot is null and loadGameSounds builds a path from a null pointer.
const char* const kEffectFiles[kSoundEffectCount] = {
    "paddle.wav", "wall.wav", "brick.wav", "brick_strong.wav", "life_lost.wav", "level_clear.wav",
};
const char* const kTuneFile = "tune.wav";
// The levels at a full setting; the settings' shares scale them, so an effects share of 0.5 plays
// at 0.8 * 0.5 = 0.4.
constexpr float kEffectVolume = 0.8f;
constexpr float kTuneVolume = 0.45f;

// Muting and the shares outlive releaseGameSounds, so a reload keeps the player's choices.
Truth mutedNow = kFalse;
float effectsShare = 1.0f, tuneShare = 1.0f;  // the settings' volumes, 0 to 1
Sound* effects[kSoundEffectCount] = {};
Music* tune = nullptr;  // open when its file could be read
// tuneStarted stays true through a pause; tunePaused is set only while tuneStarted is.
bool tuneStarted = false, tunePaused = false;

}  // namespace

Truth loadGameSounds(const std::string& soundDir) {
  releaseGameSounds();
  bool all = true;
  for (int32_t i = 0; i < kSoundEffectCount; ++i) {
    effects[i] = new Sound;
    // &= does not short-circuit, so the remaining files are still loaded after one fails.
    all &= loadSoundFile(*effects[i], (soundDir + "/" + kEffectFiles[i]).c_str()) != kFalse;
  }
  tune = new Music;
  if (!openMusicFile(*tune, (soundDir + "/" + kTuneFile).c_str())) {
    delete tune;
    tune = nullptr;
    all = false;
  }
  return all ? kTrue : kFalse;
}

void releaseGameSounds() {
  // Playback ends before the sounds it reads from are deleted.
  stopAllSounds();
  for (Sound*& sound : effects) {
    delete sound;
    sound = nullptr;
  }
  if (tune) closeMusic(*tune);
  delete tune;
  tune = nullptr;
  tuneStarted = tunePaused = false;
}

void playEffect(SoundEffect effect, double pan) {
  if (effect < 0 || effect >= kSoundEffectCount || !effects[effect]) return;
  playSound(*effects[effect], kEffectVolume * effectsShare, static_cast<float>(pan), kFalse);
}

// Resumes a paused tune, leaves a playing one alone, and otherwise plays from the beginning,
// including when the tune has ended by itself.
void startTune() {
  if (!tune) return;
  if (tunePaused) {
    resumeMusic(*tune);
    tunePaused = false;
    return;
  }
  if (tuneStarted && musicPlaying(*tune)) return;
  tuneStarted = playMusic(*tune, kTuneVolume * tuneShare, kTrue) != kFalse;
}

void pauseTune() {
  if (!tune || !tuneStarted || tunePaused) return;
  pauseMusic(*tune);
  tunePaused = true;
}

void stopTune() {
  if (tune && tuneStarted) stopMusic(*tune);
  tuneStarted = tunePaused = false;
}

int64_t tunePosition() { return tune && tuneStarted ? musicPosition(*tune) : 0; }

// The parameter `effects` hides the array of that name. A new effects share counts from the next
// playEffect.
void setVolumes(float effects, float tuneVolume) {
  effectsShare = effects;
  tuneShare = tuneVolume;
  if (tune && tuneStarted) setMusicVolume(*tune, kTuneVolume * tuneShare);
}

float effectsVolume() { return effectsShare; }
float tuneVolume() { return tuneShare; }

// Works on the master volume alone, so the tune keeps its place and the shares keep their values.
void setMuted(Truth value) {
  mutedNow = value != kFalse ? kTrue : kFalse;
  setMasterVolume(mutedNow != kFalse ? 0.0f : 1.0f);
}

Truth muted() { return mutedNow; }

Truth tunePlaying() { return toTruth(tune && tuneStarted && !tunePaused && musicPlaying(*tune)); }

}  // namespace brindle::breakout
