// Loading images from PNG files and PNG data, and cropping and resizing them.
#include "engine/image/load.h"

#include "engine/image/draw.h"
#include "engine/png/png.h"
#include "platform/last_error.h"

namespace brindle {

namespace {

// Installs the decoded buffer itself, or the part of it copied into a new
// buffer (and the decoded one freed); the image is already released.
Truth installLoaded(Image& image, PixelBuffer* loaded, int32_t sourceX, int32_t sourceY,
                    int32_t sourceWidth, int32_t sourceHeight) {
  // A null buffer means decoding failed; the caller has already released the image, so it stays
  // without one.
  if (!loaded) return kFalse;
  // Only four zeros hand the decoded buffer over without a copy. (0, 0, 64, 0) takes the path
  // below, where the height of 0 stands for the full decoded height.
  if (sourceX == 0 && sourceY == 0 && sourceWidth == 0 && sourceHeight == 0) {
    attachBuffer(image, loaded);
    return kTrue;
  }
  const Truth copied = copyFromBuffer(image, loaded, sourceX, sourceY, sourceWidth, sourceHeight);
  if (!copied) {
    // The part's buffer is all that can fail here.
    setLastError("image: no buffer for a %dx%d part (no screen open, too large, or no memory)",
                 sourceWidth > 0 ? sourceWidth : loaded->width,
                 sourceHeight > 0 ? sourceHeight : loaded->height);
  }
  // Freed whether or not the copy worked, since the image never took ownership on this path. It
  // has to come after the message above, which still reads the decoded width and height.
  destroyPixelBuffer(loaded);
  return copied;
}

}  // namespace

Image::Image(const char* fileName, int32_t sourceX, int32_t sourceY, int32_t sourceWidth,
             int32_t sourceHeight) {
  // The result is dropped here, so after a failed load the caller can tell only by the missing
  // buffer.
  loadImageFile(*this, fileName, sourceX, sourceY, sourceWidth, sourceHeight);
}

Image::Image(const void* data, int32_t length, int32_t sourceX, int32_t sourceY,
             int32_t sourceWidth, int32_t sourceHeight) {
  loadImageMemory(*this, data, length, sourceX, sourceY, sourceWidth, sourceHeight);
}

Truth loadImageFile(Image& image, const char* fileName, int32_t sourceX, int32_t sourceY,
                    int32_t sourceWidth, int32_t sourceHeight) {
  releaseImage(image);
  auto* loaded = static_cast<PixelBuffer*>(loadPngFile(fileName, kPngPixelBuffer));
  return installLoaded(image, loaded, sourceX, sourceY, sourceWidth, sourceHeight);
}

Truth loadImageMemory(Image& image, const void* data, int32_t length, int32_t sourceX,
                      int32_t sourceY, int32_t sourceWidth, int32_t sourceHeight) {
  releaseImage(image);
  auto* loaded = static_cast<PixelBuffer*>(loadPngMemory(data, length, kPngPixelBuffer));
  return installLoaded(image, loaded, sourceX, sourceY, sourceWidth, sourceHeight);
}

PixelBuffer* cropImage(Image& image, int32_t sourceX, int32_t sourceY, int32_t sourceWidth,
                       int32_t sourceHeight) {
  // Unlike in the loaders, a size below 1 is refused here instead of meaning the whole picture.
  if (sourceWidth < 1 || sourceHeight < 1) return nullptr;
  // The depth is passed in bits, so 4 bytes per pixel become 32. The old buffer is still in place,
  // which leaves the image intact if this allocation fails.
  PixelBuffer* cropped =
      createPixelBuffer(sourceWidth, sourceHeight, kMaskFill, image.bytesPerPixel * 8);
  if (!cropped) return nullptr;
  drawImage(image, cropped, 0, 0, sourceX, sourceY, sourceWidth, sourceHeight, kDrawCopy);
  // The old pixels were the source of the drawing above, so they can go only now. attachBuffer
  // does not free the previous buffer, so without this call it would leak.
  releaseImage(image);
  attachBuffer(image, cropped);
  return cropped;
}

PixelBuffer* resizeImage(Image& image, int32_t width, int32_t height) {
  // Nothing is scaled: a 100x50 image resized to 120x40 loses its bottom 10 rows and gains 20
  // columns of mask fill on the right.
  return cropImage(image, 0, 0, width, height);
}

}  // namespace brindle
