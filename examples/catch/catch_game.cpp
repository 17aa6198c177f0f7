// Star Catch's scenes, rules and drawing.
#include "catch_game.h"

#include <algorithm>
#include <cstdio>

#include "engine/geometry/numeric.h"
#include "engine/image/draw.h"
#include "engine/image/save.h"
#include "engine/input.h"
#include "engine/text/system_font.h"
#include "platform/last_error.h"
#include "platform/pads.h"

using namespace brindle;

namespace {

// Runs a two-scene game whose state is one CatchGame, handed to the scene handlers as their
// context pointer. The start handler builds the images, font, sound and scenes, attaches the
// handlers and then enters the title. During play, each update turns frame time into fixed steps
// that move the basket and star, and the draw handler paints the positions they leave.
constexpr double kBasketSpeed = 360;  // pixels a second
constexpr double kStarSpeed = 150;
constexpr int32_t kBasketY = 440, kStickDeadZone = 8000;

CatchGame& of(void* context) { return *static_cast<CatchGame*>(context); }

void dropStar(CatchGame& g) {
  // The upper bound is 640 - 16 = 624, the last left edge with the whole star on screen; y = -16
  // hides it just above the top.
  g.starX = randomRange(0, kScreenWidth - g.star.width);
  g.starY = -g.star.height;
}

// One fixed step of play: the basket follows the controls, the star falls.
void step(CatchGame& g) {
  double direction = padAxisWithDeadZone(0, kPadLeftX, kStickDeadZone);
  // Keys and the d-pad replace the stick's value with full speed; right is tested last, so it wins
  // when both sides are held.
  if (keyDown(kKeyLeft) || keyDown(kKeyA) || padButtonDown(0, kPadLeft)) direction = -1;
  if (keyDown(kKeyRight) || keyDown(kKeyD) || padButtonDown(0, kPadRight)) direction = 1;
  g.basketX = std::clamp(g.basketX + direction * kBasketSpeed * g.clock.step, 0.0,
                         static_cast<double>(kScreenWidth - g.basket.width));
  g.starY += kStarSpeed * g.clock.step;
  // Touching edges do not count: with the basket at 288, a star at 272 ends exactly at 288 and
  // misses.
  const bool overBasket = g.starX + g.star.width > g.basketX &&
                          g.starX < g.basketX + g.basket.width;
  // True from starY = 424 on, with no lower limit, so a basket moved under a star already below
  // its top still catches it.
  if (g.starY + g.star.height >= kBasketY && overBasket) {
    g.score += 1;
    // Pans the sound by the star's place: x = 0 gives -1, 320 gives 0 and 624 gives 0.95.
    playSound(g.blip, 1.0f, static_cast<float>(g.starX / kScreenWidth * 2 - 1), kFalse);
    dropStar(g);
  } else if (g.starY > kScreenHeight) {
    g.missed += 1;
    dropStar(g);
  }
}

void takeScreenshot(CatchGame& g) {
  if (saveScreenshot(g.screenshotFile.c_str()))
    std::printf("saved %s\n", g.screenshotFile.c_str());
  else
    std::fprintf(stderr, "star catch: no screenshot: %s\n", lastError());
  g.screenshots += 1;
}

void drawCentred(CatchGame& g, Image& screen, int32_t y, const char* text) {
  int32_t width = 0, height = 0;
  measureText(g.font, text, width, height);
  // A text 200 pixels wide starts at x = 220; y is the baseline, not the top.
  drawText(g.font, screen, (kScreenWidth - width) / 2, y, text, 0xFFFFFFFF, kDrawAlpha);
}

void drawTitle(void* context, Image& screen, Rect&) {
  CatchGame& g = of(context);
  drawImageOnto(g.sky, screen, 0, 0, kDrawCopy);
  drawCentred(g, screen, 200, "Star Catch");
  drawCentred(g, screen, 260, "Enter or A: play    Escape: quit");
}

void updateTitle(void* context, float, int32_t, InputEvent&) {
  CatchGame& g = of(context);
  if (keyPressed(kKeyEscape)) engineQuit(kFalse);
  if (keyPressed(kKeyF12)) takeScreenshot(g);
  if (keyPressed(kKeyEnter) || keyPressed(kKeySpace) || padButtonDown(0, kPadA))
    switchScene(g.play);
}

void enterPlay(void* context) {
  CatchGame& g = of(context);
  // Resets the counts and the star on entry, but basketX keeps its last value.
  g.score = g.missed = 0;
  dropStar(g);
}

void drawPlay(void* context, Image& screen, Rect&) {
  CatchGame& g = of(context);
  drawImageOnto(g.sky, screen, 0, 0, kDrawCopy);
  drawImageOnto(g.star, screen, static_cast<int32_t>(g.starX), static_cast<int32_t>(g.starY),
                kDrawAlpha);
  drawImageOnto(g.basket, screen, static_cast<int32_t>(g.basketX), kBasketY, kDrawCopy);
  const std::string score = "Score " + std::to_string(g.score) + "   missed " +
                            std::to_string(g.missed);
  // Adding the ascender to 12 turns a top margin into the baseline drawText expects.
  drawText(g.font, screen, 12, 12 + fontAscender(g.font), score.c_str(), 0xFFFFE080, kDrawAlpha);
}

void updatePlay(void* context, float frameTime, int32_t, InputEvent&) {
  CatchGame& g = of(context);
  if (keyPressed(kKeyEscape)) switchScene(g.title);
  if (keyPressed(kKeyF12)) takeScreenshot(g);
  // One frame may run several steps or none, so speed follows the clock's step, not the frame
  // rate.
  for (int32_t n = advanceFixedStep(g.clock, frameTime); n > 0; --n) step(g);
  queueRedraw(0, 0, 0, 0);  // the whole screen: everything moves
}

void queueWholeScreen(void*) { queueRedraw(0, 0, 0, 0); }

void start(void* context) {
  CatchGame& g = of(context);
  createImage(g.sky, kScreenWidth, kScreenHeight, 0xFF102040, 32);
  createImage(g.basket, 64, 16, 0xFFC08040, 32);
  createImage(g.star, 16, 16, 0xFFFFF060, 32);
  loadSystemFontOrBuiltin(g.font, "sans", 22);
  // A missing sound is only reported; the game still starts.
  if (!loadSoundFile(g.blip, g.soundFile.c_str()))
    std::fprintf(stderr, "star catch: no sound: %s\n", lastError());
  g.title = newScene();
  g.play = newScene();
  // Both references are taken after the last newScene, so neither has to stay valid while scenes
  // are added.
  Scene& title = engine().scenes[g.title];
  Scene& play = engine().scenes[g.play];
  addHandler(title.onEnter, queueWholeScreen, context);
  addHandler(title.onDraw, drawTitle, context);
  addHandler(title.onUpdate, updateTitle, context);
  addHandler(play.onEnter, enterPlay, context);
  addHandler(play.onDraw, drawPlay, context);
  addHandler(play.onUpdate, updatePlay, context);
  switchScene(g.title);  // runs the game until it quits
}

}  // namespace

// Only the address of the game is kept, so it must outlive the engine's run.
void addCatchGame(CatchGame& game) { addHandler(engine().onStart, start, &game); }
