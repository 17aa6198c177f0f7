// Convex: every turn is to the same side, and the edges' x and y directions
// each change sign at most twice on the way round (a polygon that turns one
// way and goes round twice changes them four times).
#include "engine/shapes/polygon_kind.h"

namespace brindle {

namespace {

int32_t signOf(double v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

// Counts the changes of sign of one direction along the edges, round the
// end included.
struct Flips {
  int32_t first = 0, last = 0, count = 0;
  void add(double v) {
    const int32_t s = signOf(v);
    if (s == 0) return;
    if (last != 0 && s != last) ++count;
    if (first == 0) first = s;
    last = s;
  }
  int32_t total() const { return count + (first != 0 && last != first ? 1 : 0); }
};

}  // namespace

bool polygonIsConvex(const ShapePoint* points, int32_t count) {
  double firstX = 0, firstY = 0, lastX = 0, lastY = 0, turn = 0;
  int32_t edges = 0;
  Flips xs, ys;
  // A turn between two edges, false for one the wrong way or a reversal.
  auto turnsOn = [&](double dx, double dy) {
    const double cross = lastX * dy - lastY * dx;
    if (cross == 0) return lastX * dx + lastY * dy > 0;
    if (turn != 0 && (cross > 0) != (turn > 0)) return false;
    turn = cross;
    return true;
  };
  for (int32_t k = 0; k < count; ++k) {
    const ShapePoint& a = points[k];
    const ShapePoint& b = points[k + 1 < count ? k + 1 : 0];
    const double dx = b.x - a.x, dy = b.y - a.y;
    if (!(dx == dx && dy == dy)) return false;  // not numbers: drawn as nothing anyway
    if (dx == 0 && dy == 0) continue;
    if (edges == 0) {
      firstX = dx;
      firstY = dy;
    } else if (!turnsOn(dx, dy)) {
      return false;
    }
    xs.add(dx);
    ys.add(dy);
    lastX = dx;
    lastY = dy;
    ++edges;
  }
  return edges >= 3 && turnsOn(firstX, firstY) && turn != 0 && xs.total() <= 2 && ys.total() <= 2;
}

}  // namespace brindle
