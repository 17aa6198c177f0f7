// Drawing an image in one of the 39 drawing modes: the skip rule, the part
// defaults and the table from drawing mode to block-transfer mode.
#include "engine/image/draw.h"

#include "engine/blend/blend.h"

namespace brindle {

namespace {

// Below this opacity a 4-byte image without saved alpha is not drawn: its
// pixels hold too little alpha to show.
constexpr uint8_t kMinimumDrawnOpacity = 4;
// The add mode's factor for drawing mode 7.
constexpr int32_t kAddModeFactor = 255;

BlitMode plainBlitMode(int32_t mode) {
  static constexpr BlitMode kPlainModes[] = {
      BlitMode::Copy, BlitMode::Invert, BlitMode::Transparent, BlitMode::And,
      BlitMode::Or,   BlitMode::Xor,    BlitMode::Alpha,       BlitMode::Add,
  };
  return kPlainModes[mode];
}

}  // namespace

void drawImage(const Image& image, PixelBuffer* target, int32_t x, int32_t y, int32_t sourceX,
               int32_t sourceY, int32_t sourceWidth, int32_t sourceHeight, int32_t mode,
               Blender blender, void* parameter) {
  if (image.bytesPerPixel == 4 && !image.savedAlpha && image.opacity < kMinimumDrawnOpacity)
    return;
  if (sourceWidth < 1) sourceWidth = image.width;
  if (sourceHeight < 1) sourceHeight = image.height;
  const float targetX = static_cast<float>(x);
  const float targetY = static_cast<float>(y);

  if (mode >= kDrawCopy && mode <= kDrawAdd) {
    blit(target, targetX, targetY, image.buffer, sourceX, sourceY, sourceWidth, sourceHeight,
         plainBlitMode(mode), mode == kDrawAdd ? kAddModeFactor : 0, nullptr, nullptr);
    return;
  }
  if (mode >= kDrawFirstBlender && mode <= kDrawLastBlender) {
    // The engine blenders only read the bytes per pixel through the parameter.
    void* bytesPerPixel = const_cast<int32_t*>(&image.bytesPerPixel);
    if (image.bytesPerPixel == 4 && image.buffer && image.buffer->bytesPerPixel == 4) {
      // A 4-byte image: the mode's row kernel gives the blender's pixels,
      // many at a time, without a call per pixel.
      if (RowKernel kernel = blendRowKernel(mode)) {
        blitRows(target, targetX, targetY, image.buffer, sourceX, sourceY, sourceWidth,
                 sourceHeight, kernel, bytesPerPixel);
        return;
      }
    }
    if (Blender engineBlender = blenderForMode(mode))
      blit(target, targetX, targetY, image.buffer, sourceX, sourceY, sourceWidth, sourceHeight,
           BlitMode::Custom, 0, engineBlender, bytesPerPixel);
    return;
  }
  if (mode == kDrawCustom) {
    // Without a blender there is nothing to call for each pixel.
    if (!blender) return;
    blit(target, targetX, targetY, image.buffer, sourceX, sourceY, sourceWidth, sourceHeight,
         BlitMode::Custom, 0, blender, parameter);
  }
}

void drawImageOnto(const Image& image, Image& target, int32_t x, int32_t y, int32_t sourceX,
                   int32_t sourceY, int32_t sourceWidth, int32_t sourceHeight, int32_t mode,
                   Blender blender, void* parameter) {
  drawImage(image, target.buffer, x, y, sourceX, sourceY, sourceWidth, sourceHeight, mode,
            blender, parameter);
}

void drawImage(const Image& image, PixelBuffer* target, int32_t x, int32_t y, int32_t mode) {
  drawImage(image, target, x, y, 0, 0, 0, 0, mode);
}

void drawImageOnto(const Image& image, Image& target, int32_t x, int32_t y, int32_t mode) {
  drawImage(image, target.buffer, x, y, 0, 0, 0, 0, mode);
}

}  // namespace brindle
