// Drawing the game: the play field (background, score band, bricks,
// shadows in multiply mode, paddle, ball, its glow in screen mode and the
// quit question) clipped to a rectangle, so that a frame redraws only what
// changed; and the small pieces menus are made of.
//
// Rectangles here are pixel areas: x to x + width - 1.
#pragma once

#include <cstdint>

#include "engine/geometry/rect.h"
#include "engine/image/image.h"
#include "games/breakout/breakout.h"

namespace brindle::breakout {

// Shown in the score band and on the menus while the sound is muted.
constexpr const char* kSoundOffText = "SOUND OFF (M)";

constexpr int32_t kShadowMode = 10;  // multiply
constexpr int32_t kGlowMode = 11;    // screen

// The common part of two areas (width or height 0 when none).
Rect intersection(const Rect& a, const Rect& b);
// The smallest area holding both.
Rect unionOf(const Rect& a, const Rect& b);
bool isEmpty(const Rect& rect);
bool overlap(const Rect& a, const Rect& b);
int64_t area(const Rect& rect);
Rect screenRect();

// Queues `rect` clipped to the screen; nothing when that leaves nothing.
void queueArea(const Rect& rect);
// Queues the area a moving sprite left and the one it entered, as one
// rectangle when they touch, else as two; nothing when it did not move.
void queueMove(const Rect& before, const Rect& after);
// The same for something whose look changes where it stays (a fading
// spark): both areas are queued even when they are one.
void queueChange(const Rect& before, const Rect& after);

// Where the ball (with glow and shadow) and the paddle (with shadow) draw.
Rect ballExtent(const Ball& ball);
Rect paddleExtent(const Paddle& paddle);
Rect powerUpExtent(const PowerUp& powerUp);
// Draws the falling power-ups' pictures, one row a kind (needs the fonts).
void renderPowerUpSheet(Image& sheet);

// Draws the part (sx, sy, w, h) of `image` placed with its corner at (x, y)
// of `target`, only where it falls inside `clip`.
void drawClipped(const Image& image, Image& target, int32_t x, int32_t y, int32_t sx, int32_t sy,
                 int32_t w, int32_t h, int32_t mode, const Rect& clip);

// Fills `rect` of `target` with `colour` (0xAARRGGBB) in alpha mode.
void fillBox(Image& target, const Rect& rect, uint32_t colour);
// A one-pixel border just inside `rect`.
void drawBorder(Image& target, const Rect& rect, uint32_t border);
// A box with a one-pixel border.
void drawPanel(Image& target, const Rect& rect, uint32_t fill, uint32_t border);
// A button: its panel (lighter while hovered) and centred label.
void drawButton(Image& target, const Button& button);
// Whether the point lies in the button's area.
bool inside(const Rect& rect, int32_t x, int32_t y);

// The play field inside `clip`: everything of the play scene.
void drawField(Image& target, const Rect& clip);

// Where the serve banner stands, and how long a broken brick lights up.
constexpr Rect kBannerRect{170, 276, 300, 88};
constexpr double kFlashSeconds = 0.12;
constexpr int32_t kFlashMode = 33;  // additive

// Renders the serve banner for the play state's level.
void renderBanner();

// Re-renders the score band from the play state when what it shows changed;
// yields whether it did.
bool refreshHud();
// Renders the quit question's box.
void renderPrompt();

}  // namespace brindle::breakout
