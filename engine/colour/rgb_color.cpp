// RgbColor: components, pixels, the HSL link and the conversion from HSL.
#include <cstdint>

#include "engine/colour/colour.h"
#include "engine/geometry/numeric.h"

namespace brindle {

namespace {

// One channel of the HSL-to-RGB conversion. p, q, t and the result are held
// in single precision; the arithmetic between them runs in double.
float hueToChannel(float p, float q, float t) {
  if (t < 0) {
    t = static_cast<float>(t + 1.0);
  } else if (t > 1) {
    t = static_cast<float>(t - 1.0);
  }
  const double dp = p, dq = q, dt = t;
  if (6.0 * dt < 1.0) return static_cast<float>(dp + (dq - dp) * dt * 6.0);
  if (2.0 * dt < 1.0) return q;
  if (3.0 * dt < 2.0) return static_cast<float>(dp + (dq - dp) * (2.0 / 3.0 - dt) * 6.0);
  return p;
}

int32_t channelByte(float channel) { return roundEvenToInt(static_cast<double>(channel) * 255.0); }

}  // namespace

RgbColor::~RgbColor() { dropLink(); }

void RgbColor::setR(int32_t value) {
  dropLink();
  r = value;
}

void RgbColor::setG(int32_t value) {
  dropLink();
  g = value;
}

void RgbColor::setB(int32_t value) {
  dropLink();
  b = value;
}

// Shifts on the unsigned words: a negative component keeps its bit pattern
// without the undefined behaviour of shifting a negative signed value.
uint32_t RgbColor::toPixel() const {
  return 0xFF000000u | (static_cast<uint32_t>(r) << 16) | (static_cast<uint32_t>(g) << 8) |
         static_cast<uint32_t>(b);
}

void RgbColor::setFromPixel(uint32_t pixel) {
  dropLink();
  r = static_cast<int32_t>((pixel >> 16) & 0xFFu);
  g = static_cast<int32_t>((pixel >> 8) & 0xFFu);
  b = static_cast<int32_t>(pixel & 0xFFu);
}

HslColor& RgbColor::getHsl() {
  if (!hsl) {
    hsl = new HslColor(0, 0, 0);
    hsl->setRgbValues(r, g, b);
  }
  return *hsl;
}

void RgbColor::setFromHsl(const HslColor& colour) { setHslValues(colour.h, colour.s, colour.l); }

void RgbColor::setHslValues(int32_t h, int32_t s, int32_t l) {
  if (!hsl) hsl = new HslColor(0, 0, 0);
  // Through the link's setters, so whatever it linked goes; this record's own
  // components are written directly, keeping the link.
  hsl->setH(h);
  hsl->setS(s);
  hsl->setL(l);

  if (s == 0) {
    const int32_t v = roundEvenToInt(static_cast<double>(l) / 100.0 * 255.0);
    r = g = b = v;
    return;
  }
  const auto S = static_cast<float>(static_cast<double>(s) / 100.0);
  const auto H = static_cast<float>(static_cast<double>(h) / 360.0);
  const auto L = static_cast<float>(static_cast<double>(l) / 100.0);
  const double dS = S, dL = L;
  const auto q = static_cast<float>(L < 0.5f ? (1.0 + dS) * dL : dS + dL - dL * dS);
  const auto p = static_cast<float>(2.0 * dL - q);
  const double third = 1.0 / 3.0;
  r = channelByte(hueToChannel(p, q, static_cast<float>(H + third)));
  g = channelByte(hueToChannel(p, q, H));
  b = channelByte(hueToChannel(p, q, static_cast<float>(H - third)));
}

void RgbColor::dropLink() {
  if (hsl) {
    HslColor* link = hsl;
    hsl = nullptr;
    delete link;
  }
}

}  // namespace brindle
