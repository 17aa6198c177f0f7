// Brindle Breakout's effects: sparks from broken bricks, the field's shake
// when a ball is lost, and scenes fading in from black. All are timed in the
// frames' own time (sparks and shake in fixed steps), so a replay shows them
// alike.
#pragma once

#include <cstdint>

#include "engine/geometry/rect.h"
#include "engine/image/image.h"
#include "engine/image/transform.h"
#include "games/breakout/breakout.h"

namespace brindle::breakout {

constexpr double kParticleSeconds = 0.6;
constexpr int32_t kParticlesPerBrick = 8;
constexpr double kShakeSeconds = 0.35;

// Throws a brick's sparks from the middle of `cell`, in the brick's colour.
void throwSparks(PlayDecor& decor, int32_t cell, int32_t kind);
// Moves and ages the sparks by `seconds`; those past their time go.
void ageSparks(PlayDecor& decor, double seconds);
// The area a spark covers.
Rect sparkExtent(const Particle& particle);
// Draws the sparks within `clip`, as discs fading with their age.
void drawSparks(Image& target, const PlayDecor& decor, const Rect& clip);
// The field's offset this frame while it shakes (0, 0 when still).
void shakeOffset(const PlayDecor& decor, int32_t& dx, int32_t& dy);
// How the shaking field is drawn this frame: moved by the offset and turned
// a little about the screen's middle.
Transform shakeTransform(const PlayDecor& decor);

// Starts the fade-in of the scene just entered, as long as the options say.
void startFade();
// Runs the fade down by a frame's time; queues the screen while it lasts.
void advanceFade(double frameTime);
// Darkens `clip` of the target by what is left of the fade.
void drawFade(Image& target, const Rect& clip);

}  // namespace brindle::breakout
