// The image effects. Each built-in effect maps every pixel's red, green and
// blue bytes on their own values: the per-channel ones through one table per
// channel built once per call, grey through its weighted sum. Every pixel is
// changed from its own bytes alone, so the order of the walk cannot be seen:
// rows are walked in memory order.
#include "engine/image/effects.h"

#include <cmath>

#include "engine/geometry/numeric.h"

namespace brindle {

namespace {

constexpr int32_t kPixelBytes = 4;
constexpr int kRed = 2, kGreen = 1, kBlue = 0;
constexpr int32_t kEffectLimit = 100;  // brightness and contrast strength
constexpr double kGreyRed = 0.299, kGreyGreen = 0.587, kGreyBlue = 0.114;

struct ChannelTables {
  uint8_t red[256], green[256], blue[256];
};

uint8_t clampByte(int64_t v) { return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v); }

template <class Fn>
void fillAll(ChannelTables& tables, Fn map) {
  for (int c = 0; c < 256; ++c) {
    tables.red[c] = tables.green[c] = tables.blue[c] = map(c);
  }
}

void invertTables(ChannelTables& t) {
  fillAll(t, [](int c) { return static_cast<uint8_t>(255 - c); });
}

void brightnessTables(ChannelTables& t, int32_t strength) {
  const int32_t k = clampInt(strength, -kEffectLimit, kEffectLimit);
  fillAll(t, [k](int c) { return clampByte(c + k); });
}

void contrastTables(ChannelTables& t, int32_t strength) {
  const int32_t k = clampInt(strength, -kEffectLimit, kEffectLimit);
  const double f = std::pow((k + 100) / 100.0, 2.0);
  fillAll(t, [f](int c) {
    const double v = ((c / 255.0 - 0.5) * f) * 255.0 + 127.5;
    if (v < 0) return static_cast<uint8_t>(0);
    if (v > 255) return static_cast<uint8_t>(255);
    return static_cast<uint8_t>(roundEvenToInt(v));
  });
}

void shiftTables(ChannelTables& t, const RgbColor& shift) {
  for (int c = 0; c < 256; ++c) {
    t.red[c] = clampByte(static_cast<int64_t>(c) + shift.r);
    t.green[c] = clampByte(static_cast<int64_t>(c) + shift.g);
    t.blue[c] = clampByte(static_cast<int64_t>(c) + shift.b);
  }
}

// Calls visit(pixel) once for every pixel.
template <class Visit>
void forEachPixel(PixelBuffer& buffer, Visit visit) {
  const int32_t width = buffer.width, height = buffer.height;
  if (width <= 0 || height <= 0) return;
  for (int32_t y = 0; y < height; ++y) {
    uint8_t* p = buffer.row(y);
    for (int32_t x = 0; x < width; ++x, p += kPixelBytes) visit(p);
  }
}

void applyTables(PixelBuffer& buffer, const ChannelTables& t) {
  forEachPixel(buffer, [&t](uint8_t* p) {
    p[kRed] = t.red[p[kRed]];
    p[kGreen] = t.green[p[kGreen]];
    p[kBlue] = t.blue[p[kBlue]];
  });
}

// The products are tabled; the sum and rounding stay per pixel, in the same
// order as the formula, so the result is the formula's exactly.
void applyGrey(PixelBuffer& buffer) {
  double red[256], green[256], blue[256];
  for (int c = 0; c < 256; ++c) {
    red[c] = kGreyRed * c;
    green[c] = kGreyGreen * c;
    blue[c] = kGreyBlue * c;
  }
  forEachPixel(buffer, [&](uint8_t* p) {
    const auto v =
        static_cast<uint8_t>(roundEvenToInt(red[p[kRed]] + green[p[kGreen]] + blue[p[kBlue]]));
    p[kRed] = p[kGreen] = p[kBlue] = v;
  });
}

}  // namespace

void applyEffect(Image& image, ImageEffect effect, RgbColor* colour, EffectFunction function) {
  PixelBuffer* buffer = image.buffer;
  if (!buffer || buffer->bytesPerPixel != kPixelBytes) return;

  ChannelTables tables;
  switch (effect) {
    case kEffectInvert:
      invertTables(tables);
      break;
    case kEffectGrey:
      applyGrey(*buffer);
      return;
    case kEffectBrightness:
      if (!colour) return;
      brightnessTables(tables, colour->r);
      break;
    case kEffectContrast:
      if (!colour) return;
      contrastTables(tables, colour->r);
      break;
    case kEffectKeepRed:
    case kEffectKeepGreen:
    case kEffectKeepBlue: {
      const RgbColor shift(effect == kEffectKeepRed ? 0 : -255,
                           effect == kEffectKeepGreen ? 0 : -255,
                           effect == kEffectKeepBlue ? 0 : -255);
      shiftTables(tables, shift);
      break;
    }
    case kEffectColourShift:
      if (!colour) return;
      shiftTables(tables, *colour);
      break;
    case kEffectCustom:
      if (function) {
        function(buffer->rows(), buffer->width, buffer->height, buffer->bytesPerPixel,
                 buffer->pitch, colour);
      }
      return;
    default:
      return;
  }
  applyTables(*buffer, tables);
}

}  // namespace brindle
