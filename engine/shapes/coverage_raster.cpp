// The row walk of shape coverage.
//
// Segments are clipped once, in long double so that no coordinate a double
// can hold overflows on the way, to the rows of the box and to one column
// either side of it: a part left of the box only moves the winding, so it
// becomes a vertical edge just left of the box; a part right of it changes
// no pixel of the box and goes.
//
// An edge within a row, from x = a to x = b over a height h, leaves in
// column c the area right of it, g(c) = F(c + 1) - F(c) with F(t) the
// integral of max(0, t - x) over the row's height: 0 left of the edge,
// h (t - (a + b) / 2) right of it and h (t - min)^2 / (2 |b - a|) between.
// Past the edge g is h, which one cell of running cover carries to the end
// of the row.
#include "engine/shapes/coverage_raster.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/shapes/exact_cells.h"
#include "engine/shapes/raster_cells.h"

namespace brindle {

namespace {

constexpr size_t kMaxSortedCells = 256;

using Wide = long double;

Wide lerp(Wide a, Wide b, Wide t) { return a + (b - a) * t; }

void addEdge(ShapeRaster& raster, Wide x0, Wide y0, Wide x1, Wide y1, double dir) {
  if (!(y1 > y0)) return;
  raster.edges.push_back({static_cast<double>(x0), static_cast<double>(y0), static_cast<double>(x1),
                          static_cast<double>(y1), dir,
                          static_cast<double>((x1 - x0) / (y1 - y0))});
}

// Clips one segment (y0 < y1) to the rows [top, bottom) and the columns
// [left, right], as described above.
void clipSegment(ShapeRaster& raster, Wide x0, Wide y0, Wide x1, Wide y1, double dir, Wide left,
                 Wide top, Wide right, Wide bottom) {
  if (y1 <= top || y0 >= bottom) return;
  if (y0 < top) {
    x0 = lerp(x0, x1, (top - y0) / (y1 - y0));
    y0 = top;
  }
  if (y1 > bottom) {
    x1 = lerp(x0, x1, (bottom - y0) / (y1 - y0));
    y1 = bottom;
  }
  // Cut where the segment crosses the two columns, then clamp each piece.
  Wide cuts[4] = {0, 1, 1, 1};
  int32_t count = 1;
  for (const Wide x : {left, right}) {
    if ((x0 < x && x < x1) || (x1 < x && x < x0)) cuts[count++] = (x - x0) / (x1 - x0);
  }
  cuts[count++] = 1;
  std::sort(cuts, cuts + count);
  for (int32_t i = 0; i + 1 < count; ++i) {
    const Wide ta = cuts[i], tb = cuts[i + 1];
    if (!(tb > ta)) continue;
    Wide xa = lerp(x0, x1, ta), xb = lerp(x0, x1, tb);
    const Wide ya = i == 0 ? y0 : lerp(y0, y1, ta);
    const Wide yb = i + 2 == count ? y1 : lerp(y0, y1, tb);
    const Wide middle = (xa + xb) / 2;
    if (middle >= right) continue;
    if (middle <= left) xa = xb = left;
    addEdge(raster, std::clamp(xa, left, right), ya, std::clamp(xb, left, right), yb, dir);
  }
}

// x of the edge at y, from its slope; clamped between its ends, as a slope
// that rounding made a little steep could step past them.
inline double edgeAt(const RasterEdge& e, double y) {
  if (y <= e.y0) return e.x0;
  if (y >= e.y1) return e.x1;
  const double x = e.x0 + (y - e.y0) * e.slope;
  return e.x0 < e.x1 ? std::clamp(x, e.x0, e.x1) : std::clamp(x, e.x1, e.x0);
}

void addSpan(std::vector<CoverageSpan>& spans, int32_t start, int32_t end, int32_t value) {
  if (end <= start || value == 0) return;
  CoverageSpan& span = spans.emplace_back();  // in place, as the pieces are
  span.start = start;
  span.end = end;
  span.value = value;
}

// Adds s x the area right of the edge from (xa, ·) to (xb, ·), h high, to
// the cells (x relative to the box, from -1 to width + 1).
inline void accumulate(ShapeRaster& raster, double s, double xa, double xb, double h) {
  float* area = raster.area.data();
  float* cover = raster.cover.data();
  const int32_t width = raster.width;
  const double lo = std::min(xa, xb), hi = std::max(xa, xb);
  const int32_t c0 = floorToInt(lo), c1 = floorToInt(hi);
  if (c0 == c1) {
    if (c0 >= width) return;
    if (c0 >= 0) area[c0] += static_cast<float>(s * h * ((c0 + 1) - (lo + hi) / 2));
    if (c0 + 1 < width) cover[c0 + 1] += static_cast<float>(s * h);
    touch(raster, std::max(c0, 0), std::min(c0 + 1, width - 1));
    return;
  }
  // The first and last cells hold a corner each; between them the area
  // grows by the same step from cell to cell.
  const double scale = h / (2 * (hi - lo));
  if (c0 >= 0) area[c0] += static_cast<float>(s * scale * ((c0 + 1) - lo) * ((c0 + 1) - lo));
  const int32_t from = std::max(c0 + 1, 0), to = std::min(c1 - 1, width - 1);
  double value = s * scale * (2 * (from - lo) + 1);
  const double step = s * scale * 2;
  for (int32_t c = from; c <= to; ++c) {
    area[c] += static_cast<float>(value);
    value += step;
  }
  if (c1 < width)
    area[c1] +=
        static_cast<float>(s * (h * ((c1 + 1) - (lo + hi) / 2) - scale * (c1 - lo) * (c1 - lo)));
  if (c1 + 1 < width) cover[c1 + 1] += static_cast<float>(s * h);
  const int32_t first = std::max(c0, 0);
  if (first <= width - 1) touch(raster, first, std::min(c1 + 1, width - 1));
}

// The edges of the row [y, y + 1) as pieces.
void collectPieces(ShapeRaster& raster, double y) {
  raster.pieces.clear();
  for (const uint32_t index : raster.active) {
    const RasterEdge& e = raster.edges[index];
    const double ya = std::max(e.y0, y), yb = std::min(e.y1, y + 1);
    if (!(yb > ya)) continue;
    // Filled in place: a temporary copied in makes the compiler store it in
    // halves and load it whole, which the processor cannot forward.
    RowPiece& piece = raster.pieces.emplace_back();
    piece.ya = ya;
    piece.yb = yb;
    piece.xa = edgeAt(e, ya);
    piece.xb = edgeAt(e, yb);
    piece.dir = e.dir;
    piece.slope = e.slope;
  }
}

// The byte of a coverage: a summed winding (the even-odd rule folds it: 1.5
// covers half, 2 nothing) or an exact area.
template <bool kEvenOdd>
inline uint8_t coverageByte(float v) {
  v = std::fabs(v);
  if (kEvenOdd) v = std::fabs(v - 2.0f * std::floor(v / 2.0f + 0.5f));
  v = std::min(v, 1.0f);
  return static_cast<uint8_t>(v * 255.0f + 0.5f);
}

// The walk along a row's cells, from the touched ranges sorted; with
// kExact, cells may hold an exact area instead.
template <bool kEvenOdd, bool kExact>
void walkRow(ShapeRaster& raster, uint8_t* coverage, std::vector<CoverageSpan>& spans) {
  const auto& touched = raster.touched;
  float* area = raster.area.data();
  float* cover = raster.cover.data();
  float* exactArea = raster.exact.data();
  float running = 0;
  int32_t at = 0;
  for (size_t i = 0; i < touched.size();) {
    const int32_t start = touchedFirst(touched[i]);
    int32_t end = touchedLast(touched[i]) + 1;
    for (++i; i < touched.size() && touchedFirst(touched[i]) <= end; ++i)
      end = std::max(end, touchedLast(touched[i]) + 1);
    addSpan(spans, at, start, coverageByte<kEvenOdd>(running));
    int32_t runStart = start;
    for (int32_t c = start; c < end; ++c) {
      running += cover[c];
      if (kExact && exactArea[c] >= 0) {
        coverage[c] = coverageByte<false>(exactArea[c]);
        exactArea[c] = -1;
      } else {
        coverage[c] = coverageByte<kEvenOdd>(running + area[c]);
      }
      cover[c] = 0;
      area[c] = 0;
      // Split the walked cells at their clear ones, which are not drawn.
      if (coverage[c] == 0) {
        addSpan(spans, runStart, c, -1);
        runStart = c + 1;
      }
    }
    addSpan(spans, runStart, end, -1);
    at = end;
  }
  addSpan(spans, at, raster.width, coverageByte<kEvenOdd>(running));
}

// Every piece's area is summed by direction; for a path that may overlap
// itself, the cells where the sum and the rule may differ are then worked
// out exactly. Cells no edge reached hold the running cover alone, so the
// row is walked cell by cell only where edges were, and in constant runs
// between; the cells walked are cleared for the next row on the way.
void antialiasedRow(ShapeRaster& raster, double y, uint8_t* coverage,
                    std::vector<CoverageSpan>& spans) {
  raster.touched.clear();
  collectPieces(raster, y);
  const double left = static_cast<double>(raster.left);
  for (const RowPiece& p : raster.pieces)
    accumulate(raster, p.dir, p.xa - left, p.xb - left, p.yb - p.ya);
  const bool exact =
      raster.inside != PathInside::kSimple && raster.pieces.size() <= kMaxExactPieces;
  if (exact) findExactCells(raster, y);
  auto& touched = raster.touched;
  // Many edges in a row: walking all of it costs less than sorting them.
  if (touched.size() > kMaxSortedCells) {
    touched.clear();
    touch(raster, 0, raster.width - 1);
  } else {
    std::sort(touched.begin(), touched.end());
  }
  if (raster.inside == PathInside::kEvenOdd)
    walkRow<true, true>(raster, coverage, spans);
  else if (exact)
    walkRow<false, true>(raster, coverage, spans);
  else
    walkRow<false, false>(raster, coverage, spans);
}

// Centres inside: each crossing of the row's centre line steps the winding
// of every pixel whose centre is at or right of it, so a centre exactly on
// a crossing takes the span on its right: left edges take it, right edges
// do not.
void aliasedRow(ShapeRaster& raster, double y, std::vector<CoverageSpan>& spans) {
  const double centre = y + 0.5;
  const double left = static_cast<double>(raster.left);
  const auto width = static_cast<double>(raster.width);
  const PathInside rule =
      raster.inside == PathInside::kEvenOdd ? PathInside::kEvenOdd : PathInside::kNonZero;
  // The first pixel at or right of each crossing, with its step.
  auto& crossings = raster.crossings;
  crossings.clear();
  for (const uint32_t index : raster.active) {
    const RasterEdge& e = raster.edges[index];
    if (!(e.y0 <= centre && centre < e.y1)) continue;
    const double first = std::clamp(std::ceil(edgeAt(e, centre) - left - 0.5), 0.0, width);
    crossings.emplace_back(static_cast<int32_t>(first), e.dir > 0 ? 1 : -1);
  }
  if (crossings.empty()) return;
  int32_t winding = 0, start = -1;
  auto step = [&](int32_t at, int32_t change) {
    const bool was = insideByRule(rule, winding);
    winding += change;
    const bool is = insideByRule(rule, winding);
    if (is && !was) start = at;
    if (was && !is) addSpan(spans, start, at, 255);
  };
  if (crossings.size() <= kMaxSortedCells) {
    std::sort(crossings.begin(), crossings.end());
    for (size_t i = 0; i < crossings.size();) {
      // All the steps at one pixel at once, so nothing empty is emitted.
      const int32_t at = crossings[i].first;
      int32_t change = 0;
      for (; i < crossings.size() && crossings[i].first == at; ++i) change += crossings[i].second;
      step(at, change);
    }
  } else {
    // Many crossings: a step per pixel, then one walk along the row.
    std::vector<int32_t>& steps = raster.windingSteps;
    steps.assign(static_cast<size_t>(raster.width) + 1, 0);
    for (const auto& [at, change] : crossings) steps[static_cast<size_t>(at)] += change;
    for (int32_t c = 0; c <= raster.width; ++c)
      if (steps[static_cast<size_t>(c)] != 0) step(c, steps[static_cast<size_t>(c)]);
  }
  // Edges right of the box were dropped: a shape running off the right side
  // is still inside there.
  if (insideByRule(rule, winding)) addSpan(spans, start, raster.width, 255);
}

}  // namespace

void prepareRaster(ShapeRaster& raster, const ShapePath& path, int64_t left, int64_t top,
                   int32_t width, int32_t height, bool antialias) {
  raster.left = left;
  raster.top = top;
  raster.width = width;
  raster.height = height;
  raster.inside = path.inside;
  raster.antialias = antialias;
  raster.edges.clear();
  raster.active.clear();
  raster.nextEdge = 0;
  raster.lastRepeats = false;
  raster.lastRow = -2;
  const Wide l = static_cast<Wide>(left) - 1, r = static_cast<Wide>(left) + width + 1;
  const Wide t = static_cast<Wide>(top), b = static_cast<Wide>(top) + height;
  const auto dl = static_cast<double>(l), dt = static_cast<double>(t);
  const auto dr = static_cast<double>(r), db = static_cast<double>(b);
  for (const ShapeSegment& s : path.segments) {
    const bool down = s.y0 < s.y1;
    const double x0 = down ? s.x0 : s.x1, y0 = down ? s.y0 : s.y1;
    const double x1 = down ? s.x1 : s.x0, y1 = down ? s.y1 : s.y0;
    if (!(y1 > y0)) continue;
    // Most segments lie inside the box and need no clipping.
    if (y0 >= dt && y1 <= db && x0 >= dl && x0 <= dr && x1 >= dl && x1 <= dr)
      raster.edges.push_back({x0, y0, x1, y1, down ? 1.0 : -1.0, (x1 - x0) / (y1 - y0)});
    else
      clipSegment(raster, x0, y0, x1, y1, down ? 1.0 : -1.0, l, t, r, b);
  }
  std::sort(raster.edges.begin(), raster.edges.end(),
            [](const RasterEdge& a, const RasterEdge& c) { return a.y0 < c.y0; });
  // Clear cells: each row clears the cells it used.
  raster.area.assign(static_cast<size_t>(width) + 2, 0.0f);
  raster.cover.assign(static_cast<size_t>(width) + 2, 0.0f);
  raster.exact.assign(static_cast<size_t>(width) + 2, -1.0f);
  raster.exactBudget = kExactBudget;
}

void rasterRow(ShapeRaster& raster, int32_t row, uint8_t* coverage,
               std::vector<CoverageSpan>& spans) {
  const double y = static_cast<double>(raster.top + row);
  // Edges that reach this row join; those that ended above it leave.
  const size_t before = raster.active.size();
  bool changed = false;
  while (raster.nextEdge < raster.edges.size() && raster.edges[raster.nextEdge].y0 < y + 1) {
    raster.active.push_back(static_cast<uint32_t>(raster.nextEdge++));
    changed = true;
  }
  raster.active.erase(std::remove_if(raster.active.begin(), raster.active.end(),
                                     [&](uint32_t i) { return raster.edges[i].y1 <= y; }),
                      raster.active.end());
  changed = changed || raster.active.size() != before;
  // A row crossed whole by the same vertical edges as the row above (the
  // sides of a rectangle) is that row again: its spans and bytes stand.
  bool repeats = true;
  for (const uint32_t index : raster.active) {
    const RasterEdge& e = raster.edges[index];
    if (e.x0 != e.x1 || e.y0 > y || e.y1 < y + 1) {
      repeats = false;
      break;
    }
  }
  if (repeats && !changed && raster.lastRepeats && row == raster.lastRow + 1) {
    raster.lastRow = row;
    return;
  }
  raster.lastRepeats = repeats;
  raster.lastRow = row;
  spans.clear();
  if (raster.antialias)
    antialiasedRow(raster, y, coverage, spans);
  else
    aliasedRow(raster, y, spans);
}

}  // namespace brindle
