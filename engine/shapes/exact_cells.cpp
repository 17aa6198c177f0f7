// Which cells of a row need their exact area, and that area.
#include "engine/shapes/exact_cells.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "engine/shapes/raster_cells.h"

namespace brindle {

namespace {

// Cells under more pieces than this keep the sum (exact wherever no two of
// them meet in the cell), as do all cells once a shape has spent its budget
// (ShapeRaster::exactBudget), so that no input costs more than a bounded
// time.
constexpr int32_t kMaxCellPieces = 128;
// Steps of the winding on a column's left side that it is worked out with.
constexpr size_t kMaxPassedSteps = 64;
// Every end and crossing of the pieces over a column.
constexpr int32_t kMaxCellEnds =
    2 + kMaxPassedSteps + 4 * kMaxCellPieces + kMaxCellPieces * (kMaxCellPieces - 1) / 2;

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

// The exact area of column `c` (box coordinates) of the row [y, y + 1)
// inside by the rule: the pieces that cross the column are cut to it, and
// the row is cut into bands at every end and crossing, within which the
// pieces keep their order and the winding walks across from the left side.
// At most kMaxCellPieces pieces over the column and kMaxPassedSteps steps.
float exactCellArea(ShapeRaster& raster, int32_t c, double y, int32_t baseConstant) {
  const double left = static_cast<double>(raster.left);
  const double x0 = c + left, x1 = x0 + 1;
  // Lists sized once for the most pieces a column is worked out with.
  if (raster.cellEnds.size() < static_cast<size_t>(kMaxCellEnds)) {
    raster.cellCuts.resize(kMaxCellPieces);
    raster.cellLefts.resize(2 * kMaxCellPieces);
    raster.cellEnds.resize(kMaxCellEnds);
    raster.cellOrderX.resize(kMaxCellPieces);
    raster.cellOrderStep.resize(kMaxCellPieces);
  }
  CellCut* cuts = raster.cellCuts.data();
  CellLeft* lefts = raster.cellLefts.data();
  double* ends = raster.cellEnds.data();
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
  double* orderX = raster.cellOrderX.data();
  int32_t* orderStep = raster.cellOrderStep.data();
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

}  // namespace

// Summing is trusted in a cell no piece touches, with the same winding on
// its left all the way down (or two neighbouring ones), or one piece with
// the same winding on its left, or two that do not cross and step so.
// Anything else is worked out exactly.
void findExactCells(ShapeRaster& raster, double y) {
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
          raster.passedSteps.size() > kMaxPassedSteps || raster.exactBudget < 0)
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
      // A column under k pieces costs about k^3 (k^2 crossings, k pieces each).
      const auto k = static_cast<int64_t>(active.size()) + 1;
      raster.exactBudget -= k * k * k;
      raster.exact[c] = exactCellArea(raster, c, y, baseConstant);
    }
    ++c;
  }
}

}  // namespace brindle
