// The area of a rounded box in a pixel, in closed form.
//
// Within a row, the box's left and right sides at height t are
// left - h(t) and right + h(t), h(t) = sqrt(r^2 - d(t)^2) with d(t) the
// distance from t to the band's rows. The area of column [c, c + 1] inside
// is Q(c + 1) - Q(c) for Q(x) = the integral over the row of
// clamp(x, left - h, right + h), and Q needs only the integral of
// min(a, h(t)): a over the heights where h >= a, that is |s| <= sqrt(r^2 -
// a^2) from a corner's centre, and the area under the circle elsewhere,
// whose integral is (s sqrt(r^2 - s^2) + r^2 asin(s / r)) / 2.
//
// Columns whose whole width is inside at every height of the row (the
// interior) all cover the row's height; those are one run. Only the columns
// the sides cross are worked out one by one. A ring is the outer box's
// coverage less the inner's, the inner lying inside the outer.
#include "engine/shapes/round_spans.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "engine/shapes/shape_draw.h"
#include "engine/shapes/shapes.h"
#include "engine/shapes/span_draw.h"

namespace brindle {

namespace {

// Beyond this the closed-form areas, differences of values near r^2,
// would lose more than a small part of 1/255.
constexpr double kRadiusLimit = 1 << 16;

// Floor and ceiling of values well inside the 32-bit range, without the
// library calls a build without SSE4.1 makes of std::floor and std::ceil.
inline int64_t floorOf(double v) {
  const auto i = static_cast<int64_t>(v);
  return i - (v < static_cast<double>(i) ? 1 : 0);
}
inline int64_t ceilOf(double v) {
  const auto i = static_cast<int64_t>(v);
  return i + (v > static_cast<double>(i) ? 1 : 0);
}

// The integral of sqrt(r^2 - u^2) for u from 0 to s, |s| <= r.
double circleIntegral(double s, double r) {
  const double inside = std::max(0.0, r * r - s * s);
  return 0.5 * (s * std::sqrt(inside) + r * r * std::asin(std::clamp(s / r, -1.0, 1.0)));
}

// Where a column line a from the corners' centres meets their circle
// (and, for the rows, the end of a row's stretch with its integral):
// s = w = sqrt(r^2 - a^2) from the centre's row, and the circle's integral
// there. Each column line meets the upper corner and the lower one at
// -w and w, where the integral is -g and g, so it is worked out once a
// shape for both; w < 0 until then.
struct Crossing {
  double w, g;
};

// The crossings of one side's column lines, by their distance in columns
// from the band's side.
// No row above yet: NaN equals no height.
constexpr Crossing kNoEnd = {std::numeric_limits<double>::quiet_NaN(), 0};

struct CrossingCache {
  Crossing* crossings;
  int64_t count;

  static Crossing make(double a, double r) {
    const double w = std::sqrt(r * r - a * a);
    // sqrt(r^2 - w^2) is a itself.
    return {w, 0.5 * (w * a + r * r * std::asin(std::min(w / r, 1.0)))};
  }

  Crossing at(int64_t k, double a, double r) const {
    if (k < 0 || k >= count) return make(a, r);
    Crossing& c = crossings[k];
    if (c.w < 0) c = make(a, r);
    return c;
  }
};

// A row's stretch of the corners' half circles: heights sa..sb from their
// centres, and the circle's integral at both.
struct CornerStretch {
  bool any;
  double sa, sb, ia, ib;

  // `last` holds the end of the stretch of the row above, which is most
  // often where this one starts.
  void set(double a, double b, double r, Crossing& last) {
    any = true;
    sa = a;
    sb = b;
    ia = a == last.w ? last.g : circleIntegral(a, r);
    ib = circleIntegral(b, r);
    last = {b, ib};
  }

  // The integral of min(a, sqrt(r^2 - s^2)) over the stretch, a < r, for
  // the column line that meets the circle at `c`. Above the band the
  // stretch lies at s <= 0, where the line meets the circle at -w only;
  // below it at s >= 0, meeting it at w.
  double upperIntegral(double a, const Crossing& c) const {
    if (!any) return 0;
    const double lo = std::clamp(-c.w, sa, sb);
    const double ilo = lo == sa ? ia : lo == sb ? ib : -c.g;
    return a * (sb - lo) + (ilo - ia);
  }
  double lowerIntegral(double a, const Crossing& c) const {
    if (!any) return 0;
    const double hi = std::clamp(c.w, sa, sb);
    const double ihi = hi == sb ? ib : hi == sa ? ia : c.g;
    return a * (hi - sa) + (ib - ihi);
  }
};

// One outline within one row of pixels.
// Left uninitialised until set (which writes every field a later call
// reads): rows are many, and zeroing the record is most of a short row's cost.
struct OutlineRow {
  bool any;
  double height;  // of the row inside the outline
  double band;    // of the row within the band's rows
  CornerStretch upper, lower;
  double left, right, radius;
  // Columns touched at all, and columns inside at every height.
  int64_t touchedStart, touchedEnd, innerStart, innerEnd;
  // The first whole column line at or past each side, and their crossings.
  int64_t leftLine, rightLine;
  const CrossingCache* leftCrossings;
  const CrossingCache* rightCrossings;

  bool hasInner() const { return innerStart < innerEnd; }

  void set(const RoundedOutline& o, double y, const CrossingCache* crossings, Crossing* ends) {
    const double r = o.radius;
    const double ya = std::max(y, o.top - r), yb = std::min(y + 1, o.bottom + r);
    any = yb > ya;
    if (!any) return;
    height = yb - ya;
    left = o.left;
    right = o.right;
    radius = r;
    leftLine = ceilOf(left);
    rightLine = floorOf(right);
    leftCrossings = crossings;
    rightCrossings = crossings + 1;
    upper.any = lower.any = false;
    if (ya < o.top) upper.set(ya - o.top, std::min(yb, o.top) - o.top, r, ends[0]);
    if (yb > o.bottom) lower.set(std::max(ya, o.bottom) - o.bottom, yb - o.bottom, r, ends[1]);
    band = std::max(0.0, std::min(yb, o.bottom) - std::max(ya, o.top));
    // The widest and narrowest heights of the row: h shrinks with the
    // distance from the band, which is least inside the row and greatest
    // at one of its ends.
    const auto distance = [&](double t) { return std::max({0.0, o.top - t, t - o.bottom}); };
    const double nearest = std::max({0.0, o.top - yb, ya - o.bottom});
    const double farthest = std::max(distance(ya), distance(yb));
    const double widest = std::sqrt(std::max(0.0, r * r - nearest * nearest));
    const double narrowest = std::sqrt(std::max(0.0, r * r - farthest * farthest));
    touchedStart = floorOf(left - widest);
    touchedEnd = ceilOf(right + widest);
    innerStart = ceilOf(left - narrowest);
    innerEnd = floorOf(right + narrowest);
  }

  // For column line a from the band's side, k whole columns out.
  double minimumIntegral(double a, const CrossingCache& crossings, int64_t k) const {
    if (a >= radius)
      return (upper.any ? upper.ib - upper.ia : 0) + radius * band +
             (lower.any ? lower.ib - lower.ia : 0);
    const Crossing c = crossings.at(k, a, radius);
    return upper.upperIntegral(a, c) + a * band + lower.lowerIntegral(a, c);
  }

  // Q(x) at column line x: the area of the row inside the outline and left
  // of x, plus a term the same for every x (which differences cancel).
  double area(int64_t line) const {
    const auto x = static_cast<double>(line);
    if (x >= right)
      return right * height + minimumIntegral(x - right, *rightCrossings, line - rightLine);
    if (x <= left)
      return left * height - minimumIntegral(left - x, *leftCrossings, leftLine - line);
    return x * height;
  }
};

bool usable(const RoundedOutline& o) {
  for (const double v : {o.left, o.top, o.right, o.bottom})
    if (!(std::fabs(v) <= kSpanCoordinateLimit)) return false;
  return o.radius >= 0 && o.radius <= kRadiusLimit && o.left <= o.right && o.top <= o.bottom;
}

// A row as runs: of one coverage, or of the coverage bytes (and, in the
// alpha mode, the pixels) at `offset` in the row's buffers. A fill in the
// alpha mode may carry the single pixels on either side of it (`head`
// before its start, `tail` at its end), blended one by one in the same
// step.
struct RowRun {
  int32_t start, count, offset;
  uint8_t coverage;
  bool bytes;
  bool hasHead, hasTail;
  uint32_t head, tail;
};

struct RowPlan {
  RowRun runs[7];
  int32_t count = 0;
};

struct RoundRows {
  const RoundedOutline* outer;
  const RoundedOutline* inner;
  int64_t left, right;  // the target's drawable columns
  SpanPainter painter;
  // Two rows' worth each: the band's plan in the first half, any other
  // row's in the second.
  uint8_t* coverage;
  uint32_t* pixels;
  int32_t width;
  RowPlan band;
  bool bandReady;
  const CrossingCache* outerCrossings;  // the left side's, then the right's
  const CrossingCache* innerCrossings;
  // The last stretch ends: the outer's upper and lower, the inner's.
  Crossing ends[4];
  // Square outlines: a row's runs follow from how much of its height each
  // outline covers, so the last plan stands for the rows after it that
  // have the same heights (all of a rectangle's rows but its first and last).
  bool square;
  RowPlan last;
  double lastOuter, lastInner;
};

// How much of row y's height a square outline covers; -1 for none.
double squareHeight(const RoundedOutline* o, double y) {
  if (!o) return -1;
  const double h = std::min(y + 1, o->bottom) - std::max(y, o->top);
  return h > 0 ? h : -1;
}

// Fills shorter than this join the runs of pixels beside them.
constexpr int32_t kShortFill = 16;

enum class InnerPart { kOutside, kInterior, kEdge };

// Whether row y lies within the band's rows, where every row is the same.
bool inBand(const RoundedOutline& o, double y) { return y >= o.top && y + 1 <= o.bottom; }

RowRun& addRun(RowPlan& plan, int64_t start, int32_t count, bool bytes) {
  RowRun& run = plan.runs[plan.count++];
  run.start = static_cast<int32_t>(start);
  run.count = count;
  run.bytes = bytes;
  run.hasHead = run.hasTail = false;
  return run;
}

// Single pixels of their own beside a fill go into it (the edge columns of
// a rectangle's row): one step for the row instead of three.
void absorbSinglePixels(RowPlan& plan, const uint32_t* pixels) {
  int32_t kept = 0;
  for (int32_t i = 0; i < plan.count; ++i) {
    RowRun run = plan.runs[i];
    // Runs from i on are as planned; those before `kept` as compacted.
    const auto single = [](const RowRun& other) { return other.bytes && other.count == 1; };
    if (!run.bytes) {
      if (kept > 0 && single(plan.runs[kept - 1]) && plan.runs[kept - 1].start + 1 == run.start) {
        run.hasHead = true;
        run.head = pixels[plan.runs[kept - 1].offset];
        --kept;
      }
      if (i + 1 < plan.count && single(plan.runs[i + 1]) &&
          plan.runs[i + 1].start == run.start + run.count) {
        run.hasTail = true;
        run.tail = pixels[plan.runs[i + 1].offset];
        ++i;
      }
    }
    plan.runs[kept++] = run;
  }
  plan.count = kept;
}

void planRow(RoundRows& rows, int32_t y, uint8_t* coverage, uint32_t* pixels, RowPlan& plan) {
  plan.count = 0;
  OutlineRow a, b;
  a.set(*rows.outer, y, rows.outerCrossings, rows.ends);
  if (!a.any) return;
  b.any = false;
  if (rows.inner) b.set(*rows.inner, y, rows.innerCrossings, rows.ends + 2);
  const int64_t start = std::max(a.touchedStart, rows.left);
  const int64_t end = std::min(a.touchedEnd, rows.right);
  if (start >= end) return;
  // Cut the row where either outline changes from edge to interior: each
  // outline's cuts are in order already, so the two lists are merged.
  int64_t outerCuts[4], innerCuts[4], cuts[8];
  int32_t outerCount = 0, innerCount = 0, count = 0;
  const auto clampCut = [&](int64_t v) { return std::clamp(v, start, end); };
  outerCuts[outerCount++] = start;
  if (a.hasInner()) {
    outerCuts[outerCount++] = clampCut(a.innerStart);
    outerCuts[outerCount++] = clampCut(a.innerEnd);
  }
  outerCuts[outerCount++] = end;
  if (b.any) {
    innerCuts[innerCount++] = clampCut(b.touchedStart);
    if (b.hasInner()) {
      innerCuts[innerCount++] = clampCut(b.innerStart);
      innerCuts[innerCount++] = clampCut(b.innerEnd);
    }
    innerCuts[innerCount++] = clampCut(b.touchedEnd);
  }
  for (int32_t i = 0, j = 0; i < outerCount || j < innerCount;)
    cuts[count++] = j == innerCount || (i < outerCount && outerCuts[i] <= innerCuts[j])
                        ? outerCuts[i++]
                        : innerCuts[j++];
  // In the alpha mode, runs that touch become one run of pixels (a short
  // fill among them too), so that a row is as few kernel calls as its gaps
  // and long fills allow.
  const bool merge = rows.painter.wantsPixels();
  int32_t offset = 0;
  const auto openRun = [&](int64_t p, int32_t n) -> RowRun& {
    if (merge && plan.count > 0) {
      RowRun& last = plan.runs[plan.count - 1];
      if (last.bytes && last.start + last.count == p) {
        last.count += n;
        return last;
      }
    }
    RowRun& run = addRun(plan, p, n, true);
    run.offset = offset;
    return run;
  };
  for (int32_t i = 0; i + 1 < count; ++i) {
    const int64_t p = cuts[i], q = cuts[i + 1];
    if (p >= q) continue;
    const bool outerInterior = a.hasInner() && p >= a.innerStart && q <= a.innerEnd;
    const InnerPart innerPart =
        !b.any || q <= b.touchedStart || p >= b.touchedEnd     ? InnerPart::kOutside
        : b.hasInner() && p >= b.innerStart && q <= b.innerEnd ? InnerPart::kInterior
                                                               : InnerPart::kEdge;
    const auto n = static_cast<int32_t>(q - p);
    if (outerInterior && innerPart != InnerPart::kEdge) {
      const uint8_t byte =
          spanCoverageByte(a.height - (innerPart == InnerPart::kInterior ? b.height : 0));
      if (byte == 0) continue;
      if (merge && n < kShortFill) {
        openRun(p, n);
        std::fill_n(pixels + offset, n, rows.painter.pixelOf(byte));
        offset += n;
        continue;
      }
      addRun(plan, p, n, false).coverage = byte;
      continue;
    }
    openRun(p, n);
    uint8_t* bytes = coverage + offset;
    double outerBefore = outerInterior ? 0 : a.area(p);
    double innerBefore = innerPart == InnerPart::kEdge ? b.area(p) : 0;
    for (int32_t k = 0; k < n; ++k) {
      const int64_t x = p + k + 1;
      double covered = a.height;
      if (!outerInterior) {
        const double after = a.area(x);
        covered = after - outerBefore;
        outerBefore = after;
      }
      if (innerPart == InnerPart::kInterior) {
        covered -= b.height;
      } else if (innerPart == InnerPart::kEdge) {
        const double after = b.area(x);
        covered -= after - innerBefore;
        innerBefore = after;
      }
      bytes[k] = spanCoverageByte(covered);
      // In the alpha mode the pixel is made here, while its byte is at hand.
      if (merge) pixels[offset + k] = rows.painter.pixelOf(bytes[k]);
    }
    offset += n;
  }
  if (merge) absorbSinglePixels(plan, pixels);
}

void drawPlan(RoundRows& rows, uint32_t* row, const RowPlan& plan, const uint8_t* coverage,
              const uint32_t* pixels) {
  for (int32_t i = 0; i < plan.count; ++i) {
    const RowRun& run = plan.runs[i];
    uint32_t* at = row + run.start;
    if (run.hasHead) at[-1] = alphaBlendPixel(run.head, at[-1]);
    if (run.hasTail) at[run.count] = alphaBlendPixel(run.tail, at[run.count]);
    if (run.bytes)
      rows.painter.blendRun(at, pixels + run.offset, coverage + run.offset, run.count);
    else if (run.coverage == 255)
      rows.painter.fillFull(at, run.count);
    else
      rows.painter.fill(at, run.count, run.coverage);
  }
}

void drawRoundRow(uint32_t* pixels, int32_t y, void* context) {
  auto& rows = *static_cast<RoundRows*>(context);
  const auto yd = static_cast<double>(y);
  if (inBand(*rows.outer, yd) && (!rows.inner || inBand(*rows.inner, yd))) {
    if (!rows.bandReady) {
      planRow(rows, y, rows.coverage, rows.pixels, rows.band);
      rows.bandReady = true;
    }
    drawPlan(rows, pixels, rows.band, rows.coverage, rows.pixels);
    return;
  }
  uint8_t* coverage = rows.coverage + rows.width;
  uint32_t* rowPixels = rows.pixels + rows.width;
  if (rows.square) {
    const double outer = squareHeight(rows.outer, yd), inner = squareHeight(rows.inner, yd);
    if (outer != rows.lastOuter || inner != rows.lastInner) {
      planRow(rows, y, coverage, rowPixels, rows.last);
      rows.lastOuter = outer;
      rows.lastInner = inner;
    }
    drawPlan(rows, pixels, rows.last, coverage, rowPixels);
    return;
  }
  RowPlan plan;
  planRow(rows, y, coverage, rowPixels, plan);
  drawPlan(rows, pixels, plan, coverage, rowPixels);
}

}  // namespace

RoundedOutline roundedRectangleOutline(double x, double y, double width, double height,
                                       double radius) {
  if (!(radius > 0)) return {x, y, x + width, y + height, 0};
  return {x + radius, y + radius, x + width - radius, y + height - radius, radius};
}

RoundedOutline circleOutline(double centreX, double centreY, double radius) {
  return {centreX, centreY, centreX, centreY, radius};
}

bool drawRoundedSpans(Image& target, const RoundedOutline& outer, const RoundedOutline* inner,
                      uint32_t colour, int32_t mode) {
  if (shapeAntialias() == kFalse || !usable(outer) || (inner && !usable(*inner))) return false;
  const double r = outer.radius;
  recordShapeBounds(outer.left - r, outer.top - r, outer.right + r, outer.bottom + r);
  DrawBox area;
  if (!spanTargetArea(target, area)) return true;
  const int64_t top = std::max(area.top, static_cast<int64_t>(std::floor(outer.top - r)));
  const int64_t bottom = std::min(area.bottom, static_cast<int64_t>(std::ceil(outer.bottom + r)));
  if (top >= bottom) return true;
  const auto width = static_cast<int32_t>(area.right - area.left);
  // Room for every column line within the radius of each side.
  thread_local std::vector<Crossing> crossingStore;
  const auto reach = [](const RoundedOutline* o) { return o ? ceilOf(o->radius) + 3 : 0; };
  const int64_t outerReach = reach(&outer), innerReach = reach(inner);
  crossingStore.assign(static_cast<size_t>(2 * (outerReach + innerReach)), Crossing{-1, 0});
  Crossing* store = crossingStore.data();
  const CrossingCache outerCrossings[2] = {{store, outerReach}, {store + outerReach, outerReach}};
  const CrossingCache innerCrossings[2] = {{store + 2 * outerReach, innerReach},
                                           {store + 2 * outerReach + innerReach, innerReach}};
  RoundRows rows{&outer,
                 inner,
                 area.left,
                 area.right,
                 {},
                 spanCoverageRow(2 * width),
                 spanPixelRow(2 * width),
                 width,
                 {},
                 false,
                 outerCrossings,
                 innerCrossings,
                 {kNoEnd, kNoEnd, kNoEnd, kNoEnd},
                 outer.radius == 0 && (!inner || inner->radius == 0),
                 {},
                 -2,
                 -2};
  if (!rows.painter.begin(mode, colour, width)) return true;
  PixelBuffer* buffer = target.buffer;
  // The band's rows, all alike, in one loop of their own on an image.
  const double bandTop = std::max(outer.top, inner ? inner->top : outer.top);
  const double bandBottom = std::min(outer.bottom, inner ? inner->bottom : outer.bottom);
  const int64_t first = std::clamp(ceilOf(bandTop), top, bottom);
  const int64_t end = std::clamp(floorOf(bandBottom), first, bottom);
  if (!buffer || end - first < 2) {
    paintSpanRows(target, static_cast<int32_t>(top), static_cast<int32_t>(bottom), drawRoundRow,
                  &rows);
    return true;
  }
  paintSpanRows(target, static_cast<int32_t>(top), static_cast<int32_t>(first), drawRoundRow,
                &rows);
  planRow(rows, static_cast<int32_t>(first), rows.coverage, rows.pixels, rows.band);
  rows.bandReady = true;
  const ptrdiff_t pitch = buffer->pitch;
  uint8_t* at = buffer->row(static_cast<int32_t>(first));
  // Two runs of pixels (the sides of a frame or a ring) go straight to the
  // kernel; any other band through its plan. The rows ahead are fetched
  // while one is drawn: their first pixels are far apart, and each is a
  // read before the write.
  const AlphaPixelsRow alphaPixels = activeAlphaPixelsRow();
  const RowRun* runs = rows.band.runs;
  const bool twoRuns = rows.painter.wantsPixels() && alphaPixels && rows.band.count == 2 &&
                       runs[0].bytes && runs[1].bytes;
  for (int64_t y = first; y < end; ++y, at += pitch) {
    if (y + 2 < end)
      for (int32_t i = 0; i < rows.band.count; ++i)
        __builtin_prefetch(at + 2 * pitch + 4 * static_cast<ptrdiff_t>(runs[i].start), 1);
    auto* row = reinterpret_cast<uint32_t*>(at);
    if (twoRuns) {
      alphaPixels(row + runs[0].start, rows.pixels + runs[0].offset, runs[0].count);
      alphaPixels(row + runs[1].start, rows.pixels + runs[1].offset, runs[1].count);
    } else {
      drawPlan(rows, row, rows.band, rows.coverage, rows.pixels);
    }
  }
  paintSpanRows(target, static_cast<int32_t>(end), static_cast<int32_t>(bottom), drawRoundRow,
                &rows);
  return true;
}

}  // namespace brindle
