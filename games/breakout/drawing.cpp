// Drawing the play field clipped to rectangles, and the pieces of menus.
#include "games/breakout/drawing.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/engine.h"
#include "engine/image/draw.h"
#include "games/breakout/effects.h"
#include "games/breakout/game_sounds.h"
#include "games/breakout/levels.h"
#include "games/breakout/ui_text.h"

namespace brindle::breakout {

namespace {

// Paints the play field in layers, each cut to a clip rectangle, and works out which screen
// rectangles must be redrawn when something moves or changes. drawField is the centre: it lays the
// background, then blends everything else over it through drawClipped. The score band, banner,
// quit box and power-up sheet are pictures rendered beforehand by refreshHud, renderBanner,
// renderPrompt and renderPowerUpSheet, so a change in what they show appears only after they run
// again. The extent functions must cover every pixel drawField paints for the same object, or
// traces stay behind when it moves. All of it reads the shared breakoutState().
constexpr int32_t kBallSize = 14;
constexpr int32_t kGlowSize = 48;
constexpr int32_t kShadowSize = 16;
constexpr int32_t kShadowDx = 4, kShadowDy = 6;  // the ball's shadow, from its centre less 8
constexpr int32_t kPaddleShadowDx = 3, kPaddleShadowDy = 4;
constexpr int32_t kPaddleShadowWidth = 92, kPaddleShadowHeight = 20;

int32_t pixelOf(double v) { return static_cast<int32_t>(std::floor(v + 0.5)); }

// A picture drawn `width` wide from one `pictureWidth` wide: its ends as
// they are, its middle repeated, so a wider paddle keeps its rounded ends.
void drawStretched(const Image& picture, int32_t pictureWidth, int32_t height, Image& target,
                   int32_t x, int32_t y, int32_t width, int32_t mode, const Rect& clip) {
  // The picture must be wider than both ends together (40 pixels); otherwise the middle would be 0
  // or less and the loop below would not advance.
  constexpr int32_t kEnd = 20;
  if (width == pictureWidth) {
    drawClipped(picture, target, x, y, 0, 0, width, height, mode, clip);
    return;
  }
  const int32_t middle = pictureWidth - 2 * kEnd;
  drawClipped(picture, target, x, y, 0, 0, kEnd, height, mode, clip);
  for (int32_t at = kEnd; at < width - kEnd; at += middle) {
    // The last piece is cut to fit. For the 92-wide shadow picture the middle is 52; drawn 140
    // wide, it gets pieces at 20 (52 wide) and 72 (48 wide), then the right end at 120.
    const int32_t piece = std::min(middle, width - kEnd - at);
    drawClipped(picture, target, x + at, y, kEnd, 0, piece, height, mode, clip);
  }
  drawClipped(picture, target, x + width - kEnd, y, pictureWidth - kEnd, 0, kEnd, height, mode,
              clip);
}

void drawBallShadow(Image& target, const Ball& ball, const Rect& clip) {
  const Pictures& p = breakoutState().pictures;
  const int32_t bx = pixelOf(ball.x), by = pixelOf(ball.y);
  drawClipped(p.shadow, target, bx - kShadowSize / 2 + kShadowDx, by - kShadowSize / 2 + kShadowDy,
              0, 0, kShadowSize, kShadowSize, kShadowMode, clip);
}

void drawBall(Image& target, const Ball& ball, const Rect& clip) {
  const Pictures& p = breakoutState().pictures;
  const int32_t bx = pixelOf(ball.x), by = pixelOf(ball.y);
  // The glow goes down first, so that the ball's disc stays on top of it.
  drawClipped(p.glow, target, bx - kGlowSize / 2, by - kGlowSize / 2, 0, 0, kGlowSize, kGlowSize,
              kGlowMode, clip);
  drawClipped(p.ball, target, bx - kBallSize / 2, by - kBallSize / 2, 0, 0, kBallSize, kBallSize,
              kDrawAlpha, clip);
}

// Yields the row of the brick sheet to draw. The kind serves directly as the row number, so the
// order of the sheet's rows must follow the kinds; only a silver brick on its last hit swaps to
// the cracked row.
int32_t brickPicture(const Brick& brick) {
  if (brick.kind == kBrickSilver && brick.hitsLeft == 1) return kBrickCracked;
  return brick.kind;
}

void drawBricks(Image& target, const Rect& clip) {
  const PlayState& play = breakoutState().play;
  const Image& bricks = breakoutState().pictures.bricks;
  for (int32_t row = 0; row < kBrickRows; ++row) {
    for (int32_t column = 0; column < kBrickColumns; ++column) {
      const Brick& brick = play.bricks[row][column];
      if (brick.hitsLeft <= 0) continue;
      const Rect r = brickRect(row, column);
      if (!overlap(r, clip)) continue;
      drawClipped(bricks, target, r.x, r.y, 0, brickPicture(brick) * kBrickHeight, kBrickWidth,
                  kBrickHeight, kDrawAlpha, clip);
    }
  }
}

}  // namespace

// Right and bottom edges are exclusive, so areas that only touch share nothing: x 0 width 10 and x
// 10 width 5 give left 10, right 10, hence empty. An empty result still carries a position, so
// test it with isEmpty.
Rect intersection(const Rect& a, const Rect& b) {
  const int32_t left = std::max(a.x, b.x), top = std::max(a.y, b.y);
  const int32_t right = std::min(a.x + a.width, b.x + b.width);
  const int32_t bottom = std::min(a.y + a.height, b.y + b.height);
  if (right <= left || bottom <= top) return Rect{left, top, 0, 0};
  return Rect{left, top, right - left, bottom - top};
}

// An empty area is ignored rather than joined; otherwise an empty one at 0, 0 would stretch the
// result to the screen's corner.
Rect unionOf(const Rect& a, const Rect& b) {
  if (isEmpty(a)) return b;
  if (isEmpty(b)) return a;
  const int32_t left = std::min(a.x, b.x), top = std::min(a.y, b.y);
  const int32_t right = std::max(a.x + a.width, b.x + b.width);
  const int32_t bottom = std::max(a.y + a.height, b.y + b.height);
  return Rect{left, top, right - left, bottom - top};
}

// Negative sizes count as empty too. drawBorder and drawPanel rely on this when they subtract 2
// from a small side.
bool isEmpty(const Rect& rect) { return rect.width <= 0 || rect.height <= 0; }

bool overlap(const Rect& a, const Rect& b) { return !isEmpty(intersection(a, b)); }

// One side is widened before multiplying, so the product is formed in 64 bits. The empty test also
// keeps two negative sizes from giving a positive area.
int64_t area(const Rect& rect) {
  return isEmpty(rect) ? 0 : static_cast<int64_t>(rect.width) * rect.height;
}

Rect screenRect() { return Rect{0, 0, kScreenWidth, kScreenHeight}; }

void queueArea(const Rect& rect) {
  Rect clipped = intersection(rect, screenRect());
  if (isEmpty(clipped)) return;
  queueRedraw(clipped);
}

void queueMove(const Rect& before, const Rect& after) {
  if (before.x == after.x && before.y == after.y && before.width == after.width &&
      before.height == after.height)
    return;
  queueChange(before, after);
}

void queueChange(const Rect& before, const Rect& after) {
  // Touching or overlapping areas go as one: fewer, larger draws cost less
  // than the overlap drawn twice.
  const Rect grown{before.x - 1, before.y - 1, before.width + 2, before.height + 2};
  // The one-pixel margin makes touching areas count as overlapping: x 0 width 10 grows to end at
  // 11 and so meets an area starting at 10, but not one starting at 11. An empty area on either
  // side is harmless, since unionOf and queueArea both pass over it.
  if (overlap(grown, after)) {
    queueArea(unionOf(before, after));
  } else {
    queueArea(before);
    queueArea(after);
  }
}

// The glow's square alone is enough: it reaches 24 pixels each way from the centre, while the
// shadow spans only -4 to 12 across and -2 to 14 down. A larger or further shadow would have to be
// added here.
Rect ballExtent(const Ball& ball) {
  return Rect{pixelOf(ball.x) - kGlowSize / 2, pixelOf(ball.y) - kGlowSize / 2, kGlowSize,
              kGlowSize};
}

// Repeats the arithmetic drawField uses for the paddle and its shadow, including the cut to a
// whole width before halving. Change both together. The shadow grows by as much as the paddle
// does: 30 pixels over kPaddleWidth makes it 122 wide.
Rect paddleExtent(const Paddle& paddle) {
  const int32_t width = static_cast<int32_t>(paddle.width);
  const int32_t left = pixelOf(paddle.x) - width / 2;
  const Rect body{left, static_cast<int32_t>(kPaddleTop), width,
                  static_cast<int32_t>(kPaddleHeight)};
  const Rect shadow{left + kPaddleShadowDx, static_cast<int32_t>(kPaddleTop) + kPaddleShadowDy,
                    width + kPaddleShadowWidth - static_cast<int32_t>(kPaddleWidth),
                    kPaddleShadowHeight};
  return unionOf(body, shadow);
}

Rect powerUpExtent(const PowerUp& powerUp) {
  return Rect{pixelOf(powerUp.x) - kPowerUpWidth / 2, pixelOf(powerUp.y) - kPowerUpHeight / 2,
              kPowerUpWidth, kPowerUpHeight};
}

void renderPowerUpSheet(Image& sheet) {
  struct Look {
    const char* letter;
    uint32_t fill, border;
  };
  // Indexed by power-up kind, and the row drawn here is the one drawField picks with the same
  // number, so the entries must stay in the order of the kinds.
  const Look looks[kPowerKinds] = {
      {"W", 0xFF2E7D4F, 0xFFA8F0C0},  // wide: green
      {"M", 0xFF2A4FA8, 0xFFB0C8FF},  // multiball: blue
      {"S", 0xFF9A6A1C, 0xFFFFE0A0},  // slow: amber
      {"+", 0xFFA82A4A, 0xFFFFB0C8},  // life: red
  };
  createImage(sheet, kPowerUpWidth, kPowerUpHeight * kPowerKinds, 0x00000000, 32);
  for (int32_t kind = 0; kind < kPowerKinds; ++kind) {
    const Rect r{0, kind * kPowerUpHeight, kPowerUpWidth, kPowerUpHeight};
    drawPanel(sheet, r, looks[kind].fill, looks[kind].border);
    drawUiTextCentred(sheet, kPowerUpWidth / 2, r.y + kPowerUpHeight - 3, looks[kind].letter,
                      0xFFFFFFFF, kTextSmall);
  }
}

// Whatever the clip cuts from the left or top is also skipped in the source, so the picture stays
// in place instead of sliding. With x 100, sx 20 and a clip starting at 105, drawing starts at 105
// from source column 25.
void drawClipped(const Image& image, Image& target, int32_t x, int32_t y, int32_t sx, int32_t sy,
                 int32_t w, int32_t h, int32_t mode, const Rect& clip) {
  const Rect part = intersection(Rect{x, y, w, h}, clip);
  if (isEmpty(part)) return;
  drawImageOnto(image, target, part.x, part.y, sx + (part.x - x), sy + (part.y - y), part.width,
                part.height, mode);
}

// Builds a temporary picture of the rectangle's size on each call and blends it, so the colour's
// alpha counts.
void fillBox(Image& target, const Rect& rect, uint32_t colour) {
  if (isEmpty(rect)) return;
  Image box(rect.width, rect.height, colour, 32);
  drawImageOnto(box, target, rect.x, rect.y, 0, 0, 0, 0, kDrawAlpha);
}

// The side strips leave out the top and bottom rows, so a translucent colour is not blended twice
// at the corners. At a height of 2 the sides come out empty and fillBox skips them.
void drawBorder(Image& target, const Rect& rect, uint32_t border) {
  fillBox(target, Rect{rect.x, rect.y, rect.width, 1}, border);
  fillBox(target, Rect{rect.x, rect.y + rect.height - 1, rect.width, 1}, border);
  fillBox(target, Rect{rect.x, rect.y + 1, 1, rect.height - 2}, border);
  fillBox(target, Rect{rect.x + rect.width - 1, rect.y + 1, 1, rect.height - 2}, border);
}

// The fill stops one pixel short on each side, so the border blends with what was there before and
// not with the fill.
void drawPanel(Image& target, const Rect& rect, uint32_t fill, uint32_t border) {
  fillBox(target, Rect{rect.x + 1, rect.y + 1, rect.width - 2, rect.height - 2}, fill);
  drawBorder(target, rect, border);
}

// Both fills are translucent, so drawing a button again over itself would build up the colour.
// Redraw what lies beneath first, as renderGameOver does by starting again from the field.
void drawButton(Image& target, const Button& button) {
  const bool hover = button.hover != kFalse;
  drawPanel(target, button.rect, hover ? 0xF04A6CC8 : 0xD0223060, hover ? 0xFFE8F0FF : 0xFF7088C0);
  drawUiTextCentred(target, button.rect.x + button.rect.width / 2,
                    button.rect.y + button.rect.height / 2 + 8, button.label,
                    hover ? 0xFFFFFFFF : 0xFFD8E0F0, kTextMedium);
}

// The far edges are outside: x 10 with width 5 takes 10 to 14. An empty rectangle holds no point.
bool inside(const Rect& rect, int32_t x, int32_t y) {
  return x >= rect.x && y >= rect.y && x < rect.x + rect.width && y < rect.y + rect.height;
}

void drawField(Image& target, const Rect& rawClip) {
  BreakoutState& s = breakoutState();
  const Rect clip = intersection(rawClip, screenRect());
  if (isEmpty(clip)) return;
  const Pictures& p = s.pictures;
  // Copying, not blending, replaces the old pixels in the clip. The translucent layers that follow
  // depend on it: without it, shadows and glows would add up from one redraw to the next.
  drawClipped(p.background, target, 0, 0, 0, 0, kScreenWidth, kScreenHeight, kDrawCopy, clip);
  if (clip.y < kHudHeight)
    drawClipped(s.hud, target, 0, 0, 0, 0, kScreenWidth, kHudHeight, kDrawCopy, clip);
  drawBricks(target, clip);
  for (const BrickFlash& flash : s.decor.flashes) {
    // A cell number is row times kBrickColumns plus column, taken apart here. The flash carries
    // its own picture row, so it can be drawn once the brick itself is no longer standing.
    const Rect r = brickRect(flash.cell / kBrickColumns, flash.cell % kBrickColumns);
    drawClipped(p.bricks, target, r.x, r.y, 0, flash.picture * kBrickHeight, kBrickWidth,
                kBrickHeight, kFlashMode, clip);
  }
  drawSparks(target, s.decor, clip);
  if (s.decor.bannerShown != kFalse)
    drawClipped(s.banner, target, kBannerRect.x, kBannerRect.y, 0, 0, kBannerRect.width,
                kBannerRect.height, kDrawAlpha, clip);

  const PlayState& play = s.play;
  for (const PowerUp& powerUp : play.powerUps) {
    const Rect r = powerUpExtent(powerUp);
    drawClipped(p.powerUps, target, r.x, r.y, 0, powerUp.kind * kPowerUpHeight, r.width, r.height,
                kDrawAlpha, clip);
  }
  // The same left edge and width as in paddleExtent; if they differ, the queued area no longer
  // matches what is drawn.
  const int32_t paddleWidth = static_cast<int32_t>(play.paddle.width);
  const int32_t paddleLeft = pixelOf(play.paddle.x) - paddleWidth / 2;
  const int32_t top = static_cast<int32_t>(kPaddleTop);
  // Shadows first, so that neither a ball nor the paddle is darkened.
  drawStretched(p.paddleShadow, kPaddleShadowWidth, kPaddleShadowHeight, target,
                paddleLeft + kPaddleShadowDx, top + kPaddleShadowDy,
                paddleWidth + kPaddleShadowWidth - static_cast<int32_t>(kPaddleWidth), kShadowMode,
                clip);
  drawBallShadow(target, play.ball, clip);
  for (const Ball& ball : play.extraBalls) drawBallShadow(target, ball, clip);
  drawStretched(p.paddle, static_cast<int32_t>(kPaddleWidth), static_cast<int32_t>(kPaddleHeight),
                target, paddleLeft, top, paddleWidth, kDrawAlpha, clip);
  drawBall(target, play.ball, clip);
  for (const Ball& ball : play.extraBalls) drawBall(target, ball, clip);

  // Drawn last so that the question covers the whole field, balls included.
  if (s.prompt.open != kFalse) {
    const Rect& r = s.prompt.rect;
    drawClipped(s.prompt.picture, target, r.x, r.y, 0, 0, r.width, r.height, kDrawAlpha, clip);
  }
}

bool refreshHud() {
  BreakoutState& s = breakoutState();
  const PlayState& play = s.play;
  const Truth soundOff = muted();
  // The buffer test forces a first render even if the recorded values already happen to match the
  // play state.
  if (s.hudShown.score == play.score && s.hudShown.lives == play.lives &&
      s.hudShown.level == play.level && s.hudShown.muted == soundOff && getBuffer(s.hud))
    return false;
  s.hudShown = HudShown{play.score, play.lives, play.level, soundOff};
  if (!getBuffer(s.hud)) createImage(s.hud, kScreenWidth, kHudHeight, 0xFF000000, 32);
  // Copies the background's top strip over the whole band, which wipes the previous text before
  // the new is blended on.
  drawImageOnto(s.pictures.background, s.hud, 0, 0, 0, 0, kScreenWidth, kHudHeight, kDrawCopy);
  const std::string score = "SCORE " + std::to_string(play.score);
  const std::string level = "LEVEL " + std::to_string(play.level);
  // Follows the running score once it passes the record: with a record of 500 and a score of 620
  // it shows 620.
  const std::string best = "BEST " + std::to_string(std::max(s.highScore, play.score));
  drawUiText(s.hud, 14, 23, score.c_str(), 0xFFFFE08A, kTextMedium);
  drawUiTextCentred(s.hud, 300, 23, level.c_str(), 0xFFB8D8FF, kTextMedium);
  drawUiTextCentred(s.hud, 440, 23, best.c_str(), 0xFF8898C0, kTextSmall);
  if (soundOff != kFalse) drawUiTextCentred(s.hud, 190, 22, kSoundOffText, 0xFFFF9070, kTextSmall);
  // One ball for each life left, at the right.
  for (int32_t i = 0; i < play.lives && i < 8; ++i) {
    // Balls step 20 pixels leftward; the eighth starts at kScreenWidth - 166, and further lives
    // add none.
    drawImageOnto(s.pictures.ball, s.hud, kScreenWidth - 26 - i * 20, 9, 0, 0, 0, 0, kDrawAlpha);
  }
  return true;
}

// Reads the level and clearedLevel as they stand now, so both must be set before the call. Without
// a cleared level its line is left out and the other two keep their places.
void renderBanner() {
  BreakoutState& s = breakoutState();
  createImage(s.banner, kBannerRect.width, kBannerRect.height, 0x00000000, 32);
  if (s.decor.clearedLevel > 0) {
    const std::string cleared = "Level " + std::to_string(s.decor.clearedLevel) + " cleared!";
    drawUiTextCentred(s.banner, kBannerRect.width / 2, 24, cleared.c_str(), 0xFF80FFB0,
                      kTextMedium);
  }
  const std::string level = "Level " + std::to_string(s.play.level);
  drawUiTextCentred(s.banner, kBannerRect.width / 2, 52, level.c_str(), 0xFFFFE08A, kTextMedium);
  drawUiTextCentred(s.banner, kBannerRect.width / 2, 76, "Space or a click to serve",
                    0xFFC8D4F0, kTextSmall);
}

// The buttons' lit state becomes part of the picture, so a change of hover shows only after
// another call. The box and both buttons need their rectangles set first.
void renderPrompt() {
  BreakoutState& s = breakoutState();
  QuitPrompt& prompt = s.prompt;
  const Rect& r = prompt.rect;
  createImage(prompt.picture, r.width, r.height, 0xE8101836, 32);
  drawBorder(prompt.picture, Rect{0, 0, r.width, r.height}, 0xFFE8C060);
  drawUiTextCentred(prompt.picture, r.width / 2, 40, "Quit this game?", 0xFFFFFFFF, kTextMedium);
  drawUiTextCentred(prompt.picture, r.width / 2, 64, "Y: back to the title    N: play on",
                    0xFFB0B8D0, kTextSmall);
  // The buttons are placed on the screen; draw them into the picture.
  for (const Button* button : {&prompt.yes, &prompt.no}) {
    // Works on a copy, so the real button keeps its screen position. With the box at x 170, a
    // button at x 200 is drawn at 30 inside the picture.
    Button local = *button;
    local.rect.x -= r.x;
    local.rect.y -= r.y;
    drawButton(prompt.picture, local);
  }
}

}  // namespace brindle::breakout
