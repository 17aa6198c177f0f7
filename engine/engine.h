// The engine core: the one global Engine record with its handler lists,
// scenes, start and quit, the main loop, redraw queueing, the software cursor
// and the display-mode list.
//
// A game attaches behaviour only through handler lists. The program's entry
// sets the window title and calls engineStart; a start-up handler creates the
// first scene and switches to it, which runs the main loop; engineStart
// returns after the game has quit.
#pragma once

#include <cstdint>
#include <deque>
#include <string>

#include "engine/geometry/rect.h"
#include "engine/handler_list.h"
#include "engine/input.h"
#include "platform/platform.h"
#include "platform/truth.h"

namespace brindle {

class Image;

// A scene is four handler lists; scenes are named by their index.
struct Scene {
  HandlerList<Handler> onEnter;
  HandlerList<LeaveHandler> onLeave;
  HandlerList<DrawHandler> onDraw;
  HandlerList<UpdateHandler> onUpdate;
};

// The scene table. Scenes are always named by index. Growing it leaves the
// existing scenes in place, so a scene list that is firing when a handler
// creates a scene stays valid. Destroyed last scene first.
struct SceneTable {
  std::deque<Scene> items;
  Scene& operator[](int32_t index) { return items[static_cast<size_t>(index)]; }
  ~SceneTable() {
    while (!items.empty()) items.pop_back();
  }
};

// Screen rectangles waiting to be redrawn, in the order queued.
struct RedrawList {
  int32_t count = 0;
  Rect* items = nullptr;  // `capacity` rectangles, absent while capacity is 0
  int32_t capacity = 0;   // grows by 10, never shrinks
  RedrawList() = default;
  RedrawList(const RedrawList&) = delete;
  RedrawList& operator=(const RedrawList&) = delete;
  ~RedrawList();
};

struct Engine {
  Truth started = kFalse;
  int32_t screenWidth = 0;
  int32_t screenHeight = 0;
  // Members are destroyed in reverse order; declaring the redraw list and the
  // scene table before the handler lists makes exit release the lists first,
  // then the scenes, then the redraw list's storage.
  RedrawList redrawList;
  SceneTable scenes;
  int32_t sceneCount = 0;
  int32_t currentScene = -1;
  Truth running = kFalse;
  Truth loopEntered = kFalse;
  int32_t frameCount = 0;  // frames completed; stops at the largest value
  // 1 over the mean frame time: a running mean over the first 32 frames, then
  // an exponential mean of weight 1/32. Frames whose frame time is not above
  // 0 leave it as it is.
  float framesPerSecond = 0.0f;
  int32_t frameLimit = 0;  // frames a second the loop keeps to; 0: no limit
  Image* cursorImage = nullptr;  // not owned
  int32_t cursorOffsetX = 0;
  int32_t cursorOffsetY = 0;
  Truth cursorShown = kFalse;
  int32_t mouseX = 0;
  int32_t mouseY = 0;
  Truth mouseInside = kTrue;
  HandlerList<Handler> onStart;
  HandlerList<QuitHandler> onQuitRequest;
  HandlerList<Handler> onShutdown;
  HandlerList<Handler> onLoopStart;
  HandlerList<Handler> onMouseEnter;
  HandlerList<Handler> onMouseLeave;
  HandlerList<Handler> onFocusGained;
  HandlerList<Handler> onFocusLost;
  // Keys, buttons and axes as the events handed out so far left them.
  InputState input;
};

// The engine record. It is built before the static initialisers of any file
// that includes this header run, and destroyed after their objects are gone,
// so a game may add its start-up handler from a static initialiser anywhere.
Engine& engine();

namespace detail {
// One per file that includes this header; the first builds the engine, the
// last to be destroyed destroys it.
struct EngineLifetime {
  EngineLifetime();
  ~EngineLifetime();
};
static EngineLifetime engineLifetime;

// engineStart's cursor: a game with a cursor picture has the system pointer
// hidden and the picture waiting for showCursor; one without keeps the
// system pointer in sight.
void startCursor();
}  // namespace detail

// Opens the screen, shows the cursor (the system pointer) when no cursor
// picture is set and hides it when one is, seeds the random source and
// fires onStart (which runs the game). False, with the reason in
// lastError(), when no screen opens. True when the screen exists; a second
// call after a successful one does nothing and yields true.
Truth engineStart(int32_t width, int32_t height, Truth fullScreen, int32_t flags);

// Fires onQuitRequest; unless refused (or forced), fires the current scene's
// leave list and onShutdown and clears `running`. True when accepted.
Truth engineQuit(Truth force);

// Show or hide the cursor: the picture if one is set, else the system pointer.
void showCursor();
void hideCursor();

// Creates a scene and yields its index.
int32_t newScene();

// Makes scene `index` current, unless a leave handler vetoes; the first switch
// runs the main loop and returns when the game is over. The last two
// arguments have no effect.
void switchScene(int32_t index, int32_t unused1 = 0, int32_t unused2 = 0);

// The main loop; runs at most once per program, called by the first switch.
// Where the backend runs frames itself (hostRunsFrames), it returns once the
// loop has begun and the backend calls stepMainLoop once per frame.
void runMainLoop();

// The main loop in steps. beginMainLoop enters it (false when it was entered
// before or no scene is current); stepMainLoop runs one frame and yields
// false once the game is over and the loop is left (and ever after).
Truth beginMainLoop();
Truth stepMainLoop();

// Keeps the main loop to at most `framesPerSecond` frames a second: each
// frame's sleep lasts the rest of its period (at least the usual 1 ms), timed
// with the clock the loop reads anyway, so the order of a frame's work and
// what every handler sees stay the same and a recording replays alike. 0 (the
// default) or less: no limit, the loop runs as fast as its 1 ms sleep lets it.
// A still menu at 60 costs a small part of what it costs unlimited.
void setFrameLimit(int32_t framesPerSecond);

// Normalises `rect` in place (a width or height below 1 reaches the screen's
// right or bottom edge) and queues a copy; the all-zero rectangle replaces
// everything queued before it with the whole screen.
void queueRedraw(Rect& rect);
// The same for a rectangle that stays as it is: a temporary, a constant.
void queueRedraw(const Rect& rect);
void queueRedraw(int32_t x, int32_t y, int32_t width, int32_t height);

// What a draw handler receives: the screen (an Image without a buffer, which
// draws onto the screen) and one queued rectangle, already normalised: its
// columns x..x+width-1 and rows y..y+height-1 are the part of the screen to
// make right. Drawing is not clipped to it: a handler that draws everything
// overwrites the whole screen, which is correct but slow. setDrawClip(rect)
// in the handler limits every drawing onto the screen (images, text,
// shapes) to that rectangle until the handler returns; each pass starts
// unclipped and the clip is dropped after it, before the cursor is drawn.
// Drawing onto images is never clipped.
void setDrawClip(const Rect& rect);
void clearDrawClip();
void clearRedraws();

// Sets the software cursor picture (null: none); the offsets are kept when
// the picture is null. The image stays the game's. While the cursor is
// shown, setting the first picture hides the system pointer and taking the
// picture away shows it again.
void setCursorImage(Image* image, int32_t offsetX, int32_t offsetY);

struct DisplayMode {
  int32_t width = 0;
  int32_t height = 0;
};

// `items` is one heap block of `count` modes that the caller frees with
// std::free; null when there are none.
struct DisplayModeList {
  int32_t count = 0;
  DisplayMode* items = nullptr;
};

// The display's 32-bit full-screen modes, ascending, without duplicates.
DisplayModeList listDisplayModes();
// engineStart with the mode's size.
Truth engineStartMode(const DisplayMode& mode, Truth fullScreen, int32_t flags);
// "800x600".
std::string modeText(const DisplayMode& mode);

}  // namespace brindle
