// RgbColor and HslColor: colours named by red, green and blue or by hue,
// saturation and lightness. Each record can own one record of the other
// model, its linked record, which caches the same colour there: the
// conversions fill it, every setter discards it, and dropping it destroys the
// whole chain of links behind it. Linked records handed out by getHsl and
// getRgb stay owned by the record that links them.
#pragma once

#include <cstdint>

namespace brindle {

class HslColor;

class RgbColor {
 public:
  // Components are not clamped: effects add them to channels, so they may be
  // negative or above 255.
  int32_t r = 0;
  int32_t g = 0;
  int32_t b = 0;
  HslColor* hsl = nullptr;  // owned link, may be null

  RgbColor(int32_t red, int32_t green, int32_t blue) : r(red), g(green), b(blue) {}
  ~RgbColor();
  // A record owns its link exclusively, so records are not copied.
  RgbColor(const RgbColor&) = delete;
  RgbColor& operator=(const RgbColor&) = delete;

  int32_t getR() const { return r; }
  int32_t getG() const { return g; }
  int32_t getB() const { return b; }
  // Each drops the link, then stores the value.
  void setR(int32_t value);
  void setG(int32_t value);
  void setB(int32_t value);

  // 0xFF000000 | r << 16 | g << 8 | b on the components' 32-bit
  // two's-complement words, unmasked: a negative component sets high bits.
  uint32_t toPixel() const;
  // Drops the link; takes red, green and blue from the pixel, ignoring alpha.
  void setFromPixel(uint32_t pixel);

  // The linked HslColor, converted from this colour on first use.
  HslColor& getHsl();
  // setHslValues with the components of `colour`.
  void setFromHsl(const HslColor& colour);
  // Sets this colour from HSL; the link then holds exactly (h, s, l).
  void setHslValues(int32_t h, int32_t s, int32_t l);
  // Destroys the linked HslColor and everything it links.
  void dropLink();
};

class HslColor {
 public:
  int32_t h = 0;            // whole degrees, 0 to 360
  int32_t s = 0;            // whole percent, 0 to 100
  int32_t l = 0;            // whole percent, 0 to 100
  RgbColor* rgb = nullptr;  // owned link, may be null

  HslColor(int32_t hue, int32_t saturation, int32_t lightness)
      : h(hue), s(saturation), l(lightness) {}
  ~HslColor();
  HslColor(const HslColor&) = delete;
  HslColor& operator=(const HslColor&) = delete;

  int32_t getH() const { return h; }
  int32_t getS() const { return s; }
  int32_t getL() const { return l; }
  // Each drops the link, then stores the value.
  void setH(int32_t value);
  void setS(int32_t value);
  void setL(int32_t value);

  // getRgb().toPixel().
  uint32_t toPixel();
  // Drops the link, links the pixel as an RgbColor and converts from it.
  void setFromPixel(uint32_t pixel);

  // The linked RgbColor, converted from this colour on first use.
  RgbColor& getRgb();
  // setRgbValues with the components of `colour`.
  void setFromRgb(const RgbColor& colour);
  // Sets this colour from RGB; the link then holds exactly (r, g, b).
  void setRgbValues(int32_t r, int32_t g, int32_t b);
  // Destroys the linked RgbColor and everything it links.
  void dropLink();
};

}  // namespace brindle
