// fillRect: whole pixels of one colour, no coverage. Onto an image in the
// alpha or copy mode (a health bar, a panel) each row is one call of the
// solid row or one fill, with nothing made or placed between.
#include <algorithm>

#include "engine/image/draw.h"
#include "engine/shapes/shape_draw.h"
#include "engine/shapes/shapes.h"
#include "engine/shapes/span_draw.h"

namespace brindle {

namespace {

struct FillRows {
  SpanPainter painter;
  int32_t left, count;
};

}  // namespace

void fillRect(Image& target, const Rect& rect, uint32_t colour, int32_t mode) {
  if (rect.width < 1 || rect.height < 1) {
    skipShape();
    return;
  }
  recordShapeBounds(rect);
  DrawBox area;
  if (!spanTargetArea(target, area)) return;
  const DrawBox box =
      area.intersect({rect.x, rect.y, int64_t{rect.x} + rect.width, int64_t{rect.y} + rect.height});
  if (box.empty()) return;
  const auto left = static_cast<int32_t>(box.left), top = static_cast<int32_t>(box.top);
  const auto count = static_cast<int32_t>(box.right - box.left);
  const auto bottom = static_cast<int32_t>(box.bottom);
  if (PixelBuffer* buffer = target.buffer; buffer && (mode == kDrawAlpha || mode == kDrawCopy)) {
    uint8_t* at = buffer->row(top) + static_cast<ptrdiff_t>(left) * 4;
    const ptrdiff_t pitch = buffer->pitch;
    if (mode == kDrawAlpha) {
      const SolidAlphaRow row = activeSolidAlphaRow();
      for (int32_t y = top; y < bottom; ++y, at += pitch)
        row(reinterpret_cast<uint32_t*>(at), count, colour);
    } else {
      for (int32_t y = top; y < bottom; ++y, at += pitch)
        std::fill_n(reinterpret_cast<uint32_t*>(at), count, colour);
    }
    return;
  }
  FillRows rows{{}, left, count};
  if (!rows.painter.begin(mode, colour, count)) return;
  paintSpanRows(
      target, top, bottom,
      [](uint32_t* pixels, int32_t, void* context) {
        auto& r = *static_cast<FillRows*>(context);
        r.painter.fillFull(pixels + r.left, r.count);
      },
      &rows);
}

}  // namespace brindle
