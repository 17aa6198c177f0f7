// Sparks, shake and fades, drawn with the engine's shapes.
#include "games/breakout/effects.h"

#include <algorithm>
#include <cmath>

#include "engine/image/draw.h"
#include "engine/shapes/shapes.h"
#include "games/breakout/drawing.h"
#include "games/breakout/levels.h"
#include "games/breakout/scenes.h"

namespace brindle::breakout {

namespace {

constexpr double kGravity = 420.0;  // pixels per second per second, downward
constexpr double kSparkRadius = 2.2;
constexpr int32_t kSparkSize = 6;  // a spark picture's side
constexpr double kPi = 3.14159265358979323846;
// Each brick kind's spark colour, opaque (silver and its cracked picture last).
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

void renderSparkPictures(Image& sheet) {
  // One small disc a colour, side by side; drawn at whole pixels, faded
  // with the picture's opacity.
  const int32_t count = static_cast<int32_t>(sizeof kSparkColours / sizeof kSparkColours[0]);
  createImage(sheet, kSparkSize * count, kSparkSize, 0x00000000, 32);
  for (int32_t i = 0; i < count; ++i)
    fillCircle(sheet, i * kSparkSize + kSparkSize / 2.0, kSparkSize / 2.0, kSparkRadius,
               kSparkColours[i], kDrawCopy);
}

void drawSparks(Image& target, const PlayDecor& decor, const Rect& clip) {
  Image& sheet = breakoutState().pictures.sparks;
  for (const Particle& p : decor.particles) {
    const Rect r = sparkExtent(p);
    if (!overlap(r, clip)) continue;
    const double left = 1.0 - p.age / kParticleSeconds;
    sheet.opacity = static_cast<uint8_t>(std::lround(255.0 * std::clamp(left, 0.0, 1.0)));
    drawClipped(sheet, target, r.x, r.y, p.picture * kSparkSize, 0, kSparkSize, kSparkSize,
                kDrawAlpha, clip);
  }
  sheet.opacity = 255;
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
