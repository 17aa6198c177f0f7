// Shapes beside cairo, pixman and SDL2's software renderer, in the manner of
// the public 2D renderer benchmarks: each iteration is 1000 calls at random
// positions and colours (the same ones for every side) of one shape and
// size, blended (alpha mode 6 here; OVER for cairo and pixman; SDL's blend
// mode) onto a 640 x 480 32-bit target.
//
//   brindle     anti-aliased (exact area)
//   aliased     setShapeAntialias(false)
//   cairo       ARGB32 image surface, OVER, its default anti-aliasing
//   pixman      fillRect: pixman_image_fill_rectangles; other rectangles:
//               pixman_composite_trapezoids (a8 mask) of the same trapezoids
//   sdl         SDL_RenderFillRect on a software renderer, integer rectangles
//   blitcopy    drawImageOnto of an image of the same size in copy mode, and
//   fillcopy    fillRect in copy mode (the fast path's yardstick)
//
// Names are test/peer/size. Strokes are 2 pixels wide; polygons have 10
// random points inside the size box, filled by the non-zero rule.
//
// Run interleaved on one core:
//   taskset -c 5 build/release/bench/shapes/bench_shapes --benchmark_repetitions=3
//       --benchmark_enable_random_interleaving=true --benchmark_min_time=0.2s
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>
#include <cairo.h>
#include <pixman.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "engine/image/draw.h"
#include "engine/image/image.h"
#include "engine/shapes/shapes.h"
#include "platform/headless/headless_backend.h"

namespace brindle {
namespace {

constexpr int32_t kWidth = 640;
constexpr int32_t kHeight = 480;
// One iteration makes this many calls, so a reported iteration time in microseconds reads directly
// as nanoseconds per call: 50 us for 1000 calls is 50 ns each.
constexpr int32_t kCalls = 1000;
// The insets of 1 and s - 2 in the stroke cases, and the bar widths in runPixman, are this width
// written out as numbers. A change here has to be carried to them too.
constexpr double kStroke = 2;
constexpr double kPi = 3.14159265358979323846;
// Each size has to stay below kHeight, as calls() places the box in the range kHeight - size; for
// 256 that leaves 224 rows. The smallest must exceed 4 for the side bars of the pixman frame (s -
// 4) to have a height.
const int32_t kSizes[] = {8, 16, 32, 64, 128, 256};

// One record serves every test, and each test reads only the fields it needs: angle matters to the
// rotated rectangles alone, polygon to the ten-point shapes alone.
struct Call {
  double x, y;  // top-left of the size box
  uint32_t colour;
  double angle;
  ShapePoint polygon[10];  // relative to (x, y)
};

// Builds the positions, colours and shapes for one size. The seed depends only on size and
// alignment, so each peer that asks with the same arguments gets the same list, and different
// shapes of one size share it as well. Adding or removing a random draw shifts all values after
// it.
std::vector<Call> calls(int32_t size, bool aligned) {
  std::mt19937 random(static_cast<uint32_t>(size) * 7919u + (aligned ? 1 : 0));
  std::uniform_real_distribution<double> unit(0, 1);
  std::vector<Call> out(kCalls);
  for (Call& c : out) {
    // The floor gives at most kWidth - size - 1, so even with the fraction added below the box
    // ends inside the target: for size 256, x is at most 383 plus less than 1, and the right edge
    // stays under 640.
    c.x = std::floor(unit(random) * (kWidth - size));
    c.y = std::floor(unit(random) * (kHeight - size));
    if (!aligned) c.x += unit(random), c.y += unit(random);
    // Alpha lands in 64 to 254, neither clear nor fully opaque, so the calls have to blend and
    // cannot be answered by a plain overwrite.
    c.colour = (static_cast<uint32_t>(64 + unit(random) * 191) << 24) |
               (static_cast<uint32_t>(random()) & 0xFFFFFF);
    // Half a turn is enough, because a rectangle turned by pi covers the same area again.
    c.angle = unit(random) * kPi;
    for (ShapePoint& p : c.polygon) p = {unit(random) * size, unit(random) * size};
  }
  return out;
}

// The four corners of the rotated rectangle of a call: size x size / 2,
// centred in the size box (within it at any angle, as size x size / 2 has a
// diagonal of 1.12 size... kept inside by scaling to 0.85).
void rotatedCorners(const Call& c, int32_t size, ShapePoint out[4]) {
  // Half extents, not full ones. For size 64 they are 27.2 and 13.6, which puts each corner 30.4
  // from the centre, inside the box's half width of 32.
  const double w = size * 0.85 / 2, h = size * 0.85 / 4, cx = c.x + size / 2.0,
               cy = c.y + size / 2.0;
  const double cs = std::cos(c.angle), sn = std::sin(c.angle);
  // The corners go round the perimeter in order. addRotatedTrapezoids finds neighbours and the
  // opposite corner by index steps of 1, 3 and 2, and the polygon calls would draw a crossed shape
  // from any other order.
  const double xs[4] = {-w, w, w, -w}, ys[4] = {-h, -h, h, h};
  for (int32_t i = 0; i < 4; ++i)
    out[i] = {cx + xs[i] * cs - ys[i] * sn, cy + xs[i] * sn + ys[i] * cs};
}

// The order carries meaning: cairoCall strokes everything from kStrokeRectangle onwards and fills
// everything before it. A new fill belongs above that value and a new stroke below it.
enum class Test {
  kFillRect,
  kRectangle,
  kRotated,
  kRounded,
  kCircle,
  kPolygon,
  kStrokeRectangle,
  kStrokeRotated,
  kStrokeRounded,
  kStrokeCircle,
  kStrokePolygon,
};

// The result is the first part of the benchmark's name, so a change here also changes what a
// --benchmark_filter has to match.
const char* testName(Test t) {
  switch (t) {
    case Test::kFillRect: return "fillRect";
    case Test::kRectangle: return "fillRectangle";
    case Test::kRotated: return "rotatedRectangle";
    case Test::kRounded: return "fillRoundedRectangle";
    case Test::kCircle: return "fillCircle";
    case Test::kPolygon: return "polygon10";
    case Test::kStrokeRectangle: return "strokeRectangle";
    case Test::kStrokeRotated: return "strokeRotatedRectangle";
    case Test::kStrokeRounded: return "strokeRoundedRectangle";
    case Test::kStrokeCircle: return "strokeCircle";
    case Test::kStrokePolygon: return "strokePolygon10";
  }
  return "";
}

// --- brindle ---------------------------------------------------------------

struct BrindleSide {
  // backend comes before scoped, which is built from a reference to it. Members are destroyed in
  // reverse, so target goes first and backend last.
  HeadlessBackend backend;
  ScopedBackend scoped{backend};
  Image target;
  BrindleSide() {
    setScreenMode(kWidth, kHeight, 32, 1, 0, 0);
    createImage(target, kWidth, kHeight, 0xFF203040, 32);
  }
};

// Built on the first call and then kept, so the setup cost falls outside the timed loops, and
// later benchmarks draw over what earlier ones left on the target.
BrindleSide& brindleSide() {
  static BrindleSide side;
  return side;
}

void brindleCall(Image& target, Test test, const Call& c, int32_t size, int32_t mode) {
  const double s = size;
  ShapePoint corners[4];
  ShapePoint polygon[10];
  switch (test) {
    // The casts lose nothing here, as runBrindle asks for whole positions for this test.
    case Test::kFillRect:
      fillRect(target, Rect{static_cast<int32_t>(c.x), static_cast<int32_t>(c.y), size, size},
               c.colour, mode);
      break;
    case Test::kRectangle: fillRectangle(target, c.x, c.y, s, s, c.colour, mode); break;
    case Test::kRotated:
      rotatedCorners(c, size, corners);
      fillPolygon(target, corners, 4, kFillNonZero, c.colour, mode);
      break;
    case Test::kRounded: fillRoundedRectangle(target, c.x, c.y, s, s, s / 4, c.colour, mode); break;
    case Test::kCircle: fillCircle(target, c.x + s / 2, c.y + s / 2, s / 2, c.colour, mode); break;
    case Test::kPolygon:
      for (int32_t i = 0; i < 10; ++i) polygon[i] = {c.x + c.polygon[i].x, c.y + c.polygon[i].y};
      fillPolygon(target, polygon, 10, kFillNonZero, c.colour, mode);
      break;
    // The path is drawn in by 1 on each side, as in cairoCall, so a 2 pixel stroke centred on it
    // reaches the edge of the size box: for size 8 a 6 x 6 path gives an 8 x 8 outline.
    case Test::kStrokeRectangle:
      strokeRectangle(target, c.x + 1, c.y + 1, s - 2, s - 2, kStroke, c.colour, mode);
      break;
    case Test::kStrokeRotated:
      rotatedCorners(c, size, corners);
      strokePolyline(target, corners, 4, kStroke, kJoinMiter, kTrue, c.colour, mode);
      break;
    case Test::kStrokeRounded:
      strokeRoundedRectangle(target, c.x + 1, c.y + 1, s - 2, s - 2, s / 4, kStroke, c.colour,
                             mode);
      break;
    case Test::kStrokeCircle:
      strokeCircle(target, c.x + s / 2, c.y + s / 2, s / 2 - 1, kStroke, c.colour, mode);
      break;
    case Test::kStrokePolygon:
      for (int32_t i = 0; i < 10; ++i) polygon[i] = {c.x + c.polygon[i].x, c.y + c.polygon[i].y};
      strokePolyline(target, polygon, 10, kStroke, kJoinMiter, kTrue, c.colour, mode);
      break;
  }
}

// The list is made before the loop, so generating it is not timed. Only kFillRect gets whole
// positions; the other shapes get fractional ones, which give their edges partly covered pixels.
void runBrindle(benchmark::State& state, Test test, int32_t size, bool antialias) {
  BrindleSide& side = brindleSide();
  const std::vector<Call> list = calls(size, test == Test::kFillRect);
  setShapeAntialias(antialias ? kTrue : kFalse);
  for (auto _ : state) {
    for (const Call& c : list) brindleCall(side.target, test, c, size, kDrawAlpha);
    // Marks the pixels as used and memory as changed, so the compiler cannot drop drawing whose
    // result nothing reads.
    benchmark::DoNotOptimize(side.target.buffer->rows());
    benchmark::ClobberMemory();
  }
  // The setting outlives this call, so it is put back to on for whatever benchmark runs next,
  // which may be any of them when runs are interleaved.
  setShapeAntialias(kTrue);
}

// Takes the same list as the kFillRect test of this size, so the copy rows touch the same places
// as the blended ones. The blit takes its pixels from one grey block made before timing starts and
// ignores the call's colour; the fill uses that colour.
void runCopyYardstick(benchmark::State& state, int32_t size, bool blit) {
  BrindleSide& side = brindleSide();
  const std::vector<Call> list = calls(size, true);
  Image block;
  createImage(block, size, size, 0xFF808080, 32);
  for (auto _ : state) {
    for (const Call& c : list) {
      const auto x = static_cast<int32_t>(c.x), y = static_cast<int32_t>(c.y);
      if (blit)
        drawImageOnto(block, side.target, x, y, 0, 0, 0, 0, kDrawCopy);
      else
        fillRect(side.target, Rect{x, y, size, size}, c.colour, kDrawCopy);
    }
    benchmark::DoNotOptimize(side.target.buffer->rows());
    benchmark::ClobberMemory();
  }
}

// --- cairo -----------------------------------------------------------------

struct CairoSide {
  // surface has to be declared before cr, whose initialiser uses it.
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight);
  cairo_t* cr = cairo_create(surface);
  CairoSide() {
    // Times 255 these are about 32, 48 and 64, the 0x203040 background that the brindle and pixman
    // targets start with.
    cairo_set_source_rgb(cr, 0.125, 0.19, 0.25);
    cairo_paint(cr);
    // Set once for all calls: cairoCall changes only the source and the path, so operator, line
    // width, miter limit and join carry over from here.
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    cairo_set_line_width(cr, kStroke);
    cairo_set_miter_limit(cr, kDefaultMiterLimit);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
  }
};

CairoSide& cairoSide() {
  static CairoSide side;
  return side;
}

// Only the arcs are given; cairo joins each to the end of the one before with a straight line,
// which makes the right, bottom and left sides, and closing the path adds the top. The radius must
// not exceed half of w or h, or the arcs would overlap; the tightest use here is 2 on a side of 6.
void cairoRounded(cairo_t* cr, double x, double y, double w, double h, double r) {
  // Keeps cairo from drawing a line from an earlier current point to the first arc.
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
  cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
  cairo_arc(cr, x + r, y + r, r, kPi, 3 * kPi / 2);
  cairo_close_path(cr);
}

void cairoCall(cairo_t* cr, Test test, const Call& c, int32_t size) {
  const double s = size;
  // cairo takes straight, not premultiplied, channels from 0 to 1: 0x80FF4000 becomes red 1, green
  // 0.251, blue 0 and alpha 0.502.
  cairo_set_source_rgba(cr, ((c.colour >> 16) & 255) / 255.0, ((c.colour >> 8) & 255) / 255.0,
                        (c.colour & 255) / 255.0, (c.colour >> 24) / 255.0);
  ShapePoint corners[4];
  // The switch only lays down a path; the paint step after it is shared. Outlines with the same
  // geometry therefore share a case between fill and stroke.
  switch (test) {
    case Test::kFillRect:
    case Test::kRectangle: cairo_rectangle(cr, c.x, c.y, s, s); break;
    case Test::kRotated:
    case Test::kStrokeRotated:
      rotatedCorners(c, size, corners);
      cairo_move_to(cr, corners[0].x, corners[0].y);
      for (int32_t i = 1; i < 4; ++i) cairo_line_to(cr, corners[i].x, corners[i].y);
      cairo_close_path(cr);
      break;
    case Test::kRounded: cairoRounded(cr, c.x, c.y, s, s, s / 4); break;
    case Test::kCircle: cairo_arc(cr, c.x + s / 2, c.y + s / 2, s / 2, 0, 2 * kPi); break;
    case Test::kPolygon:
    case Test::kStrokePolygon:
      cairo_move_to(cr, c.x + c.polygon[0].x, c.y + c.polygon[0].y);
      for (int32_t i = 1; i < 10; ++i)
        cairo_line_to(cr, c.x + c.polygon[i].x, c.y + c.polygon[i].y);
      cairo_close_path(cr);
      break;
    // cairo centres a stroke on its path, hence the inset of half the line width.
    case Test::kStrokeRectangle: cairo_rectangle(cr, c.x + 1, c.y + 1, s - 2, s - 2); break;
    case Test::kStrokeRounded: cairoRounded(cr, c.x + 1, c.y + 1, s - 2, s - 2, s / 4); break;
    case Test::kStrokeCircle:
      cairo_new_sub_path(cr);
      cairo_arc(cr, c.x + s / 2, c.y + s / 2, s / 2 - 1, 0, 2 * kPi);
      break;
  }
  // Both calls also clear the path. With the _preserve variants, each call would paint all the
  // shapes before it again.
  if (test >= Test::kStrokeRectangle)
    cairo_stroke(cr);
  else
    cairo_fill(cr);
}

void runCairo(benchmark::State& state, Test test, int32_t size) {
  CairoSide& side = cairoSide();
  const std::vector<Call> list = calls(size, test == Test::kFillRect);
  // The winding rule is cairo's name for the non-zero rule, matching kFillNonZero on the brindle
  // side. It matters for the random polygons, whose edges can cross.
  cairo_set_fill_rule(side.cr, CAIRO_FILL_RULE_WINDING);
  for (auto _ : state) {
    for (const Call& c : list) cairoCall(side.cr, test, c, size);
    // Finishes any pending drawing before the pixel memory is looked at directly, so that work is
    // counted in the iteration.
    cairo_surface_flush(side.surface);
    benchmark::DoNotOptimize(cairo_image_surface_get_data(side.surface));
    benchmark::ClobberMemory();
  }
}

// --- pixman ----------------------------------------------------------------

struct PixmanSide {
  // pixman draws straight into this vector's memory, so it is declared before target and must not
  // be resized or reallocated while target is in use.
  std::vector<uint32_t> pixels = std::vector<uint32_t>(kWidth * kHeight, 0xFF203040);
  pixman_image_t* target =
      pixman_image_create_bits(PIXMAN_a8r8g8b8, kWidth, kHeight, pixels.data(), kWidth * 4);
};

PixmanSide& pixmanSide() {
  static PixmanSide side;
  return side;
}

pixman_color_t pixmanColour(uint32_t colour) {
  // Premultiplied 16-bit channels.
  const uint32_t a = colour >> 24;
  // Multiplying by 0x101 widens 8 bits to 16 (255 becomes 65535), and the division comes last to
  // keep precision. With v = 255 and alpha 128 the result is 32896, equal to the widened alpha, as
  // premultiplied white should be. The largest product, 255 * 255 * 257, fits in 32 bits.
  auto channel = [&](uint32_t v) { return static_cast<uint16_t>(v * a * 0x101 / 255); };
  return {channel((colour >> 16) & 255), channel((colour >> 8) & 255), channel(colour & 255),
          static_cast<uint16_t>(a * 0x101)};
}

// A trapezoid between two horizontal lines with straight left and right
// sides, in doubles.
pixman_trapezoid_t trapezoid(double top, double bottom, ShapePoint l0, ShapePoint l1, ShapePoint r0,
                             ShapePoint r1) {
  // 16.16 fixed point: 1.5 becomes 98304.
  auto fixed = [](double v) { return pixman_double_to_fixed(v); };
  // The order is top, bottom, left line, right line. The lines may run past top and bottom, since
  // only the part between the two heights is covered; addRotatedTrapezoids relies on this to pass
  // whole edges for each band.
  return {fixed(top),
          fixed(bottom),
          {{fixed(l0.x), fixed(l0.y)}, {fixed(l1.x), fixed(l1.y)}},
          {{fixed(r0.x), fixed(r0.y)}, {fixed(r1.x), fixed(r1.y)}}};
}

void addRectangleTrapezoid(std::vector<pixman_trapezoid_t>& out, double x, double y, double w,
                           double h) {
  out.push_back(trapezoid(y, y + h, {x, y}, {x, y + h}, {x + w, y}, {x + w, y + h}));
}

// The rotated rectangle as three trapezoids between its corners' heights.
void addRotatedTrapezoids(std::vector<pixman_trapezoid_t>& out, const ShapePoint corners[4]) {
  // Finds the highest corner, y growing downwards, then cuts the shape at the heights of its two
  // side corners. For corners (4,0), (10,3), (8,7), (2,4) the top is (4,0), the left corner (2,4)
  // and the right one (10,3), so the bands are 0 to 3, 3 to 4 and 4 to 7.
  int32_t top = 0;
  for (int32_t i = 1; i < 4; ++i)
    if (corners[i].y < corners[top].y) top = i;
  const ShapePoint t = corners[top], a = corners[(top + 1) % 4], b = corners[(top + 3) % 4],
                   bottom = corners[(top + 2) % 4];
  // a and b are the side corners; the left and right chains run t-a-bottom
  // and t-b-bottom (either may be on the left).
  const bool aLeft = a.x < b.x;
  const ShapePoint l = aLeft ? a : b, r = aLeft ? b : a;
  const double y1 = std::min(a.y, b.y), y2 = std::max(a.y, b.y);
  out.push_back(trapezoid(t.y, y1, t, l, t, r));
  // In the middle band, the side whose corner lies higher has already turned onto its lower edge
  // while the other is still on its upper one. In the example above the right corner comes first,
  // so the second branch applies.
  if (l.y < r.y)
    out.push_back(trapezoid(y1, y2, l, bottom, t, r));
  else
    out.push_back(trapezoid(y1, y2, t, l, r, bottom));
  out.push_back(trapezoid(y2, bottom.y, l, bottom, r, bottom));
}

// Handles only kFillRect, kRectangle, kRotated and kStrokeRectangle. Any other test would fall
// into the last branch and draw a frame, so registerAll's condition has to match the branches
// here.
void runPixman(benchmark::State& state, Test test, int32_t size) {
  PixmanSide& side = pixmanSide();
  const std::vector<Call> list = calls(size, test == Test::kFillRect);
  std::vector<pixman_trapezoid_t> traps;
  const double s = size;
  for (auto _ : state) {
    for (const Call& c : list) {
      const pixman_color_t colour = pixmanColour(c.colour);
      if (test == Test::kFillRect) {
        const pixman_rectangle16_t rect{static_cast<int16_t>(c.x), static_cast<int16_t>(c.y),
                                        static_cast<uint16_t>(size), static_cast<uint16_t>(size)};
        pixman_image_fill_rectangles(PIXMAN_OP_OVER, side.target, &colour, 1, &rect);
        continue;
      }
      // Clearing keeps the capacity, so after the first calls the vector no longer allocates
      // inside the timed loop.
      traps.clear();
      if (test == Test::kRectangle) {
        addRectangleTrapezoid(traps, c.x, c.y, s, s);
      } else if (test == Test::kRotated) {
        ShapePoint corners[4];
        rotatedCorners(c, size, corners);
        addRotatedTrapezoids(traps, corners);
      } else {  // kStrokeRectangle: the frame as four rectangles that do not overlap
        // For size 8 this gives two 8 x 2 bars at y and y + 6, and two 2 x 4 bars between them: 48
        // pixels, the 8 x 8 box less its 4 x 4 middle.
        const double x = c.x, y = c.y, w = s, h = 2;
        addRectangleTrapezoid(traps, x, y, w, h);
        addRectangleTrapezoid(traps, x, y + s - 2, w, h);
        addRectangleTrapezoid(traps, x, y + 2, 2, s - 4);
        addRectangleTrapezoid(traps, x + s - 2, y + 2, 2, s - 4);
      }
      // Made and released for each call because the colour changes each time, so its cost is part
      // of this side's figure.
      pixman_image_t* solid = pixman_image_create_solid_fill(&colour);
      // All trapezoids of a shape go into one mask that is blended once. Composited one by one,
      // the translucent pieces would each blend separately along the edges they share.
      pixman_composite_trapezoids(PIXMAN_OP_OVER, solid, side.target, PIXMAN_a8, 0, 0, 0, 0,
                                  static_cast<int>(traps.size()), traps.data());
      pixman_image_unref(solid);
    }
    benchmark::DoNotOptimize(side.pixels.data());
    benchmark::ClobberMemory();
  }
}

// --- SDL2 software renderer ------------------------------------------------

struct SdlSide {
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
  // A renderer's draw blend mode starts as none, which would overwrite the target and ignore
  // alpha.
  SdlSide() { SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND); }
};

SdlSide& sdlSide() {
  static SdlSide side;
  return side;
}

// The test only decides the alignment of the list; the shape drawn is always an upright rectangle.
void runSdl(benchmark::State& state, Test test, int32_t size) {
  SdlSide& side = sdlSide();
  const std::vector<Call> list = calls(size, test == Test::kFillRect);
  for (auto _ : state) {
    for (const Call& c : list) {
      SDL_SetRenderDrawColor(side.renderer, (c.colour >> 16) & 255, (c.colour >> 8) & 255,
                             c.colour & 255, c.colour >> 24);
      // For kRectangle the fractional positions go to the nearest pixel, 10.6 to 11, so this side
      // has no partly covered edges to work out.
      const SDL_Rect rect{static_cast<int>(std::lround(c.x)), static_cast<int>(std::lround(c.y)),
                          size, size};
      SDL_RenderFillRect(side.renderer, &rect);
    }
    benchmark::DoNotOptimize(side.surface->pixels);
    benchmark::ClobberMemory();
  }
}

void registerAll() {
  const Test tests[] = {Test::kFillRect,        Test::kRectangle,     Test::kRotated,
                        Test::kRounded,         Test::kCircle,        Test::kPolygon,
                        Test::kStrokeRectangle, Test::kStrokeRotated, Test::kStrokeRounded,
                        Test::kStrokeCircle,    Test::kStrokePolygon};
  for (const Test test : tests)
    for (const int32_t size : kSizes) {
      const std::string tail = "/" + std::to_string(size);
      const std::string name = testName(test);
      // On whole pixel positions fillRect has no partly covered edges, so it gets only the row
      // with anti-aliasing off.
      if (test != Test::kFillRect) {
        // The lambda captures by value, as test and size belong to loops that have ended by the
        // time the benchmark runs.
        benchmark::RegisterBenchmark((name + "/brindle" + tail).c_str(),
                                     [=](benchmark::State& s) { runBrindle(s, test, size, true); });
      }
      benchmark::RegisterBenchmark((name + "/aliased" + tail).c_str(),
                                   [=](benchmark::State& s) { runBrindle(s, test, size, false); });
      benchmark::RegisterBenchmark((name + "/cairo" + tail).c_str(),
                                   [=](benchmark::State& s) { runCairo(s, test, size); });
      if (test == Test::kFillRect || test == Test::kRectangle || test == Test::kRotated ||
          test == Test::kStrokeRectangle)
        benchmark::RegisterBenchmark((name + "/pixman" + tail).c_str(),
                                     [=](benchmark::State& s) { runPixman(s, test, size); });
      if (test == Test::kFillRect || test == Test::kRectangle)
        benchmark::RegisterBenchmark((name + "/sdl" + tail).c_str(),
                                     [=](benchmark::State& s) { runSdl(s, test, size); });
      if (test == Test::kFillRect) {
        // These rows sit under fillRect because they use its whole-pixel list and are meant to be
        // read beside its blended figures.
        benchmark::RegisterBenchmark(
            ("fillRect/fillcopy" + tail).c_str(),
            [=](benchmark::State& s) { runCopyYardstick(s, size, false); });
        benchmark::RegisterBenchmark(("fillRect/blitcopy" + tail).c_str(),
                                     [=](benchmark::State& s) { runCopyYardstick(s, size, true); });
      }
    }
}

}  // namespace
}  // namespace brindle

int main(int argc, char** argv) {
  // Has to come before RunSpecifiedBenchmarks, which picks what to run from the benchmarks
  // registered by then.
  brindle::registerAll();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
