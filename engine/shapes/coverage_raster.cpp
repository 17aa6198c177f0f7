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
#include <limits>

namespace brindle {

namespace {

// Rows crossed by more pieces than this, and cells crossed by more than the
// second, are not worked out exactly (which costs the square of the count):
// their edges are summed by direction and the rule is applied to the sum,
// exact wherever no two edges meet in a pixel.
constexpr size_t kMaxExactPieces = 512;
constexpr int32_t kMaxCellPieces = 48;
// Steps of the winding on a column's left side that it is worked out with.
constexpr size_t kMaxPassedSteps = 64;
// Every end and crossing of the pieces over a column.
constexpr int32_t kMaxCellEnds =
    2 + kMaxPassedSteps + 4 * kMaxCellPieces + kMaxCellPieces * (kMaxCellPieces - 1) / 2;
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

// Floor of a value well inside the 32-bit range (the clipped coordinates
// are), without the library call a build without SSE4.1 makes of std::floor.
inline int32_t floorToInt(double v) {
  const auto i = static_cast<int32_t>(v);
  return i - (v < i ? 1 : 0);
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

// Cells first..last (from 0) as one number, which sorts by the first, stored
// whole: a pair stored in halves and loaded whole by the sort stalls.
void touch(ShapeRaster& raster, int32_t first, int32_t last) {
  raster.touched.push_back((static_cast<uint64_t>(first) << 32) | static_cast<uint32_t>(last));
}
int32_t touchedFirst(uint64_t cells) { return static_cast<int32_t>(cells >> 32); }
int32_t touchedLast(uint64_t cells) { return static_cast<int32_t>(static_cast<uint32_t>(cells)); }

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

bool insideByRule(PathInside rule, int32_t winding) {
  return rule == PathInside::kEvenOdd ? (winding & 1) != 0 : winding != 0;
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

// x of a row piece at y within it.
inline double pieceX(const RowPiece& p, double y) {
  if (y <= p.ya) return p.xa;
  if (y >= p.yb) return p.xb;
  const double x = p.xa + (y - p.ya) * p.slope;
  return p.xa < p.xb ? std::clamp(x, p.xa, p.xb) : std::clamp(x, p.xb, p.xa);
}

bool windingsSumExactly(PathInside rule, int32_t low, int32_t high) {
  return high - low <= 1 || (rule == PathInside::kNonZero && (low >= 1 || high <= -1));
}

// Adds a change of the winding at height `y` to the sorted events.
void addEvent(ShapeRaster& raster, double y, int32_t change) {
  auto& at = raster.eventAt;
  auto& changes = raster.eventChange;
  at.push_back(y);
  changes.push_back(change);
  size_t j = at.size() - 1;
  for (; j > 0 && y < at[j - 1]; --j) {
    at[j] = at[j - 1];
    changes[j] = changes[j - 1];
  }
  at[j] = y;
  changes[j] = change;
}

// The winding that the pieces passed on the left give the left side of a
// cell over the row's height, as steps (from height, winding) from the top
// (those crossing the row whole add a constant, left out here), with its
// lowest and highest values.
// The events (height, change) are kept sorted as pieces pass.
void passedWindings(ShapeRaster& raster, double y, int32_t& low, int32_t& high) {
  const auto& at = raster.eventAt;
  const auto& change = raster.eventChange;
  const size_t count = at.size();
  auto& steps = raster.passedSteps;
  steps.clear();
  int32_t w = 0;
  size_t i = 0;
  for (; i < count && at[i] <= y; ++i) w += change[i];
  steps.emplace_back(y, w);
  for (; i < count && at[i] < y + 1; ++i) {
    w += change[i];
    if (i + 1 < count && at[i + 1] == at[i]) continue;
    if (w == steps.back().second) continue;
    if (steps.back().first == at[i])
      steps.back().second = w;
    else
      steps.emplace_back(at[i], w);
  }
  low = high = steps[0].second;
  for (const auto& step : steps) {
    low = std::min(low, step.second);
    high = std::max(high, step.second);
  }
}

// Whether summing can be trusted in a cell touched by the two pieces p and
// q, with `base` the winding on its left: the windings met are `base` and,
// at heights where only one piece is there, base plus its step, and where
// both are (in an order that stays the same over the row), base plus the
// first step and base plus both.
bool twoPiecesSumExactly(const ShapeRaster& raster, const RowPiece& p, const RowPiece& q,
                         int32_t base) {
  const int32_t dp = p.dir > 0 ? 1 : -1, dq = q.dir > 0 ? 1 : -1;
  int32_t low = base, high = base;
  auto meet = [&](int32_t w) {
    low = std::min(low, w);
    high = std::max(high, w);
  };
  const double s0 = std::max(p.ya, q.ya), s1 = std::min(p.yb, q.yb);
  if (p.ya < s0 || p.yb > s1 || !(s1 > s0)) meet(base + dp);
  if (q.ya < s0 || q.yb > s1 || !(s1 > s0)) meet(base + dq);
  if (s1 > s0) {
    const double d0 = pieceX(p, s0) - pieceX(q, s0), d1 = pieceX(p, s1) - pieceX(q, s1);
    if ((d0 < 0 && d1 > 0) || (d0 > 0 && d1 < 0)) return false;  // they cross
    meet(base + (d0 + d1 <= 0 ? dp : dq));
    meet(base + dp + dq);
  }
  return windingsSumExactly(raster.inside, low, high);
}

// Insertion sort: the lists here are a few entries long.
template <typename T, typename Less>
inline void sortSmall(T* v, int32_t n, Less less) {
  for (int32_t i = 1; i < n; ++i) {
    const T item = v[i];
    int32_t j = i;
    for (; j > 0 && less(item, v[j - 1]); --j) v[j] = v[j - 1];
    v[j] = item;
  }
}

// A piece cut to one column: its heights, x at the top, x per y, step.
struct CellCut {
  double ya, yb, xa, slope;
  int32_t step;
  double at(double y) const { return xa + (y - ya) * slope; }
};

// Heights where a piece lies left of the column, with its step.
struct CellLeft {
  double ya, yb;
  int32_t step;
};

// The exact area of column `c` (box coordinates) of the row [y, y + 1)
// inside by the rule: the pieces that cross the column are cut to it, and
// the row is cut into bands at every end and crossing, within which the
// pieces keep their order and the winding walks across from the left side.
// At most kMaxCellPieces pieces over the column and kMaxPassedSteps steps.
float exactCellArea(const ShapeRaster& raster, int32_t c, double y, int32_t baseConstant) {
  const double left = static_cast<double>(raster.left);
  const double x0 = c + left, x1 = x0 + 1;
  CellCut cuts[kMaxCellPieces];
  CellLeft lefts[2 * kMaxCellPieces];
  double ends[kMaxCellEnds];
  int32_t cutCount = 0, leftCount = 0, endCount = 0;
  ends[endCount++] = y;
  ends[endCount++] = y + 1;
  const auto& steps = raster.passedSteps;
  for (size_t k = 1; k < steps.size(); ++k) ends[endCount++] = steps[k].first;
  for (const uint32_t i : raster.activeCells) {
    const RowPiece& p = raster.pieces[i];
    const int32_t step = p.dir > 0 ? 1 : -1;
    // The heights where the piece meets the column's sides, in order.
    double ys[4] = {p.ya, p.yb, p.yb, p.yb};
    int32_t n = 1;
    if (p.xa != p.xb) {
      const double perX = (p.yb - p.ya) / (p.xb - p.xa);
      for (const double x : {x0, x1}) {
        const double t = p.ya + (x - p.xa) * perX;
        if (t > p.ya && t < p.yb) ys[n++] = t;
      }
      if (n == 3 && ys[2] < ys[1]) std::swap(ys[1], ys[2]);
    }
    ys[n++] = p.yb;
    for (int32_t k = 0; k + 1 < n; ++k) {
      const double a = ys[k], b = ys[k + 1];
      if (!(b > a)) continue;
      const double middle = pieceX(p, (a + b) / 2);
      if (middle <= x0) {
        lefts[leftCount++] = {a, b, step};
      } else if (middle < x1) {
        cuts[cutCount++] = {a, b, std::clamp(pieceX(p, a), x0, x1), p.xa == p.xb ? 0 : p.slope,
                            step};
      } else {
        continue;
      }
      ends[endCount++] = a;
      ends[endCount++] = b;
    }
  }
  // Where two cut pieces cross.
  for (int32_t i = 0; i < cutCount; ++i)
    for (int32_t j = i + 1; j < cutCount; ++j) {
      const CellCut& p = cuts[i];
      const CellCut& q = cuts[j];
      const double s0 = std::max(p.ya, q.ya), s1 = std::min(p.yb, q.yb);
      if (!(s1 > s0)) continue;
      const double d0 = p.at(s0) - q.at(s0), d1 = p.at(s1) - q.at(s1);
      if ((d0 < 0 && d1 > 0) || (d0 > 0 && d1 < 0))
        ends[endCount++] = s0 + (s1 - s0) * (d0 / (d0 - d1));
    }
  sortSmall(ends, endCount, [](double a, double b) { return a < b; });
  endCount = static_cast<int32_t>(std::unique(ends, ends + endCount) - ends);
  // The band's pieces by x, in two arrays: pairs stored field by field and
  // loaded whole stall the processor.
  double orderX[kMaxCellPieces];
  int32_t orderStep[kMaxCellPieces];
  double area = 0;
  size_t stepAt = 0;
  for (int32_t b = 0; b + 1 < endCount; ++b) {
    const double b0 = std::max(ends[b], y), b1 = std::min(ends[b + 1], y + 1);
    if (!(b1 > b0)) continue;
    const double middle = (b0 + b1) / 2;
    while (stepAt + 1 < steps.size() && steps[stepAt + 1].first <= middle) ++stepAt;
    int32_t winding = baseConstant + steps[stepAt].second;
    for (int32_t i = 0; i < leftCount; ++i)
      if (lefts[i].ya <= middle && middle < lefts[i].yb) winding += lefts[i].step;
    int32_t count = 0;
    for (int32_t i = 0; i < cutCount; ++i) {
      if (!(cuts[i].ya <= middle && middle < cuts[i].yb)) continue;
      const double x = std::clamp(cuts[i].at(middle), x0, x1);
      const int32_t step = cuts[i].step;
      int32_t j = count++;
      for (; j > 0 && x < orderX[j - 1]; --j) {
        orderX[j] = orderX[j - 1];
        orderStep[j] = orderStep[j - 1];
      }
      orderX[j] = x;
      orderStep[j] = step;
    }
    // Within the band each piece is straight and no two cross, so the width
    // at the middle height times the height is the area.
    double from = x0, inside = 0;
    for (int32_t i = 0; i < count; ++i) {
      if (insideByRule(raster.inside, winding)) inside += orderX[i] - from;
      winding += orderStep[i];
      from = orderX[i];
    }
    if (insideByRule(raster.inside, winding)) inside += x1 - from;
    area += inside * (b1 - b0);
  }
  return static_cast<float>(area);
}

// Finds the cells of the row where the summed windings may not give the
// rule's area, and puts their exact areas in `exact`. Summing is exact in a
// cell whose windings are two neighbouring numbers (or, for the non-zero
// rule, all of one sign): a cell no piece touches, with the same winding on
// its left all the way down (or two neighbouring ones), or one piece with
// the same winding on its left, or two that do not cross and step so.
// Anything else is worked out exactly.
void exactCells(ShapeRaster& raster, double y) {
  const double left = static_cast<double>(raster.left);
  const int32_t width = raster.width;
  // Each piece as its first column (from -1) and index in one number, which
  // sorts by the column; its last column by index.
  auto& cells = raster.pieceCells;
  cells.clear();
  raster.pieceLast.resize(raster.pieces.size());
  for (uint32_t i = 0; i < raster.pieces.size(); ++i) {
    const RowPiece& p = raster.pieces[i];
    const double lo = std::min(p.xa, p.xb) - left, hi = std::max(p.xa, p.xb) - left;
    const int32_t first = std::max(floorToInt(lo), -1);
    cells.push_back((static_cast<uint64_t>(first + 1) << 32) | i);
    raster.pieceLast[i] = floorToInt(hi);
  }
  std::sort(cells.begin(), cells.end());
  auto firstOf = [&](size_t k) { return static_cast<int32_t>(cells[k] >> 32) - 1; };
  auto indexOf = [&](size_t k) { return static_cast<uint32_t>(cells[k]); };
  // No two pieces share a column, and all cross the row whole: each cell
  // has one piece and the same winding on its left all the way down.
  bool apart = true;
  int32_t reach = std::numeric_limits<int32_t>::min();
  for (size_t k = 0; k < cells.size(); ++k) {
    const RowPiece& p = raster.pieces[indexOf(k)];
    if (firstOf(k) <= reach || p.ya > y || p.yb < y + 1) {
      apart = false;
      break;
    }
    reach = raster.pieceLast[indexOf(k)];
  }
  if (apart) return;
  auto& active = raster.activeCells;
  auto& passed = raster.passedPartial;
  active.clear();
  passed.clear();
  raster.eventAt.clear();
  raster.eventChange.clear();
  int32_t baseConstant = 0, low = 0, high = 0;
  raster.passedSteps.assign(1, {y, 0});
  size_t next = 0;
  int32_t c = cells.empty() ? width : firstOf(0);
  for (; c < width;) {
    while (next < cells.size() && firstOf(next) <= c) active.push_back(indexOf(next++));
    bool changed = false;
    for (size_t i = 0; i < active.size();) {
      const uint32_t index = active[i];
      const RowPiece& p = raster.pieces[index];
      if (raster.pieceLast[index] >= c) {
        ++i;
        continue;
      }
      if (p.ya > y || p.yb < y + 1) {
        passed.push_back(index);
        const int32_t d = p.dir > 0 ? 1 : -1;
        addEvent(raster, p.ya, d);
        addEvent(raster, p.yb, -d);
        changed = true;
      } else {
        baseConstant += p.dir > 0 ? 1 : -1;
      }
      active[i] = active.back();
      active.pop_back();
    }
    if (changed) passedWindings(raster, y, low, high);
    if (active.empty()) {
      // A gap to the next piece: every cell in it has the same windings.
      const int32_t end = next < cells.size() ? std::min(firstOf(next), width) : width;
      if (c >= 0 && raster.passedSteps.size() <= kMaxPassedSteps &&
          !windingsSumExactly(raster.inside, baseConstant + low, baseConstant + high)) {
        const float area = exactCellArea(raster, c, y, baseConstant);
        for (int32_t k = c; k < end; ++k) raster.exact[k] = area;
        touch(raster, c, end - 1);
      }
      c = std::max(end, c + 1);
      continue;
    }
    // The cells up to the next piece's start or an active one's end have
    // the same pieces over them, so the same answer.
    int32_t until = next < cells.size() ? firstOf(next) : width;
    for (const uint32_t index : active) until = std::min(until, raster.pieceLast[index] + 1);
    until = std::min(until, width);
    if (c >= 0) {
      bool sums;
      if (active.size() > static_cast<size_t>(kMaxCellPieces) ||
          raster.passedSteps.size() > kMaxPassedSteps)
        sums = true;  // too many to work out: summed
      else if (low != high)
        sums = false;
      else if (active.size() == 1)
        sums = true;
      else if (active.size() == 2)
        sums = twoPiecesSumExactly(raster, raster.pieces[active[0]], raster.pieces[active[1]],
                                   baseConstant + low);
      else
        sums = false;
      if (sums) {
        c = until;
        continue;
      }
      raster.exact[c] = exactCellArea(raster, c, y, baseConstant);
    }
    ++c;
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
  if (exact) exactCells(raster, y);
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
