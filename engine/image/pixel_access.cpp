// Pixel reads and writes, fading, the saved alpha and the pointer hit test.
#include "engine/image/pixel_access.h"

#include <cstdlib>

#include "engine/engine.h"
#include "engine/geometry/numeric.h"

namespace brindle {

namespace {

constexpr int32_t kPixelBytes = 4;
constexpr int kAlphaByte = 3;
constexpr int kRedByte = 2;
constexpr int kGreenByte = 1;
constexpr int kBlueByte = 0;
// Alphas this low are left alone by the relative fade, and the relative fade
// never divides by an opacity below the floor, so faded images stay recoverable.
constexpr int kFadeAlphaKeep = 5;
constexpr int kFadeOpacityFloor = 25;

const PixelBuffer* fourByteBuffer(const Image& image) {
  const PixelBuffer* buffer = image.buffer;
  return buffer && buffer->bytesPerPixel == kPixelBytes ? buffer : nullptr;
}

// Address of pixel (x, y), or null when there is no such pixel.
const uint8_t* pixelAt(const Image& image, int64_t x, int64_t y) {
  const PixelBuffer* buffer = fourByteBuffer(image);
  if (!buffer || x < 0 || y < 0 || x >= buffer->width || y >= buffer->height) return nullptr;
  return buffer->row(static_cast<int32_t>(y)) + x * kPixelBytes;
}

uint32_t readWord(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

uint8_t byteAt(const Image& image, const Point& point, int which) {
  const uint8_t* p = pixelAt(image, point.x, point.y);
  return p ? p[which] : 0;
}

bool savedAlphaMatches(const Image& image, const PixelBuffer& buffer) {
  return image.savedAlpha && image.savedAlphaWidth == buffer.width &&
         image.savedAlphaHeight == buffer.height;
}

// New alpha for every saved alpha: saved * f, f = opacity / 255 in single.
void buildSavedFade(uint8_t opacity, uint8_t table[256]) {
  const double f = static_cast<float>(opacity / 255.0);
  for (int a = 0; a < 256; ++a) table[a] = static_cast<uint8_t>(roundEvenToInt(a * f));
}

// New alpha for every current alpha under the relative fade.
void buildRelativeFade(uint8_t opacity, uint8_t oldOpacity, uint8_t table[256]) {
  const double to = maxInt(opacity, kFadeOpacityFloor) / 255.0;
  const double from = maxInt(oldOpacity, kFadeOpacityFloor) / 255.0;
  const double f = static_cast<float>(to / from);
  for (int a = 0; a < 256; ++a) {
    table[a] = static_cast<uint8_t>(a <= kFadeAlphaKeep ? a : minInt(roundEvenToInt(a * f), 255));
  }
}

}  // namespace

uint32_t getPixel(const Image& image, const Point& point) {
  const uint8_t* p = pixelAt(image, point.x, point.y);
  return p ? readWord(p) : 0;
}

void setPixel(Image& image, const Point& point, uint32_t value) {
  auto* p = const_cast<uint8_t*>(pixelAt(image, point.x, point.y));
  if (!p) return;
  p[0] = static_cast<uint8_t>(value);
  p[1] = static_cast<uint8_t>(value >> 8);
  p[2] = static_cast<uint8_t>(value >> 16);
  p[3] = static_cast<uint8_t>(value >> 24);
}

uint8_t getAlpha(const Image& image, const Point& point) {
  return byteAt(image, point, kAlphaByte);
}
uint8_t getRed(const Image& image, const Point& point) { return byteAt(image, point, kRedByte); }
uint8_t getGreen(const Image& image, const Point& point) {
  return byteAt(image, point, kGreenByte);
}
uint8_t getBlue(const Image& image, const Point& point) { return byteAt(image, point, kBlueByte); }

// Both fades are a function of one byte, so each is a 256-entry table built
// once per call. A saved alpha of another size than the image (taken before
// attachBuffer) is not read; the relative fade applies instead.
void setOpacity(Image& image, uint8_t opacity) {
  PixelBuffer* buffer = image.buffer;
  if (buffer && buffer->bytesPerPixel == kPixelBytes) {
    uint8_t table[256];
    const int32_t width = buffer->width, height = buffer->height;
    if (savedAlphaMatches(image, *buffer)) {
      buildSavedFade(opacity, table);
      for (int32_t y = 0; y < height; ++y) {
        uint8_t* p = buffer->row(y) + kAlphaByte;
        const uint8_t* saved = image.savedAlpha + y;
        for (int32_t x = 0; x < width; ++x, p += kPixelBytes, saved += height) *p = table[*saved];
      }
    } else {
      buildRelativeFade(opacity, image.opacity, table);
      for (int32_t y = 0; y < height; ++y) {
        uint8_t* p = buffer->row(y) + kAlphaByte;
        for (int32_t x = 0; x < width; ++x, p += kPixelBytes) *p = table[*p];
      }
    }
  }
  image.opacity = opacity;
}

void saveAlpha(Image& image) {
  std::free(image.savedAlpha);
  image.savedAlpha = nullptr;
  image.savedAlphaWidth = 0;
  image.savedAlphaHeight = 0;

  const PixelBuffer* buffer = fourByteBuffer(image);
  if (!buffer || buffer->width <= 0 || buffer->height <= 0) return;
  const int32_t width = buffer->width, height = buffer->height;
  // Allocated with calloc: the Image frees it with std::free.
  auto* saved = static_cast<uint8_t*>(
      std::calloc(static_cast<size_t>(width) * static_cast<size_t>(height), 1));
  if (!saved) return;
  for (int32_t y = 0; y < height; ++y) {
    const uint8_t* p = buffer->row(y) + kAlphaByte;
    uint8_t* out = saved + y;
    for (int32_t x = 0; x < width; ++x, p += kPixelBytes, out += height) *out = *p;
  }
  image.savedAlpha = saved;
  image.savedAlphaWidth = width;
  image.savedAlphaHeight = height;
}

Truth isMouseOver(const Image& image, const Rect& rect, Truth byColour, uint32_t value) {
  const Engine& state = engine();
  int64_t px = state.mouseX, py = state.mouseY;
  if (state.cursorImage) {
    px += state.cursorOffsetX;
    py += state.cursorOffsetY;
  }
  const int64_t right = static_cast<int64_t>(rect.x) + rect.width;
  const int64_t bottom = static_cast<int64_t>(rect.y) + rect.height;
  if (px < rect.x || px > right || py < rect.y || py > bottom) return kFalse;

  const uint8_t* p = pixelAt(image, px - rect.x, py - rect.y);
  if (!p) return kFalse;
  if (byColour) return toTruth(readWord(p) != value);
  return toTruth(p[kAlphaByte] > value);
}

}  // namespace brindle
