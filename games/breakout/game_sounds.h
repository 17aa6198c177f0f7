// The game's sounds: effects for the paddle, walls, bricks, a lost ball and a
// cleared level, and the looping tune of play, streamed.
#pragma once

#include <cstdint>
#include <string>

#include "platform/truth.h"

namespace brindle::breakout {

enum SoundEffect : int32_t {
  kSoundPaddle = 0,
  kSoundWall,
  kSoundBrick,
  kSoundBrickStrong,
  kSoundLifeLost,
  kSoundLevelClear,
  kSoundEffectCount,
};

// Loads every sound from `soundDir`; a sound that cannot be read stays
// silent. True when all were read.
Truth loadGameSounds(const std::string& soundDir);
// Stops everything and frees the sounds.
void releaseGameSounds();

// Plays an effect once, panned from -1 (left) to 1 (right).
void playEffect(SoundEffect effect, double pan);
// Starts the tune looping unless it already plays, or goes on from where a
// pause left it; pauses it, holding its place; stops it.
void startTune();
void pauseTune();
void stopTune();
Truth tunePlaying();
// The frame of the tune being heard (0 when it does not play).
int64_t tunePosition();
// The settings' volumes of effects and of the tune, 0 to 1 of their own
// levels; the tune playing follows at once.
void setVolumes(float effects, float tune);
float effectsVolume();
float tuneVolume();
// Silences every sound, or lets them be heard again.
void setMuted(Truth muted);
Truth muted();

}  // namespace brindle::breakout
