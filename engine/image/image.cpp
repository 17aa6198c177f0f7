// The Image record: construction, blank creation, copying a part of a buffer
// or of another image, releasing, attaching, the getters and the comparisons.
#include "engine/image/image.h"

#include <cstdlib>

#include "platform/blit.h"

namespace brindle {

namespace {

// Installs `buffer` and takes the size and layout fields from its header.
void install(Image& image, PixelBuffer* buffer) {
  image.buffer = buffer;
  image.width = buffer->width;
  image.height = buffer->height;
  image.bytesPerPixel = buffer->bytesPerPixel;
  image.pitch = buffer->pitch;
}

}  // namespace

Image::Image(const PixelBuffer* source, int32_t sourceX, int32_t sourceY, int32_t sourceWidth,
             int32_t sourceHeight) {
  if (source) copyFromBuffer(*this, source, sourceX, sourceY, sourceWidth, sourceHeight);
}

Image::Image(const Image& other, int32_t sourceX, int32_t sourceY, int32_t sourceWidth,
             int32_t sourceHeight) {
  copyFromImage(*this, other, sourceX, sourceY, sourceWidth, sourceHeight);
}

Image::Image(int32_t width, int32_t height, uint32_t colour, int32_t depth) {
  createImage(*this, width, height, colour, depth);
}

Image::~Image() { releaseImage(*this); }

Truth createImage(Image& image, int32_t width, int32_t height, uint32_t colour, int32_t depth) {
  releaseImage(image);
  PixelBuffer* buffer = createPixelBuffer(width, height, colour, depth);
  if (!buffer) return kFalse;
  install(image, buffer);
  return kTrue;
}

Truth copyFromBuffer(Image& image, const PixelBuffer* source, int32_t sourceX, int32_t sourceY,
                     int32_t sourceWidth, int32_t sourceHeight) {
  // Copying an image's own buffer: keep it alive until the copy is made, so
  // the result is what a copy from an identical second buffer would give.
  PixelBuffer* kept = nullptr;
  if (source && source == image.buffer) {
    kept = image.buffer;
    image.buffer = nullptr;
  }
  releaseImage(image);
  if (!source) return kFalse;

  const int32_t width = sourceWidth > 0 ? sourceWidth : source->width;
  const int32_t height = sourceHeight > 0 ? sourceHeight : source->height;
  PixelBuffer* copy = createPixelBuffer(width, height, kMaskFill, source->bytesPerPixel * 8);
  if (!copy) {
    destroyPixelBuffer(kept);
    return kFalse;
  }
  install(image, copy);
  blit(copy, 0.0f, 0.0f, source, sourceX, sourceY, width, height, BlitMode::Copy, 0, nullptr,
       nullptr);
  destroyPixelBuffer(kept);
  return kTrue;
}

Truth copyFromImage(Image& image, const Image& other, int32_t sourceX, int32_t sourceY,
                    int32_t sourceWidth, int32_t sourceHeight) {
  return copyFromBuffer(image, other.buffer, sourceX, sourceY, sourceWidth, sourceHeight);
}

void releaseImage(Image& image) {
  destroyPixelBuffer(image.buffer);
  image.buffer = nullptr;
  std::free(image.savedAlpha);
  image.savedAlpha = nullptr;
  image.savedAlphaWidth = 0;
  image.savedAlphaHeight = 0;
}

void attachBuffer(Image& image, PixelBuffer* buffer) {
  // A null buffer leaves the image empty; there is no header to read.
  if (!buffer) {
    image.buffer = nullptr;
    return;
  }
  install(image, buffer);
}

PixelBuffer* getBuffer(const Image& image) { return image.buffer; }
int32_t getWidth(const Image& image) { return image.width; }
int32_t getHeight(const Image& image) { return image.height; }
int32_t getBytesPerPixel(const Image& image) { return image.bytesPerPixel; }
int32_t getPitch(const Image& image) { return image.pitch; }
uint8_t getOpacity(const Image& image) { return image.opacity; }

Truth operator==(const Image& a, const Image& b) { return toTruth(a.buffer == b.buffer); }
Truth operator!=(const Image& a, const Image& b) { return toTruth(a.buffer != b.buffer); }
Truth operator==(const Image& a, const PixelBuffer* b) { return toTruth(a.buffer == b); }
Truth operator!=(const Image& a, const PixelBuffer* b) { return toTruth(a.buffer != b); }
Truth operator==(const PixelBuffer* a, const Image& b) { return toTruth(a == b.buffer); }
Truth operator!=(const PixelBuffer* a, const Image& b) { return toTruth(a != b.buffer); }

}  // namespace brindle
