// Sparks, shake and fades, drawn with the engine's shapes.
#include "games/breakout/effects.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"
#include "engine/shapes/shapes.h"
#include "games/breakout/drawing.h"
#include "games/breakout/levels.h"
#include "games/breakout/scenes.h"

namespace brindle::breakout {

namespace {

constexpr double kGravity = 420.0;  // pixels per second per second, downward
constexpr double kSparkRadius = 2.2;
constexpr int32_t kSparkSize = 6;  // the side of the box a spark's disc keeps within
constexpr double kPi = 3.14159265358979323846;
// Each brick kind's spark colour, opaque (silver and its cracked picture last);
// a spark fades from it to nothing over its time.
constexpr uint32_t kSparkColours[] = {0xFFFF6A5A, 0xFFFFA040, 0xFFFFE060, 0xFF70E070,
                                      0xFF60E0E0, 0xFF7090FF, 0xFFC080FF, 0xFFE0E8F0};

}  // namespace

void throwSparks(PlayDecor& decor, int32_t cell, int32_t kind) {
  const Rect r = brickRect(cell / kBrickColumns, cell % kBrickColumns);
  // Spread round the brick and told apart by the cell, so that no two
  // bricks throw alike and nothing needs a random source.
  for (int32_t i = 0; i < kParticlesPerBrick; ++i) {
    const double angle = 2 * kPi * i / kParticlesPerBrick + cell * 0.37;
    const double speed = 90.0 + 25.0 * ((i * 7 + cell) % 4);
    Particle p;
    p.x = r.x + r.width / 2.0;
    p.y = r.y + r.height / 2.0;
    p.vx = speed * std::cos(angle);
    p.vy = speed * std::sin(angle) - 60.0;
    p.picture = std::clamp(kind, 0, 7);
    decor.particles.push_back(p);
  }
}

void ageSparks(PlayDecor& decor, double seconds) {
  for (Particle& p : decor.particles) {
    p.x += p.vx * seconds;
    p.y += p.vy * seconds;
    p.vy += kGravity * seconds;
    p.age += seconds;
  }
  decor.particles.erase(std::remove_if(decor.particles.begin(), decor.particles.end(),
                                       [](const Particle& p) { return p.age >= kParticleSeconds; }),
                        decor.particles.end());
}

Rect sparkExtent(const Particle& p) {
  const int32_t x = static_cast<int32_t>(std::lround(p.x)) - kSparkSize / 2;
  const int32_t y = static_cast<int32_t>(std::lround(p.y)) - kSparkSize / 2;
  return Rect{x, y, kSparkSize, kSparkSize};
}

void drawSparks(Image& target, const PlayDecor& decor, const Rect& clip) {
  // On the screen the draw clip keeps each disc inside this pass's
  // rectangle; an image (the shaking field, the menus' backdrop) is drawn
  // whole, so it needs none.
  const bool onScreen = getBuffer(target) == nullptr;
  if (onScreen) setDrawClip(clip);
  for (const Particle& p : decor.particles) {
    if (!overlap(sparkExtent(p), clip)) continue;
    const double left = std::clamp(1.0 - p.age / kParticleSeconds, 0.0, 1.0);
    const uint32_t alpha = static_cast<uint32_t>(std::lround(255.0 * left));
    if (alpha == 0) continue;
    fillCircle(target, p.x, p.y, kSparkRadius, (kSparkColours[p.picture] & 0xFFFFFFu) | alpha << 24,
               kDrawAlpha);
  }
  if (onScreen) clearDrawClip();
}

void shakeOffset(const PlayDecor& decor, int32_t& dx, int32_t& dy) {
  dx = dy = 0;
  if (decor.shakeSeconds <= 0) return;
  const double strength = decor.shakeSeconds / kShakeSeconds;
  const double t = kShakeSeconds - decor.shakeSeconds;
  dx = static_cast<int32_t>(std::lround(5.0 * strength * std::sin(t * 83.0)));
  dy = static_cast<int32_t>(std::lround(4.0 * strength * std::cos(t * 71.0)));
}

Transform shakeTransform(const PlayDecor& decor) {
  int32_t dx = 0, dy = 0;
  shakeOffset(decor, dx, dy);
  const double strength = decor.shakeSeconds > 0 ? decor.shakeSeconds / kShakeSeconds : 0.0;
  const double turn = 0.012 * strength * std::sin((kShakeSeconds - decor.shakeSeconds) * 61.0);
  const Transform around =
      about(rotated(identityTransform(), turn), kScreenWidth / 2.0, kScreenHeight / 2.0);
  return translated(around, dx, dy);
}

void startFade() {
  BreakoutState& s = breakoutState();
  s.fadeLeft = s.options.fadeSeconds > 0 ? s.options.fadeSeconds : 0.0;
  if (s.fadeLeft > 0) queueWholeScreen();
}

void advanceFade(double frameTime) {
  BreakoutState& s = breakoutState();
  if (s.fadeLeft <= 0) return;
  s.fadeLeft = std::max(0.0, s.fadeLeft - std::max(frameTime, 0.0));
  queueWholeScreen();  // the last one shows the scene clear
}

void drawFade(Image& target, const Rect& clip) {
  const BreakoutState& s = breakoutState();
  if (s.fadeLeft <= 0 || s.options.fadeSeconds <= 0) return;
  const double share = std::min(1.0, s.fadeLeft / s.options.fadeSeconds);
  const uint32_t alpha = static_cast<uint32_t>(std::lround(255.0 * share));
  if (alpha == 0) return;
  fillRect(target, intersection(clip, screenRect()), alpha << 24, kDrawAlpha);
}

}  // namespace brindle::breakout
