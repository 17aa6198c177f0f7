// The redraw queue: screen rectangles the next frame hands to the draw
// handlers. The all-zero rectangle stands for the whole screen.
#include <cstdlib>

#include "engine/engine.h"
#include "platform/blit.h"

namespace brindle {

namespace {

// Rectangles added each time the queue's storage is full.
constexpr int32_t kRedrawGrowth = 10;

// `edge - start`, held within the 32-bit range.
int32_t extentTo(int32_t edge, int32_t start) {
  const int64_t extent = static_cast<int64_t>(edge) - start;
  if (extent > INT32_MAX) return INT32_MAX;
  if (extent < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(extent);
}

}  // namespace

RedrawList::~RedrawList() {
  if (capacity > 0) std::free(items);
}

void queueRedraw(Rect& rect) {
  Engine& e = engine();
  if (rect.x == 0 && rect.y == 0 && rect.width == 0 && rect.height == 0) clearRedraws();
  if (rect.width < 1) rect.width = extentTo(e.screenWidth, rect.x);
  if (rect.height < 1) rect.height = extentTo(e.screenHeight, rect.y);
  // Copied before the storage may move: `rect` may be one of its slots.
  const Rect queued = rect;
  RedrawList& list = e.redrawList;
  if (list.count == list.capacity) {
    void* grown = nullptr;
    if (list.capacity <= INT32_MAX - kRedrawGrowth)
      grown = std::realloc(list.items,
                           sizeof(Rect) * static_cast<size_t>(list.capacity + kRedrawGrowth));
    if (!grown) fatalError(kErrorOutOfMemory, __LINE__, "engine/redraw");
    list.items = static_cast<Rect*>(grown);
    list.capacity += kRedrawGrowth;
  }
  list.items[list.count] = queued;
  list.count += 1;
}

void queueRedraw(const Rect& rect) {
  Rect copy = rect;
  queueRedraw(copy);
}

void queueRedraw(int32_t x, int32_t y, int32_t width, int32_t height) {
  queueRedraw(Rect{x, y, width, height});
}

void setDrawClip(const Rect& rect) { setScreenClip(rect.x, rect.y, rect.width, rect.height); }

void clearDrawClip() { clearScreenClip(); }

void clearRedraws() { engine().redrawList.count = 0; }

}  // namespace brindle
