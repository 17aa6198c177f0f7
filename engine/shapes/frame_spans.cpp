// Anti-aliased rectangle strokes: the outer rectangle less the inner one,
// each pixel's coverage the outer's share of it less the inner's, each
// share the product of the column's and the row's. A row is the pixels of
// its left side, the hole between at one coverage (none, on the rows the
// inner rectangle covers whole), and the pixels of its right side; rows
// with the same two heights have the same pixels, made once.
#include <algorithm>
#include <cmath>

#include "engine/shapes/round_spans.h"
#include "engine/shapes/shape_draw.h"
#include "engine/shapes/shapes.h"
#include "engine/shapes/span_draw.h"

namespace brindle {

namespace {

// A rectangle's columns first..last and rows, and its share of each.
struct Box {
  int64_t first, last;
  double left, right, top, bottom;

  void set(double x, double y, double width, double height) {
    left = x;
    right = x + width;
    top = y;
    bottom = y + height;
    first = static_cast<int64_t>(std::floor(left));
    last = static_cast<int64_t>(std::ceil(right)) - 1;
  }
  double column(int64_t c) const {
    const auto x = static_cast<double>(c);
    return std::max(0.0, std::min(right, x + 1) - std::max(left, x));
  }
  double row(int64_t y) const {
    const auto t = static_cast<double>(y);
    return std::max(0.0, std::min(bottom, t + 1) - std::max(top, t));
  }
};

// A side of a row: columns from..to, their coverage and pixels.
struct Side {
  int64_t from = 0, to = -1;
  int32_t offset = 0;
};

struct FrameRows {
  SpanPainter painter;
  Box outer, inner;
  bool hollow;
  int64_t start, end;  // the columns drawn
  uint8_t* coverage;
  uint32_t* pixels;
  // The last row's heights and what they made.
  double lastOuter = -1, lastInner = -1;
  Side sides[2];
  int32_t sideCount = 0;
  int64_t holeFrom = 0, holeTo = -1;
  uint8_t hole = 0;
};

void planFrameRow(FrameRows& f, double outerShare, double innerShare) {
  const Box& o = f.outer;
  const Box& i = f.inner;
  f.sideCount = 0;
  f.holeFrom = 0;
  f.holeTo = -1;
  int32_t offset = 0;
  const auto addSide = [&](int64_t from, int64_t to) {
    Side& side = f.sides[f.sideCount++];
    side.from = from;
    side.to = to;
    side.offset = offset;
    for (int64_t c = from; c <= to; ++c, ++offset) {
      const double inside = innerShare > 0 ? i.column(c) * innerShare : 0;
      f.coverage[offset] = spanCoverageByte(o.column(c) * outerShare - inside);
    }
    f.painter.colourRun(f.coverage + side.offset, offset - side.offset, f.pixels + side.offset);
  };
  if (innerShare > 0 && i.last > i.first) {
    addSide(o.first, i.first);
    addSide(i.last, o.last);
    f.holeFrom = i.first + 1;
    f.holeTo = i.last - 1;
    f.hole = spanCoverageByte(outerShare - innerShare);
  } else if (innerShare > 0 || o.last - o.first < 2) {
    addSide(o.first, o.last);
  } else {
    addSide(o.first, o.first);
    addSide(o.last, o.last);
    f.holeFrom = o.first + 1;
    f.holeTo = o.last - 1;
    f.hole = spanCoverageByte(outerShare);
  }
}

void drawFrameRow(uint32_t* pixels, int32_t y, void* context) {
  auto& f = *static_cast<FrameRows*>(context);
  const double outerShare = f.outer.row(y);
  if (outerShare <= 0) return;
  const double innerShare = f.hollow ? f.inner.row(y) : 0;
  if (outerShare != f.lastOuter || innerShare != f.lastInner) {
    planFrameRow(f, outerShare, innerShare);
    f.lastOuter = outerShare;
    f.lastInner = innerShare;
  }
  for (int32_t k = 0; k < f.sideCount; ++k) {
    const Side& side = f.sides[k];
    const int64_t from = std::max(side.from, f.start), to = std::min(side.to + 1, f.end);
    if (from >= to) continue;
    const int32_t skip = static_cast<int32_t>(from - side.from) + side.offset;
    f.painter.blendRun(pixels + from, f.pixels + skip, f.coverage + skip,
                       static_cast<int32_t>(to - from));
  }
  const int64_t from = std::max(f.holeFrom, f.start), to = std::min(f.holeTo + 1, f.end);
  if (from < to && f.hole != 0) {
    if (f.hole == 255)
      f.painter.fillFull(pixels + from, static_cast<int32_t>(to - from));
    else
      f.painter.fill(pixels + from, static_cast<int32_t>(to - from), f.hole);
  }
}

}  // namespace

bool drawFrameSpans(Image& target, double x, double y, double width, double height,
                    double lineWidth, uint32_t colour, int32_t mode) {
  const double half = lineWidth / 2;
  FrameRows f;
  f.outer.set(x - half, y - half, width + lineWidth, height + lineWidth);
  f.hollow = width > lineWidth && height > lineWidth;
  f.inner.set(x + half, y + half, width - lineWidth, height - lineWidth);
  for (const double v : {f.outer.left, f.outer.top, f.outer.right, f.outer.bottom})
    if (!(std::fabs(v) <= kSpanCoordinateLimit)) return false;
  if (shapeAntialias() == kFalse) return false;
  recordShapeBounds(f.outer.left, f.outer.top, f.outer.right, f.outer.bottom);
  DrawBox area;
  if (!spanTargetArea(target, area)) return true;
  const int64_t top = std::max(area.top, static_cast<int64_t>(std::floor(f.outer.top)));
  const int64_t end = std::min(area.bottom, static_cast<int64_t>(std::ceil(f.outer.bottom)));
  f.start = std::max(area.left, f.outer.first);
  f.end = std::min(area.right, f.outer.last + 1);
  if (top >= end || f.start >= f.end) return true;
  const auto width32 = static_cast<int32_t>(f.outer.last - f.outer.first + 1);
  f.coverage = spanCoverageRow(width32);
  f.pixels = spanPixelRow(width32);
  if (!f.painter.begin(mode, colour, static_cast<int32_t>(f.end - f.start))) return true;
  const auto paint = [&](int64_t from, int64_t to) {
    paintSpanRows(target, static_cast<int32_t>(from), static_cast<int32_t>(to), drawFrameRow, &f,
                  static_cast<int32_t>(f.start), static_cast<int32_t>(f.end - 1));
  };
  // The rows both rectangles cover whole are the two sides alone, the same
  // on every row: on an image, a loop of their own.
  const int64_t bandTop = std::clamp<int64_t>(
      static_cast<int64_t>(std::ceil(std::max(f.outer.top, f.inner.top))), top, end);
  const int64_t bandEnd = std::clamp<int64_t>(
      static_cast<int64_t>(std::floor(std::min(f.outer.bottom, f.inner.bottom))), bandTop, end);
  PixelBuffer* buffer = target.buffer;
  if (!buffer || !f.hollow || bandEnd - bandTop < 2) {
    paint(top, end);
    return true;
  }
  paint(top, bandTop);
  planFrameRow(f, 1, 1);
  f.lastOuter = f.lastInner = 1;
  const ptrdiff_t pitch = buffer->pitch;
  uint8_t* at = buffer->row(static_cast<int32_t>(bandTop));
  // In the alpha mode each side goes down the band in one call, its pixels
  // held for every row.
  const AlphaPixelsRows sideRows = f.painter.wantsPixels() ? activeAlphaPixelsRows() : nullptr;
  if (sideRows) {
    for (int32_t k = 0; k < f.sideCount; ++k) {
      const Side& side = f.sides[k];
      const int64_t from = std::max(side.from, f.start), to = std::min(side.to + 1, f.end);
      if (from >= to) continue;
      const int32_t skip = static_cast<int32_t>(from - side.from) + side.offset;
      sideRows(reinterpret_cast<uint32_t*>(at) + from, pitch,
               static_cast<int32_t>(bandEnd - bandTop), f.pixels + skip,
               static_cast<int32_t>(to - from));
    }
    paint(bandEnd, end);
    return true;
  }
  for (int64_t row = bandTop; row < bandEnd; ++row, at += pitch) {
    auto* pixels = reinterpret_cast<uint32_t*>(at);
    for (int32_t k = 0; k < f.sideCount; ++k) {
      const Side& side = f.sides[k];
      const int64_t from = std::max(side.from, f.start), to = std::min(side.to + 1, f.end);
      if (from >= to) continue;
      if (row + 2 < bandEnd) __builtin_prefetch(at + 2 * pitch + 4 * from, 1);
      const int32_t skip = static_cast<int32_t>(from - side.from) + side.offset;
      f.painter.blendRun(pixels + from, f.pixels + skip, f.coverage + skip,
                         static_cast<int32_t>(to - from));
    }
  }
  paint(bandEnd, end);
  return true;
}

}  // namespace brindle
