// libFuzzer target over the polygon and stroke entries. An input is
//   byte 0: entry (fillPolygon, strokePolyline, drawLine, the curves)
//   byte 1: drawing mode (0 to 37)
//   byte 2: bits 0 antialias, 1 even-odd, 2 closed, 3-4 join, 5-6 cap,
//           7 points as raw doubles (else 16-bit whole numbers / 16)
//   byte 3: the points are doubled, shifted each time, (byte & 7) times, or
//           up to a million points when its top four bits are all set (so
//           a short input makes a huge polygon, now and then)
//   8 bytes: the width (raw double), then the points.
// Each is drawn onto a small picture and onto the headless screen.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/image/image.h"
#include "engine/shapes/shapes.h"
#include "platform/headless/headless_backend.h"

namespace {

constexpr size_t kMaxPoints = 1000000;

brindle::HeadlessBackend& screen() {
  static brindle::HeadlessBackend backend;
  static bool open = [] {
    brindle::installBackend(&backend);
    brindle::setScreenMode(64, 48, 32, 1, 0, 0);
    return true;
  }();
  (void)open;
  return backend;
}

double readDouble(const uint8_t* at) {
  double v;
  std::memcpy(&v, at, sizeof v);
  return v;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace brindle;
  screen();
  if (size < 12) return 0;
  const int32_t entry = data[0] % 4;
  const int32_t mode = data[1] % 38;
  const uint8_t flags = data[2];
  const int32_t repeat = (data[3] >> 4) == 0xF ? 20 : (data[3] & 7);
  const double width = readDouble(data + 4);
  const bool raw = (flags & 0x80) != 0;
  const uint8_t* at = data + 12;
  size_t left = size - 12;
  std::vector<ShapePoint> points;
  const size_t step = raw ? 16 : 4;
  for (; left >= step && points.size() < kMaxPoints; at += step, left -= step) {
    if (raw) {
      points.push_back({readDouble(at), readDouble(at + 8)});
    } else {
      int16_t xy[2];
      std::memcpy(xy, at, sizeof xy);
      points.push_back({xy[0] / 16.0, xy[1] / 16.0});
    }
  }
  const size_t given = points.size();
  for (int32_t r = 0; r < repeat && given > 0 && points.size() < kMaxPoints; ++r) {
    const size_t count = points.size();
    for (size_t i = 0; i < count && points.size() < kMaxPoints; ++i)
      points.push_back({points[i].x + 0.37 * (r + 1), points[i].y - 0.21 * (r + 1)});
  }
  const auto count = static_cast<int32_t>(points.size());
  setShapeAntialias((flags & 1) ? kTrue : kFalse);
  const int32_t rule = (flags & 2) ? kFillEvenOdd : kFillNonZero;
  const Truth closed = (flags & 4) ? kTrue : kFalse;
  const int32_t join = (flags >> 3) & 3, cap = (flags >> 5) & 3;

  Image picture;
  createImage(picture, 40, 30, 0x80402010, 32);
  Image onScreen;  // no buffer: the screen
  for (Image* target : {&picture, &onScreen}) {
    const ShapePoint* p = points.data();
    switch (entry) {
      case 0: fillPolygon(*target, p, count, rule, 0xC0FFFFFF, mode); break;
      case 1: strokePolyline(*target, p, count, width, join, closed, 0xC0FF8000, mode, cap); break;
      case 2:
        if (count >= 2)
          drawLine(*target, p[0].x, p[0].y, p[1].x, p[1].y, width, cap, 0xFF00FF00, mode);
        break;
      default:
        if (count >= 2) {
          fillEllipse(*target, p[0].x, p[0].y, p[1].x, p[1].y, 0x80FF00FF, mode);
          strokeEllipse(*target, p[0].x, p[0].y, p[1].x, p[1].y, width, 0x80FF00FF, mode);
          strokeRoundedRectangle(*target, p[0].x, p[0].y, p[1].x, p[1].y, width * 3, width,
                                 0x80FF00FF, mode);
        }
        break;
    }
  }
  setShapeAntialias(kTrue);
  return 0;
}
