// The game's four scenes and their handlers: the title, play (with the quit
// question), pause and game over; and what the menu scenes share.
#pragma once

#include <cstdint>

#include "engine/engine.h"
#include "engine/image/image.h"

namespace brindle::breakout {

// Builds the four scenes and attaches their handlers.
void buildScenes();

void titleEnter();
void titleUpdate(float frameTime, int32_t eventType, InputEvent& event);
void titleDraw(Image& target, Rect& rect);

void playEnter();
void playLeave(int32_t nextScene, int32_t& veto);
void playUpdate(float frameTime, int32_t eventType, InputEvent& event);
void playDraw(Image& target, Rect& rect);

// Counts the game in play as given up: its score may still be the best.
void giveUpGame();

void pauseEnter();
void pauseUpdate(float frameTime, int32_t eventType, InputEvent& event);

// Opens the settings screen from the current scene, which it goes back to.
void openSettings();
void settingsEnter();
void settingsUpdate(float frameTime, int32_t eventType, InputEvent& event);

void gameOverEnter();
void gameOverUpdate(float frameTime, int32_t eventType, InputEvent& event);

// Draws the menu canvas (title, pause, game over) inside the rectangle.
void canvasDraw(Image& target, Rect& rect);

// The quit question inside play.
void openPrompt();
void closePrompt();
// Takes the frame's event while the question is open.
void promptUpdate(int32_t eventType, const InputEvent& event);

// Shows the picture cursor at the pointer's real place.
void showMenuCursor();
// Hides it and queues the area it covered.
void hideMenuCursor();
// The area the picture cursor covers now.
Rect cursorArea();
// The main loop draws the cursor only in frames of pointer moves, pad
// events or no event; after any other event, queue its area so that the next frame
// draws it again.
void keepCursorDrawn(int32_t eventType);
// Keys every scene answers to: M mutes and unmutes the sound, F11 and
// Alt+Enter switch full screen (yields whether one did, so that a menu shows
// the change), and the Alt keys are followed.
bool globalKeys(int32_t eventType, const InputEvent& event);
// Switches full screen and keeps the choice in the settings.
void switchFullScreen();
// Queues the whole screen.
void queueWholeScreen();
// Draws the field as it stands, dimmed, into the canvas (pause, game over).
void renderFrozenField();
// Enter, Space, a click, the pad's A or Start.
bool anyConfirm(int32_t eventType, const InputEvent& event);
// Sets a button's hover from the pointer; yields whether it changed.
bool updateHover(struct Button& button, int32_t x, int32_t y);

// A column of menu buttons, first to last. The lit one is the one hovered
// or moved to with the keys; with none lit the first counts as lit.
struct ButtonColumn {
  struct Button* const* buttons;
  int32_t count;
};
// Up or Left and Down or Right (keys or d-pad) move the light, Tab moves it
// round; yields whether it moved.
bool moveHighlight(const ButtonColumn& column, int32_t eventType, const InputEvent& event);
// The lit button, the first when none is.
int32_t litButton(const ButtonColumn& column);
// Lights the buttons under the pointer; yields whether any changed.
bool hoverColumn(const ButtonColumn& column, int32_t x, int32_t y);
// The button under a left click, or -1.
int32_t clickedButton(const ButtonColumn& column, int32_t eventType, const InputEvent& event);

}  // namespace brindle::breakout
