// HslColor: components, pixels, the RGB link and the conversion from RGB.
#include <cstdint>

#include "engine/colour/colour.h"
#include "engine/geometry/numeric.h"

namespace brindle {

HslColor::~HslColor() { dropLink(); }

void HslColor::setH(int32_t value) {
  dropLink();
  h = value;
}

void HslColor::setS(int32_t value) {
  dropLink();
  s = value;
}

void HslColor::setL(int32_t value) {
  dropLink();
  l = value;
}

uint32_t HslColor::toPixel() { return getRgb().toPixel(); }

void HslColor::setFromPixel(uint32_t pixel) {
  dropLink();
  rgb = new RgbColor(0, 0, 0);
  rgb->setFromPixel(pixel);
  setRgbValues(rgb->r, rgb->g, rgb->b);
}

RgbColor& HslColor::getRgb() {
  if (!rgb) {
    rgb = new RgbColor(0, 0, 0);
    rgb->setHslValues(h, s, l);
  }
  return *rgb;
}

void HslColor::setFromRgb(const RgbColor& colour) { setRgbValues(colour.r, colour.g, colour.b); }

// Named values are held in single precision; the arithmetic between them
// runs in double.
void HslColor::setRgbValues(int32_t red, int32_t green, int32_t blue) {
  if (!rgb) rgb = new RgbColor(0, 0, 0);
  // Through the link's setters, so whatever it linked goes; this record's own
  // components are written directly, keeping the link.
  rgb->setR(red);
  rgb->setG(green);
  rgb->setB(blue);

  const auto R = static_cast<float>(static_cast<double>(red) / 255.0);
  const auto G = static_cast<float>(static_cast<double>(green) / 255.0);
  const auto B = static_cast<float>(static_cast<double>(blue) / 255.0);
  const float min = minFloat(minFloat(R, G), B);
  const float max = maxFloat(maxFloat(R, G), B);
  const auto delta = static_cast<float>(static_cast<double>(max) - min);
  const double dMin = min, dMax = max, dDelta = delta;

  h = 0;
  s = 0;
  l = roundEvenToInt((dMin + dMax) / 2.0 * 100.0);
  if (delta == 0) return;  // grey

  // The integer lightness decides, not the unrounded one.
  s = l < 50 ? roundEvenToInt(dDelta / (dMin + dMax) * 100.0)
             : roundEvenToInt(dDelta / (2.0 - dMax - dMin) * 100.0);

  auto distance = [&](float channel) {
    return static_cast<float>(((dMax - channel) / 6.0 + dDelta / 2.0) / dDelta);
  };
  const double dR = distance(R), dG = distance(G), dB = distance(B);
  // Red wins a tie with green or blue; green wins a tie with blue.
  float hue;
  if (R == max) {
    hue = static_cast<float>(dB - dG);
  } else if (G == max) {
    hue = static_cast<float>(1.0 / 3.0 + dR - dB);
  } else {
    hue = static_cast<float>(2.0 / 3.0 + dG - dR);
  }
  if (hue < 0) {
    hue = static_cast<float>(hue + 1.0);
  } else if (hue > 1) {
    hue = static_cast<float>(hue - 1.0);
  }
  h = roundEvenToInt(360.0 * hue);
}

void HslColor::dropLink() {
  if (rgb) {
    RgbColor* link = rgb;
    rgb = nullptr;
    delete link;
  }
}

}  // namespace brindle
