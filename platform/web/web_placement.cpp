// The canvas's size and the pointer's screen pixel, by the rule the SDL
// backend places its screen with (platform/screen_placement.h): the page's
// script measures the room in display pixels (CSS pixels times
// devicePixelRatio) and sizes the canvas to the placement found here.
#include <emscripten.h>

#include "platform/web/web_backend.h"

namespace brindle {

ScreenPlacement WebBackend::placeInPage(int32_t drawableWidth, int32_t drawableHeight) {
  placed_ = placeScreen(drawableWidth, drawableHeight, width_, height_, wholeMultiples_);
  return placed_;
}

int32_t WebBackend::screenCoordinateIn(int32_t position, int32_t boxSize, bool vertical) const {
  // The canvas is the whole drawable: no bars inside it.
  const int32_t placedSize = vertical ? placed_.height : placed_.width;
  const PlacementAxis axis{boxSize, placedSize, 0, placedSize, vertical ? height_ : width_};
  return screenCoordinate(axis, position);
}

}  // namespace brindle

extern "C" {

// Places the canvas in a room of `width` x `height` display pixels; the
// canvas's width (`which` 0) or height (1) in display pixels, 0 without a
// screen.
EMSCRIPTEN_KEEPALIVE int32_t brindle_web_place(int32_t width, int32_t height, int32_t which) {
  brindle::WebBackend* page = brindle::webEventTarget();
  if (!page) return 0;
  const brindle::ScreenPlacement placed = page->placeInPage(width, height);
  return which ? placed.height : placed.width;
}

EMSCRIPTEN_KEEPALIVE int32_t brindle_web_screen_coordinate(int32_t position, int32_t boxSize,
                                                           int32_t vertical) {
  brindle::WebBackend* page = brindle::webEventTarget();
  return page ? page->screenCoordinateIn(position, boxSize, vertical != 0) : position;
}

}  // extern "C"
