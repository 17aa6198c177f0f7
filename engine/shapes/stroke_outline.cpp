// Stroke outlines. At a join the outer side is the one the path turns away
// from; the bevel fills the triangle between the two segments' outer
// corners, the miter goes on to where their outer edges meet while that
// point lies within limit x width / 2 of the vertex (the miter length over
// the width is 1 / sin(half the angle between the segments)), and the round
// join is a disc of the stroke's half width, as is the round cap.
#include "engine/shapes/stroke_outline.h"

#include <cmath>
#include <vector>

#include "engine/shapes/polygon_kind.h"

namespace brindle {

namespace {

constexpr double kPi = 3.14159265358979323846;

struct Vec {
  double x, y;
};

Vec operator+(Vec a, Vec b) { return {a.x + b.x, a.y + b.y}; }
Vec operator-(Vec a, Vec b) { return {a.x - b.x, a.y - b.y}; }
Vec operator*(Vec a, double k) { return {a.x * k, a.y * k}; }

void addQuad(ShapePath& path, Vec a, Vec b, Vec c, Vec d) {
  const double xy[8] = {a.x, a.y, b.x, b.y, c.x, c.y, d.x, d.y};
  addClockwisePolygon(path, xy, 4);
}

// The sector of radius `half` round `at` between two angles (from below
// to, less than half a turn apart), clockwise like every piece.
void addSector(ShapePath& path, Vec at, double from, double to, double half) {
  moveTo(path, at.x, at.y);
  arcTo(path, at.x, at.y, half, half, 0, from, to);
  closeContour(path);
}

// `direction` is the unit direction leaving the end, outwards. Behind an
// end whose segment is at least half the width long the segment covers
// the disc, so the half in front of it is enough.
void addCap(ShapePath& path, Vec end, Vec direction, double half, int32_t cap, double length) {
  if (cap == kCapRound) {
    if (length < half) return addCircleContour(path, end.x, end.y, half);
    const double ahead = std::atan2(direction.y, direction.x);
    addSector(path, end, ahead - kPi / 2, ahead + kPi / 2, half);
  } else if (cap == kCapSquare) {
    const Vec side{-direction.y * half, direction.x * half};
    const Vec ahead = direction * half;
    addQuad(path, end + side, end + side + ahead, end - side + ahead, end - side);
  }
}

// The stroke as the outline of its pieces (a rectangle per segment, a piece
// per join on the outer side of its turn) drawn as one path: each side of
// the polyline offset by half the width, joined at each vertex round the
// join's piece on its outer side and through the vertex on its inner side
// (where the pieces' end lines meet), so that the winding is what the
// pieces' would be, with no edge drawn twice. A round join's disc lies in
// the two segments' rectangles but for the sector between their outer
// normals, when both segments are at least half the width long (a point of
// the disc is then beside one segment or the other unless it is past the
// end of the first and before the start of the second); otherwise the whole
// disc is added, and the vertex is passed through on both sides.
struct JoinShape {
  Vec at, tip;         // the vertex, the miter's tip
  double side;         // the outer side: +1 along the normal (-u.y, u.x), -1 against it
  int32_t kind;        // kJoinMiter (tip), kJoinBevel, kJoinRound, or -1: no piece
  bool straight;       // straight on: the offset lines meet, nothing between
  bool innerCut;       // the inner side may go through `inner` (see below)
  Vec inner;           // where the two inner offset lines cross
  double half;         // the round join's radius
  double from, sweep;  // and its angles
};

JoinShape joinShape(Vec at, Vec in, Vec out, double half, int32_t join, double miterLimit,
                    double shorter, ShapePath& path) {
  const double cross = in.x * out.y - in.y * out.x;
  const double side = cross > 0 ? -1 : 1;
  const Vec outerIn = Vec{-in.y, in.x} * (side * half);
  const Vec outerOut = Vec{-out.y, out.x} * (side * half);
  const double dot = in.x * out.x + in.y * out.y;
  JoinShape shape{at, at, side, -1, cross == 0 && dot > 0, false, at, half, 0, 0};
  // Inside a turn the two rectangles overlap in the four-sided piece between
  // the vertex, their inner corners there and the point where their inner
  // offset lines cross. When both segments reach past that point (it lies
  // tan(turn / 2) half widths behind the vertex, and the other inner corner
  // at most a half width), the piece is in both rectangles, so going round
  // it through that point changes no winding from inside to outside: the
  // inner side needs no edges into the stroke there.
  if (cross != 0) {
    const double tanHalf = std::fabs(cross) / (1 + dot);
    if (shorter >= half * (tanHalf + 1)) {
      shape.innerCut = true;
      shape.inner = at - (outerIn + outerOut) * (1 / (1 + dot));
    }
  }
  if (join == kJoinRound) {
    const bool reversal = cross == 0 && in.x * out.x + in.y * out.y < 0;
    if (shorter < half || reversal) {
      addCircleContour(path, at.x, at.y, half);
      return shape;
    }
    if (cross == 0) return shape;  // straight on: the rectangles meet
    shape.kind = kJoinRound;
    shape.from = std::atan2(outerIn.y, outerIn.x);
    double sweep = std::atan2(outerOut.y, outerOut.x) - shape.from;
    if (sweep > kPi) sweep -= 2 * kPi;
    if (sweep < -kPi) sweep += 2 * kPi;
    shape.sweep = sweep;
    return shape;
  }
  if (cross == 0) return shape;  // straight on, or a reversal, where a bevel is empty
  shape.kind = kJoinBevel;
  if (join == kJoinMiter) {
    // cos of half the angle between the outer normals is |n1 + n2| / 2.
    const Vec sum = Vec{-in.y - out.y, in.x + out.x};
    const double halfCos = std::sqrt(sum.x * sum.x + sum.y * sum.y) / 2;
    if (halfCos > 0 && 1 / halfCos <= miterLimit) {
      const double reach = half / halfCos;
      const double length = 2 * halfCos;
      shape.tip = at + Vec{sum.x * side, sum.y * side} * (reach / length);
      shape.kind = kJoinMiter;
    }
  }
  return shape;
}

// One side of the outline at a join: from the end of the incoming offset
// line to the start of the outgoing one (`forward`), or the other way;
// `to` adds a point.
template <typename To>
void addJoinSide(ShapePath& path, const JoinShape& shape, double side, Vec inEnd, Vec outStart,
                 bool forward, To to) {
  if (shape.innerCut && shape.side != side) return to(shape.inner);
  to(forward ? inEnd : outStart);
  const Vec last = forward ? outStart : inEnd;
  if (shape.straight) {
  } else if (shape.kind < 0 || shape.side != side) {
    lineTo(path, shape.at.x, shape.at.y);
  } else if (shape.kind == kJoinMiter) {
    lineTo(path, shape.tip.x, shape.tip.y);
  } else if (shape.kind == kJoinRound) {
    const double t0 = forward ? shape.from : shape.from + shape.sweep;
    const double t1 = forward ? shape.from + shape.sweep : shape.from;
    arcTo(path, shape.at.x, shape.at.y, shape.half, shape.half, 0, t0, t1);
  }
  lineTo(path, last.x, last.y);
}

// Clockwise on the screen, as the caps and discs are: the side against the
// normal (-u.y, u.x), which is the left one with y down, forwards, then the
// other backwards; an open polyline's two sides are one contour.
void addOutline(ShapePath& path, const std::vector<Vec>& p, const std::vector<Vec>& u,
                const std::vector<double>& lengths, double half, int32_t join, bool closed,
                double miterLimit) {
  const size_t n = p.size(), segments = u.size();
  std::vector<JoinShape> joins(n);
  for (size_t i = closed ? 0 : 1; i < (closed ? n : n - 1); ++i) {
    const size_t before = (i + segments - 1) % segments;
    joins[i] = joinShape(p[i], u[before], u[i], half, join, miterLimit,
                         std::min(lengths[before], lengths[i]), path);
  }
  // A point in the pieces cut at k joins lies in the k + 1 or more
  // rectangles beside them, so it stays inside; but round a closed polyline
  // the n joins have only n rectangles beside them: one is not cut.
  if (closed) joins[0].innerCut = false;
  auto normal = [&](size_t i) { return Vec{-u[i].y * half, u[i].x * half}; };
  bool started = false;
  auto to = [&](Vec v) {
    if (!started) {
      moveTo(path, v.x, v.y);
      started = true;
    } else {
      lineTo(path, v.x, v.y);
    }
  };
  // Against the normal forwards, along it backwards.
  for (const double side : {-1.0, 1.0}) {
    const bool forward = side < 0;
    auto offset = [&](size_t vertex, size_t segment) { return p[vertex] + normal(segment) * side; };
    for (size_t k = 0; k < n; ++k) {
      const size_t i = forward ? k : n - 1 - k;
      const bool joined = closed || (i > 0 && i + 1 < n);
      if (!joined) {
        // An open end: the offset point of its one segment.
        to(offset(i, i == 0 ? 0 : segments - 1));
        continue;
      }
      const size_t before = (i + segments - 1) % segments;
      const Vec inEnd = offset(i, before), outStart = offset(i, i);
      addJoinSide(path, joins[i], side, inEnd, outStart, forward, to);
    }
    if (closed) {
      closeContour(path);
      started = false;
    }
  }
  closeContour(path);
}

// A closed convex polygon's stroke is the ring between its outer outline
// (joined as asked) and its inner one, the polygon moved in by half the
// width: two contours that never overlap, drawn as a simple path. False,
// with nothing added, when the polygon is not convex or is too small for
// the inner outline to keep every side.
bool addConvexRing(ShapePath& path, const std::vector<Vec>& p, double half, int32_t join,
                   double miterLimit) {
  const size_t n = p.size();
  if (n < 3) return false;
  std::vector<Vec> direction(n);
  for (size_t i = 0; i < n; ++i) {
    const Vec d = p[(i + 1) % n] - p[i];
    direction[i] = d * (1 / std::hypot(d.x, d.y));
  }
  double turn = 0;
  for (size_t i = 0; i < n; ++i) {
    const Vec in = direction[(i + n - 1) % n], out = direction[i];
    const double cross = in.x * out.y - in.y * out.x;
    if (cross == 0 && in.x * out.x + in.y * out.y < 0) return false;  // a reversal
    if (cross == 0) continue;
    if (turn != 0 && (cross > 0) != (turn > 0)) return false;
    turn = cross;
  }
  if (turn == 0) return false;
  // The outer side of every edge: away from the turns.
  const double side = turn > 0 ? -1 : 1;
  auto outerNormal = [&](size_t i) { return Vec{-direction[i].y * side, direction[i].x * side}; };
  std::vector<Vec> inner(n);
  for (size_t i = 0; i < n; ++i) {
    const Vec a = outerNormal((i + n - 1) % n), b = outerNormal(i);
    const double k = half / (1 + a.x * b.x + a.y * b.y);
    inner[i] = p[i] - (a + b) * k;
  }
  for (size_t i = 0; i < n; ++i) {
    const Vec d = inner[(i + 1) % n] - inner[i];
    if (d.x * direction[i].x + d.y * direction[i].y <= 0) return false;
  }
  for (size_t i = 0; i < n; ++i) {
    const Vec a = outerNormal((i + n - 1) % n), b = outerNormal(i);
    const double dot = a.x * b.x + a.y * b.y;
    const double halfCos = std::sqrt((1 + dot) / 2);
    if (join == kJoinRound && dot < 1) {
      const double from = std::atan2(a.y, a.x);
      double sweep = std::atan2(b.y, b.x) - from;
      if (sweep > kPi) sweep -= 2 * kPi;
      if (sweep < -kPi) sweep += 2 * kPi;
      arcTo(path, p[i].x, p[i].y, half, half, 0, from, from + sweep);
    } else if (dot >= 1 || (join == kJoinMiter && 1 / halfCos <= miterLimit)) {
      const Vec tip = p[i] + (a + b) * (half / (1 + dot));
      lineTo(path, tip.x, tip.y);
    } else {
      lineTo(path, p[i].x + a.x * half, p[i].y + a.y * half);
      lineTo(path, p[i].x + b.x * half, p[i].y + b.y * half);
    }
  }
  closeContour(path);
  for (size_t k = 0; k < n; ++k) {
    const Vec q = inner[n - 1 - k];
    if (k == 0)
      moveTo(path, q.x, q.y);
    else
      lineTo(path, q.x, q.y);
  }
  closeContour(path);
  path.inside = PathInside::kSimple;
  return true;
}

}  // namespace

void addPolylineStroke(ShapePath& path, const ShapePoint* points, int32_t count, double width,
                       int32_t join, bool closed, int32_t cap, double miterLimit) {
  path.inside = PathInside::kNonZero;
  std::vector<Vec> p;
  p.reserve(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) {
    const Vec v{points[i].x, points[i].y};
    if (p.empty() || v.x != p.back().x || v.y != p.back().y) p.push_back(v);
  }
  if (closed && p.size() > 1 && p.front().x == p.back().x && p.front().y == p.back().y)
    p.pop_back();
  const double half = width / 2;
  if (p.size() == 1) {
    if (closed) return;
    addCap(path, p[0], Vec{1, 0}, half, cap, 0);
    if (cap == kCapSquare) addCap(path, p[0], Vec{-1, 0}, half, cap, 0);
    return;
  }
  // A polygon that turns one way at every corner may still go round twice
  // and cross itself, which a ring cannot show.
  if (closed && polygonIsConvex(points, count) && addConvexRing(path, p, half, join, miterLimit))
    return;
  const size_t n = p.size();
  const size_t segments = closed ? n : n - 1;
  std::vector<Vec> u(segments);
  std::vector<double> lengths(segments);
  for (size_t i = 0; i < segments; ++i) {
    const Vec d = p[(i + 1) % n] - p[i];
    lengths[i] = std::hypot(d.x, d.y);
    u[i] = d * (1 / lengths[i]);
  }
  addOutline(path, p, u, lengths, half, join, closed, miterLimit);
  if (!closed) {
    addCap(path, p[0], u[0] * -1, half, cap, lengths[0]);
    addCap(path, p[n - 1], u[n - 2], half, cap, lengths[n - 2]);
  }
}

}  // namespace brindle
