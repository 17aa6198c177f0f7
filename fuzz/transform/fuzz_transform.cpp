// Fuzz target: the input chooses an image (size and pixels), a part of it,
// a target (a buffer of its own size, the image itself, or the screen), a
// filter, a drawing mode and the six numbers of the matrix (raw doubles,
// so NaN, infinities, huge, tiny and singular matrices all come up, or
// small whole and half numbers). Nothing may be read or written outside the
// buffers, and no pixel outside transformedBounds may change.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/image/draw.h"
#include "engine/image/transform.h"
#include "platform/headless/headless_backend.h"
#include "platform/platform.h"

namespace {

struct Input {
  const uint8_t* data;
  size_t size;
  uint8_t byte() {
    if (size == 0) return 0;
    --size;
    return *data++;
  }
  int32_t small(int32_t range) { return byte() % range; }
  double number() {
    const uint8_t kind = byte();
    if (kind % 4 == 0 && size >= 8) {
      double value;
      std::memcpy(&value, data, 8);
      data += 8;
      size -= 8;
      return value;
    }
    // Mostly small numbers, whole, halves or fine fractions, some negative.
    return (static_cast<int8_t>(byte()) + byte() / 256.0) / (1 + kind % 8);
  }
};

uint32_t keepBlender(uint32_t source, uint32_t destination, void*) { return source ^ destination; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static brindle::HeadlessBackend backend;
  static bool opened = false;
  if (!opened) {
    brindle::installBackend(&backend);
    brindle::setScreenMode(96, 64, 32, 1, 0, 0);
    opened = true;
  }
  Input in{data, size};
  const int32_t width = 1 + in.small(40), height = 1 + in.small(40);
  brindle::Image image(width, height, 0, 32);
  if (!image.buffer) return 0;
  for (int32_t y = 0; y < height; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(image.buffer->row(y));
    for (int32_t x = 0; x < width; ++x)
      row[x] = 0x01010101u * in.byte() ^ (static_cast<uint32_t>(in.byte()) << 24);
  }
  const int32_t partX = in.small(60) - 10, partY = in.small(60) - 10;
  const int32_t partW = in.small(50) - 2, partH = in.small(50) - 2;
  const int32_t targetKind = in.small(3);
  const int32_t filter = in.small(3);  // 2 is refused
  const int32_t mode = in.small(41) - 1;
  brindle::Transform t;
  t.a = in.number();
  t.b = in.number();
  t.c = in.number() * 8;
  t.d = in.number();
  t.e = in.number();
  t.f = in.number() * 8;

  brindle::Image target(1 + in.small(70), 1 + in.small(50), 0xFF00FF00u, 32);
  brindle::Image screen;
  brindle::Image& onto = targetKind == 0 ? target : targetKind == 1 ? image : screen;
  const int32_t ontoWidth = targetKind == 2 ? 96 : onto.width;
  const int32_t ontoHeight = targetKind == 2 ? 64 : onto.height;
  auto pixelAt = [&](int32_t x, int32_t y) -> uint32_t {
    if (targetKind == 2)
      return brindle::screenAddress()[static_cast<size_t>(y) * 96 + static_cast<size_t>(x)];
    return reinterpret_cast<const uint32_t*>(onto.buffer->row(y))[x];
  };
  if (targetKind != 2 && !onto.buffer) return 0;
  std::vector<uint32_t> before;
  for (int32_t y = 0; y < ontoHeight; ++y)
    for (int32_t x = 0; x < ontoWidth; ++x) before.push_back(pixelAt(x, y));

  uint32_t salt = 7;
  brindle::drawImagePartTransformed(image, onto, partX, partY, partW, partH, t, filter, mode,
                                    mode == 38 && (partX & 1) ? keepBlender : nullptr, &salt);

  // The clamped part's bounds, as the drawing limits the part.
  auto clampTo = [](int64_t v, int32_t n) {
    return static_cast<int32_t>(v < 0 ? 0 : v >= n ? n - 1 : v);
  };
  const int32_t w = partW < 1 ? width : partW, h = partH < 1 ? height : partH;
  const int32_t pw = clampTo(int64_t{partX} + w - 1, width) - clampTo(partX, width) + 1;
  const int32_t ph = clampTo(int64_t{partY} + h - 1, height) - clampTo(partY, height) + 1;
  const brindle::Rect bounds = brindle::transformedPartBounds(pw, ph, t);
  for (int32_t y = 0; y < ontoHeight && targetKind != 1; ++y) {
    for (int32_t x = 0; x < ontoWidth; ++x) {
      const bool inside = x >= bounds.x && int64_t{x} < int64_t{bounds.x} + bounds.width &&
                          y >= bounds.y && int64_t{y} < int64_t{bounds.y} + bounds.height;
      if (!inside && pixelAt(x, y) != before[static_cast<size_t>(y) * ontoWidth + x]) {
        std::fprintf(stderr,
                     "pixel %d,%d changed outside bounds %d,%d %dx%d; transform %g %g %g %g %g "
                     "%g, part %dx%d, filter %d, mode %d\n",
                     x, y, bounds.x, bounds.y, bounds.width, bounds.height, t.a, t.b, t.c, t.d, t.e,
                     t.f, pw, ph, filter, mode);
        std::abort();
      }
    }
  }
  return 0;
}
