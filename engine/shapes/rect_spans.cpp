// Anti-aliased filled rectangles: a pixel's coverage is the product of the
// rectangle's share of its column and of its row, so a row is its two edge
// pixels and one run between of the row's share; in the alpha mode the
// edge pixels ride with the run.
#include <algorithm>
#include <cmath>

#include "engine/shapes/round_spans.h"
#include "engine/shapes/shape_draw.h"
#include "engine/shapes/shapes.h"
#include "engine/shapes/span_draw.h"

namespace brindle {

namespace {

struct RectRows {
  SpanPainter painter;
  int32_t first, last;           // the rectangle's first and last columns, drawn or not
  int32_t start, end;            // the columns drawn
  double firstShare, lastShare;  // of the edge columns' widths
  double top, bottom;
  // In the alpha mode with both edge columns drawn, the rows of full
  // height: one call with the pixels made once.
  SolidAlphaEdgesRow fullRow;
  int32_t fullStart, fullCount;
  uint32_t colour, fullHead, fullTail;
};

void drawRectRow(uint32_t* pixels, int32_t y, void* context) {
  auto& r = *static_cast<RectRows*>(context);
  const double share = std::min(r.bottom, y + 1.0) - std::max(r.top, static_cast<double>(y));
  if (share == 1 && r.fullRow) {
    r.fullRow(pixels + r.fullStart, r.fullCount, r.colour, r.fullHead, r.fullTail);
    return;
  }
  const uint8_t middle = spanCoverageByte(share);
  const int32_t inside = std::max(r.start, r.first + 1), insideEnd = std::min(r.end, r.last);
  const bool left = r.first >= r.start, right = r.last > r.first && r.last < r.end;
  uint8_t edges[2] = {spanCoverageByte(r.firstShare * share),
                      spanCoverageByte(r.lastShare * share)};
  if (r.painter.wantsPixels() && inside < insideEnd && middle != 0) {
    // One step: the run with its edge pixels.
    uint32_t* at = pixels + inside;
    const int32_t count = insideEnd - inside;
    if (left && right) {
      r.painter.fillWithEdges(at, count, middle, r.painter.pixelOf(edges[0]),
                              r.painter.pixelOf(edges[1]));
      return;
    }
    if (middle == 255)
      r.painter.fillFull(at, count);
    else
      r.painter.fill(at, count, middle);
    if (left) at[-1] = alphaBlendPixel(r.painter.pixelOf(edges[0]), at[-1]);
    if (right) at[count] = alphaBlendPixel(r.painter.pixelOf(edges[1]), at[count]);
    return;
  }
  if (left) r.painter.cover(pixels + r.first, edges, 1);
  if (inside < insideEnd) r.painter.fill(pixels + inside, insideEnd - inside, middle);
  if (right) r.painter.cover(pixels + r.last, edges + 1, 1);
}

}  // namespace

bool drawRectangleSpans(Image& target, double x, double y, double width, double height,
                        uint32_t colour, int32_t mode) {
  const double right = x + width, bottom = y + height;
  for (const double v : {x, y, right, bottom})
    if (!(std::fabs(v) <= kSpanCoordinateLimit)) return false;
  if (shapeAntialias() == kFalse) return false;
  recordShapeBounds(x, y, right, bottom);
  DrawBox area;
  if (!spanTargetArea(target, area)) return true;
  const auto first = static_cast<int64_t>(std::floor(x));
  const auto last = static_cast<int64_t>(std::ceil(right)) - 1;
  const int64_t top = std::max(area.top, static_cast<int64_t>(std::floor(y)));
  const int64_t end = std::min(area.bottom, static_cast<int64_t>(std::ceil(bottom)));
  const int64_t start = std::max(area.left, first), stop = std::min(area.right, last + 1);
  if (top >= end || start >= stop) return true;
  RectRows rows{{},
                static_cast<int32_t>(first),
                static_cast<int32_t>(last),
                static_cast<int32_t>(start),
                static_cast<int32_t>(stop),
                // One column: its share is the whole width.
                first == last ? width : first + 1 - x,
                right - static_cast<double>(last),
                y,
                bottom};
  if (!rows.painter.begin(mode, colour, static_cast<int32_t>(stop - start))) return true;
  rows.fullRow = nullptr;
  if (rows.painter.wantsPixels() && first >= start && last < stop && last - first >= 2) {
    rows.fullRow = activeSolidAlphaEdgesRow();
    rows.fullStart = rows.first;
    rows.fullCount = rows.last - rows.first + 1;
    rows.colour = colour;
    rows.fullHead = rows.painter.pixelOf(spanCoverageByte(rows.firstShare));
    rows.fullTail = rows.painter.pixelOf(spanCoverageByte(rows.lastShare));
  }
  PixelBuffer* buffer = target.buffer;
  // On an image, the rows of full height are one loop of kernel calls of
  // their own, with no row callback or share to work out between them.
  const int64_t fullTop = std::clamp(static_cast<int64_t>(std::ceil(y)), top, end);
  const int64_t fullEnd = std::clamp(static_cast<int64_t>(std::floor(bottom)), fullTop, end);
  if (!buffer || !rows.fullRow || fullEnd - fullTop < 2) {
    paintSpanRows(target, static_cast<int32_t>(top), static_cast<int32_t>(end), drawRectRow, &rows,
                  static_cast<int32_t>(start));
    return true;
  }
  paintSpanRows(target, static_cast<int32_t>(top), static_cast<int32_t>(fullTop), drawRectRow,
                &rows);
  const ptrdiff_t pitch = buffer->pitch;
  uint8_t* at = buffer->row(static_cast<int32_t>(fullTop)) + 4 * ptrdiff_t{rows.fullStart};
  if (const SolidAlphaEdgesRows many = activeSolidAlphaEdgesRows()) {
    many(reinterpret_cast<uint32_t*>(at), pitch, static_cast<int32_t>(fullEnd - fullTop),
         rows.fullCount, colour, rows.fullHead, rows.fullTail);
  } else {
    for (int64_t row = fullTop; row < fullEnd; ++row, at += pitch) {
      if (row + 2 < fullEnd) __builtin_prefetch(at + 2 * pitch, 1);
      rows.fullRow(reinterpret_cast<uint32_t*>(at), rows.fullCount, colour, rows.fullHead,
                   rows.fullTail);
    }
  }
  paintSpanRows(target, static_cast<int32_t>(fullEnd), static_cast<int32_t>(end), drawRectRow,
                &rows);
  return true;
}

}  // namespace brindle
